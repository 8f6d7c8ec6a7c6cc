#!/usr/bin/python3
"""A walk through the content-sharing screens over the control channel,
each screen written as a PNG: a friend's image and text arrive by push,
the image is opened and shared (the share popup, the friend chooser), the
friends tab and the inbox with a received request that is accepted, the
find-friends button, and the notification switch of the settings list;
then every screen the settings reach (the about page opening at its top and
its e-mail field, the application information, profile and privacy,
Facebook sign-in and sign-out), the Facebook post screen refusing a comment
of 141 characters, the viewers' title, the content box's category popup
and its selection screen. Every screen's texts must be readable (the
platform's readable-text report); none of these screens turns with the
device, which the walk checks once.

pelago_screen_tour.py LAUNCHER LIBRARY RES [OUTDIR]

The PNGs go to OUTDIR (default: a folder beside the host root that is
printed). The same commands drive an application started by tools/run
sharing: tools/ctl sharing ui png FILE, ui choose IDC_LISTCONTENS 0 ...
"""

import os
import re
import shutil
import sys
import tempfile
import threading

import pelago_end_to_end as e2e
import control_session  # noqa: E402 (on the path pelago_end_to_end sets)

cs = e2e.cs


def share(server, recipient, kind, title, main_url, sub_url='', text=''):
    body = ('<uploadReq><deviceID>friend-device</deviceID><type>%s</type><postType>device</postType>'
            '<title><![CDATA[%s]]></title><mainURL><![CDATA[%s]]></mainURL><subURL><![CDATA[%s]]></subURL>'
            '<text><![CDATA[%s]]></text><shareUserList><shareUser><shareUserID>%s</shareUserID></shareUser>'
            '</shareUserList></uploadReq>' % (kind, title, main_url, sub_url, text, recipient)).encode()
    e2e.post_upload(server, body)


def dump_line(dump, marker):
    """The first line of a screen dump (as the channel sends it) holding
    `marker` ('' when none)."""
    return next((line for line in control_session.ctl.decode(dump).splitlines() if marker in line), '')


def box(line):
    """The (x, y, width, height) of a dump line."""
    x, y, w, h = map(int, re.search(r'\[(-?\d+),(-?\d+) (\d+)x(\d+)\]', line).groups())
    return x, y, w, h


def bottom(line):
    x, y, w, h = box(line)
    return y + h


def settings_screens(ok, shows, shot, last):
    """Every screen the settings list reaches, from its rows."""
    rows = {'about': 211, 'information': 311, 'profile': 411}

    def settings():
        e2e.wait_for('the settings list', lambda: shows('IDC_SCROLLPANEL_SETTINGS') and shows('"About Ambrel"'))

    # The about page opens at its top: its heading in view, the panel not
    # scrolled; the e-mail field comes into view once it is tapped.
    ok('ui tap 240 %d' % rows['about'])
    e2e.wait_for('the about page', lambda: shows('IDF_FORMABOUTAMBREL'))
    panel = dump_line(last[0], 'ScrollPanel name=IDC_SCRPNL')
    heading = dump_line(last[0], '"What is Ambrel?"')
    assert 'scroll=' not in panel and box(heading)[1] >= box(panel)[1], (panel, heading)
    shot('11-about')
    field = dump_line(last[0], 'EditField ')
    ok('ui tap 240 %d' % (box(field)[1] + 3))                       # the part of it above the footer
    e2e.wait_for('the field in view', lambda: shows('keypad-open') and 'scroll=' in dump_line(
        last[0], 'ScrollPanel name=IDC_SCRPNL'))
    shot('12-about-field')
    ok('ui back')                                                    # the keypad closes
    ok('ui footer back')
    settings()

    ok('ui tap 240 %d' % rows['information'])
    e2e.wait_for('the application information', lambda: shows('IDF_FORMVERSIONINFO'))
    # The first notice, too long for one line, takes two: whole, and the
    # next notice below it.
    notice = dump_line(last[0], 'IDC_LBNOTICE1')
    assert '"Collect on your PC, keep on your phone."' in notice, last[0]
    assert bottom(notice) <= box(dump_line(last[0], 'IDC_LBNOTICE2'))[1], last[0]
    shot('13-app-information')
    ok('ui footer back')
    settings()

    ok('ui tap 240 %d' % rows['profile'])
    e2e.wait_for('profile and privacy', lambda: shows('IDF_FORMMYACCOUNT') and shows('IDC_LIST_PRIVACY'))
    shot('14-profile-and-privacy')
    ok('ui type IDC_PHONENUMBER 7')                                  # its lowest field, keypad open
    e2e.wait_for('the keypad', lambda: shows('keypad-open'))
    shot('14-profile-typing')
    ok('ui back')                                                    # the keypad closes
    ok('ui footer 1')                                                # cancel
    settings()

    # Facebook: the last row, under the fold; signed in, then out.
    ok('ui drag 240 650 240 300')
    e2e.wait_for('the Facebook row', lambda: shows('scroll='))
    texts = control_session.ctl.decode(ok('ui texts'))
    row = re.search(r' (\d+),(\d+),(\d+),(\d+) contrast=\S+ size=\d+ \S+row:5\S* "Facebook account"', texts)
    assert row, texts
    ok('ui tap 240 %d' % (int(row.group(2)) + int(row.group(4)) // 2))
    e2e.wait_for('Facebook sign-in', lambda: shows('IDF_FORM_FACEBOOK_SIGNIN'))
    shot('15-facebook-signin')
    ok('ui type IDC_EMAIL fb@example.com')
    ok('ui type IDC_PWD secret')
    shot('16-facebook-signin-typed')
    ok('ui action IDC_PWD')
    e2e.wait_for('Facebook sign-out', lambda: shows('IDF_FORM_FACEBOOK_SIGNOUT'))
    e2e.wait_for('its account', lambda: shows('fb@example.com') and 'waiting=' not in dump_line(last[0], 'Header '))
    shot('17-facebook-signout')
    ok('ui footer back')
    settings()


def post_screen(ok, shows, shot, last):
    """The post screen from the picture's share popup: its panel and
    editor end above the footer, and a comment of 141 characters typed
    into the editor is refused."""
    ok('ui footer 0')                                                # the content box
    e2e.wait_for('the content box', lambda: shows('IDC_LISTCONTENS'))
    ok('ui choose IDC_LISTCONTENS 0')                                # the picture
    e2e.wait_for('the image viewer', lambda: shows('IDC_LBIMAGE'))
    assert dump_line(last[0], 'Header ').startswith('    Header [0,38 480x111] "Detail"'), last[0]
    ok('ui footer 0')                                                # share via
    e2e.wait_for('the share popup', lambda: shows('IDC_LISTITEMS'))
    ok('ui choose IDC_LISTITEMS 3')                                  # Facebook
    e2e.wait_for('the post screen', lambda: shows('IDC_EDITAREA_POST'))
    footer = box(dump_line(last[0], 'Footer '))[1]
    for name in ('ScrollPanel name=IDC_SCROLLPANEL_POST', 'EditArea name=IDC_EDITAREA_POST'):
        assert bottom(dump_line(last[0], name)) <= footer, (name, last[0])
    shot('18-post')
    ok('ui type IDC_EDITAREA_POST ' + ''.join('x' if i % 10 != 9 else '_' for i in range(141)))
    ok('ui back')                                                    # the keypad closes
    e2e.wait_for('the counter', lambda: shows('IDC_MAX_TEXT') and '"-1"' in dump_line(last[0], 'IDC_MAX_TEXT'))
    assert ok('ui footer 0').startswith('ok message box shown')     # share
    e2e.wait_for('the refusal', lambda: shows('"A comment may hold no more than 140 characters"'))
    shot('19-post-refused')
    ok('ui answer OK')
    e2e.wait_for('the post screen again', lambda: shows('IDC_EDITAREA_POST') and not shows('MessageBox'))
    ok('ui footer 1')                                                # cancel: back to the viewer
    e2e.wait_for('the viewer again', lambda: shows('IDC_LBIMAGE'))
    ok('ui footer back')
    e2e.wait_for('the content box', lambda: shows('IDC_LISTCONTENS'))
    ok('ui choose IDC_LISTCONTENS 1')                                # the note
    e2e.wait_for('the text viewer', lambda: shows('IDF_FORMCONTENTVIEW_TEXT'))
    assert dump_line(last[0], 'Header ').startswith('    Header [0,38 480x111] "Detail"'), last[0]
    shot('20-text-viewer')
    ok('ui footer back')
    e2e.wait_for('the content box', lambda: shows('IDC_LISTCONTENS'))


def content_box_screens(ok, shows, shot, last):
    """The category popup and the selection screen of the content box;
    the screens stay upright when the device turns."""
    ok('ui tap 50 93')                                               # the category button
    e2e.wait_for('the category popup', lambda: shows('IDP_POPUPCATES_NEW'))
    shot('21-category-popup')
    ok('ui choose IDC_LISTITEMS 3')                                  # texts only
    e2e.wait_for('the texts', lambda: shows('"Text (1)"') and not shows('IDP_POPUPCATES_NEW'))
    shot('22-content-box-texts')
    ok('ui tap 50 93')
    e2e.wait_for('the category popup', lambda: shows('IDP_POPUPCATES_NEW'))
    ok('ui choose IDC_LISTITEMS 0')                                  # all again
    e2e.wait_for('all contents', lambda: shows('"All (2)"') and not shows('IDP_POPUPCATES_NEW'))
    ok('ui tap 425 93')                                              # the selection button
    e2e.wait_for('the selection screen', lambda: shows('IDF_FORMCONTENTSELECT'))
    shot('23-selection')
    ok('ui tap IDC_BTNSELECTALL')
    e2e.wait_for('all selected', lambda: shows('Footer ') and '(disabled)' not in dump_line(last[0], 'Footer '))
    shot('24-selection-all')
    # The device turned: the screen stays upright, and readable.
    ok('ui rotate 3')
    e2e.wait_for('the turned device', lambda: shows('IDF_FORMCONTENTSELECT'))
    assert dump_line(last[0], 'Form name=IDF_FORMCONTENTSELECT').startswith(
        '  Form name=IDF_FORMCONTENTSELECT [0,0 480x800]') and 'orientation=' not in last[0], last[0]
    shot('25-selection-turned')
    ok('ui rotate 1')
    ok('ui footer 1')                                                # cancel
    e2e.wait_for('the content box', lambda: shows('IDC_LISTCONTENS'))


OUT = ['']


def main():
    launcher, library, res = sys.argv[1:4]
    root = tempfile.mkdtemp(prefix='pelago-tour-')
    out = sys.argv[4] if len(sys.argv) > 4 else root + '-png'
    os.makedirs(out, exist_ok=True)
    OUT[0] = out
    server = cs.make_server(cs.State(e2e.SECRET, None))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        e2e.signed_in_root(root, server)
        run = e2e.Run(launcher, library, res, root, server)
        ask = run.channel.ask

        def ok(command):
            reply = ask(command)
            assert reply.startswith('ok'), '%s: %s' % (command, reply)
            return reply

        last = ['']

        def shows(text):
            last[0] = ask('ui dump')
            return text in last[0]

        session = control_session.Session(root, out, e2e.DEADLINE)

        def shot(name):
            """The screen as a PNG, and every text on it readable."""
            ok('ui png ' + os.path.join(out, name + '.png'))
            session.assert_readable(name)

        # Friends: one who uses the service, one who asked to be a friend.
        for command in ('social me user-1', 'social user user-1 Me', 'social user u2 Ann', 'social user u4 Cy',
                        'social buddy u2', 'social request u4', 'social account facebook fb@example.com secret'):
            ok(command)
        e2e.wait_for('the tokenReq', lambda: e2e.requests(server, 'registry'))
        share(server, 'user-1', 'T', 'A note from Ann', 'http://example.com/note', text='Hello there')
        share(server, 'user-1', 'I', 'A picture from Ann', 'http://example.com/page', 'http://127.0.0.1:9/picture.jpg')
        replies = e2e.deliver(server, os.path.join(root, 'control.sock'), 'user-1')
        assert replies and all(r.startswith('ok') for r in replies), replies
        e2e.wait_for('both contents', lambda: e2e.stored(root, 'srv000002') and e2e.stored(root, 'srv000001'))
        e2e.wait_for('the rows', lambda: shows('All (2)'))
        shot('01-content-box')
        ok('ui choose IDC_LISTCONTENS 0')                  # the newest: the picture
        e2e.wait_for('the image viewer', lambda: shows('IDC_LBIMAGE'))
        shot('02-image-viewer')
        ok('ui footer 0')                                  # share via
        e2e.wait_for('the share popup', lambda: shows('IDC_LISTITEMS'))
        shot('03-share-popup')
        ok('ui choose IDC_LISTITEMS 0')                    # to friends of the service
        e2e.wait_for('the friend chooser', lambda: shows('Select friends'))
        shot('04-share-with-friends')
        ok('ui footer 1')                                  # cancel: back to the viewer
        e2e.wait_for('the viewer again', lambda: shows('IDC_LBIMAGE'))
        ok('ui footer back')
        e2e.wait_for('the content box', lambda: shows('IDC_LISTCONTENS'))
        ok('ui footer 1')                                  # the friends tab
        e2e.wait_for('the friends tab', lambda: shows('"Friends"'))
        ok('ui shake')                                     # reload friends and requests
        e2e.wait_for('the friends', lambda: shows('groups=2') or shows('"Ann"'))
        shot('05-friends')
        ok('ui tap 425 93')                                # the inbox button
        e2e.wait_for('the request', lambda: shows('Cy'))
        shot('06-inbox')
        def tick():                                        # tick the request once its row takes taps
            if '"Accept"#24598(disabled)' in ask('ui dump'):
                ok('ui tap 240 199')
                return False
            return True
        e2e.wait_for('the ticked request', tick)
        ok('ui footer 0')                                  # accept
        e2e.wait_for('the new friend', lambda: 'u4' in ask('social list buddies'))
        shot('07-inbox-answered')
        ok('ui footer back')
        e2e.wait_for('the friends tab again', lambda: shows('Cy'))
        ok('ui tap 50 93')                                 # find friends
        e2e.wait_for('the find-friends screen', lambda: shows('Find friends') and shows('Send request'))
        e2e.wait_for('the recommendations', lambda: shows('No friends to suggest'))
        shot('08-find-friends')
        ok('ui footer 1')                                  # cancel: back to the friends tab
        e2e.wait_for('the friends tab after find friends', lambda: shows('Cy'))
        ok('ui footer 2')                                  # settings
        e2e.wait_for('the settings list', lambda: shows('IDC_SCROLLPANEL_SETTINGS'))
        shot('09-settings')
        before = ask('ui dump')
        ok('ui tap 428 510')                               # the notification switch
        e2e.wait_for('the switch to act', lambda: ask('ui dump') != before)
        shot('10-settings-notification')
        settings_screens(ok, shows, shot, last)
        post_screen(ok, shows, shot, last)
        content_box_screens(ok, shows, shot, last)
        run.end()
        print('pelago screen tour: passed (%s)' % out)
        return 0
    except AssertionError as error:
        print('pelago screen tour: %s' % error, file=sys.stderr)
        print(last[0] if 'last' in dir() else '', file=sys.stderr)
        control_session.print_log_tail(root)
        return 1
    finally:
        control_session.stop_processes(e2e.running)
        server.shutdown()
        if not os.environ.get('PELAGO_KEEP'):
            shutil.rmtree(root, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())

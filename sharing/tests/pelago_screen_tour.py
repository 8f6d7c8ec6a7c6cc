#!/usr/bin/python3
"""A walk through the content-sharing screens over the control channel,
each screen written as a PNG: a friend's image and text arrive by push,
the image is opened and shared (the share popup, the friend chooser), the
friends tab and the inbox with a received request that is accepted, the
find-friends button, and the notification switch of the settings list.
Every screen's texts must be readable (the platform's readable-text report).

pelago_screen_tour.py LAUNCHER LIBRARY RES [OUTDIR]

The PNGs go to OUTDIR (default: a folder beside the host root that is
printed). The same commands drive an application started by tools/run
sharing: tools/ctl sharing ui png FILE, ui choose IDC_LISTCONTENS 0 ...
"""

import os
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


def main():
    launcher, library, res = sys.argv[1:4]
    root = tempfile.mkdtemp(prefix='pelago-tour-')
    out = sys.argv[4] if len(sys.argv) > 4 else root + '-png'
    os.makedirs(out, exist_ok=True)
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
                        'social buddy u2', 'social request u4'):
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

#!/usr/bin/python3
"""A scripted session against the live demo that `tools/run sharing`
starts, over its control channel, each screen written as a PNG: the
first-launch screens when they show (profile OK, about Skip), the content
box with the six demo contents, the place with its map picture (the stored
row read with sqlite3) and its full-screen map page, the picture shared
with Ann (the request the content service received checked), the friends
tab, the inbox with Dee's request accepted, find friends waiting for its
first answer and then suggesting Fin, the notification switch of the
settings list, the README's push example pasted as it stands, and three
contents pushed (a picture, a page, a video) that this run never opens.
Every screen's texts must be readable (the platform's readable-text
report). With --start the demo is then stopped and started again in the
same root, the image host's port held by another socket: the content box
opens at once, the stored contents, their views and the alarms stand as
the first run left them (nothing announced again), the content service
keeps its port, and the three contents load from the image host's new one.

pelago_demo_session.py
pelago_demo_session.py --start BUILD OUTDIR
pelago_demo_session.py ROOT [OUTDIR]

Without arguments, or with --start, the session starts a demo of its own
(tools/run sharing, from the build folder BUILD, else $QEL_RUN_BUILD, else
build/release) in a fresh host root, stops it, starts it again in the same
root for the second start, and stops it and removes the root at the end,
as the test does; a demo a person runs (and what the README's journey did
in it) is left alone. The PNGs go to OUTDIR (default
${QEL_HOME:-~/.qel}/sharing-session-png). With ROOT it drives, once, the
demo that tools/run started on a fresh root there (PNGs in ROOT/session-png
by default), which keeps running afterwards.
"""

import json
import os
import re
import shutil
import signal
import socket
import sqlite3
import ssl
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
sys.path.insert(0, os.path.join(TREE, 'testing', 'support', 'python'))
from control_session import Session, print_log_tail, wait_for as wait_until  # noqa: E402

DEADLINE = int(os.environ.get('PELAGO_DEADLINE', '120'))   # sanitizer builds are slow on a loaded machine
PLACE = '51.5072,-0.1276'                                  # the demo's place (testing/fixtures/sharing/demo.json)


def wait_for(what, check):
    return wait_until(what, check, DEADLINE)


def read(path):
    try:
        with open(path, encoding='utf-8') as f:
            return f.read().strip()
    except OSError:
        return ''


def demo_requests(root, peer):
    """What the demo peer (content-service or image-host) received, from its
    /__requests over HTTPS with the demo's CA (JSON as the peer writes it)."""
    port = read(os.path.join(root, 'demo', peer + '.port'))
    context = ssl.create_default_context(cafile=os.path.join(root, 'demo-tls', 'ca.pem'))
    with urllib.request.urlopen('https://127.0.0.1:%s/__requests' % port, context=context, timeout=30) as answer:
        return json.loads(answer.read().decode('utf-8'))


def stored_rows(root, sql):
    with sqlite3.connect('file:%s?mode=ro' % os.path.join(root, 'Home', 'ambrel_cnts.db3'), uri=True) as db:
        return db.execute(sql).fetchall()


def screen(s, name, settled=False):
    """The screen as a PNG (once the pictures still coming have come), and
    every text on it readable: whole, uncovered, with contrast."""
    if settled:
        s.settled_shot(name)
    else:
        s.shot(name)
    s.assert_readable(name)


def bounds(line):
    """The box "[x,y wxh]" of a dump line: x, y, width, height."""
    return tuple(map(int, re.search(r'\[(-?\d+),(-?\d+) (\d+)x(\d+)\]', line).groups()))


def center(line):
    """The middle of the box of a dump line."""
    x, y, w, h = bounds(line)
    return x + w // 2, y + h // 2


def control_line(s, marker):
    for line in s.dump().splitlines():
        if marker in line:
            return line
    return None


def open_content(s, marker):
    """Opens the content whose viewer shows `marker`, trying the rows in turn."""
    for row in range(6):
        s.ok('ui choose IDC_LISTCONTENS %d' % row)
        wait_for('a viewer', lambda: 'IDF_FORMCONTENTBOX' not in s.dump() or 'current' not in s.last)
        if marker in s.last:
            return
        s.ok('ui footer back')
        s.wait('the content box', 'IDC_LISTCONTENS')
        s.assert_readable('the content box after a viewer')
    raise AssertionError('no content shows ' + marker)


def location(s, root, out):
    """The place: its map picture in the viewer, the row that holds the map
    address, and the full-screen map page behind the fit button."""
    open_content(s, 'IDF_FORMCONTENTVIEW_LOC ')
    (content_id, picture), = stored_rows(root, 'SELECT cntid, hrefcontent FROM contents WHERE typeid=5')
    assert picture.startswith('https://localhost/maps/api/staticmap?center=%s&' % PLACE), picture
    wait_for('the map picture asked of the map host', lambda: any(
        r['path'].startswith('/maps/api/staticmap?center=' + PLACE) for r in demo_requests(root, 'image-host')))
    # The fit button shows once the map picture is there (a failed one hides it).
    fit = wait_for('the fit button', lambda: (lambda line: line if line and ' hidden' not in line else None)(
        control_line(s, 'action=101')))
    assert 'IDC_LBADDRESS' in s.last and 'Trafalgar Square, London' in s.last, s.last
    screen(s, '02-location-viewer', settled=True)
    s.ok('ui tap %d %d' % center(fit))
    s.wait('the full-screen map', 'url="file:///Home/C/%s.html"' % content_id)
    page = read(os.path.join(root, 'Home', 'C', content_id + '.html'))
    assert 'showMap(%s' % PLACE.replace(',', ', ') in page, page
    screen(s, '03-location-map')
    s.ok('ui tap %d %d' % center(control_line(s, 'action=100')))   # its back button
    s.wait('the location viewer again', 'IDC_LBADDRESS')
    s.assert_readable('the location viewer again')
    s.ok('ui footer back')
    s.wait('the content box', 'IDC_LISTCONTENS')
    s.assert_readable('the content box after the place')


def share_picture(s, root):
    """The picture shared with Ann; the content service received it so."""
    open_content(s, 'IDC_LBIMAGE')
    screen(s, '04-image-viewer', settled=True)
    s.ok('ui footer 0')                                      # share via
    s.wait('the share popup', 'IDC_LISTITEMS')
    screen(s, '05-share-popup')
    s.ok('ui choose IDC_LISTITEMS 0')                        # to friends of the service
    s.wait('the friend chooser', 'Select friends')
    s.ok('ui tap 240 199')                                   # Ann, the first row
    s.wait('Share to take taps', '"Share"#24832 ')
    screen(s, '06-share-with-friends')
    s.ok('ui footer 0')                                      # share
    s.wait('the confirmation', '"Content shared with your friends"')
    screen(s, '07-shared')
    shares = [r for r in demo_requests(root, 'content-service')['requests'] if r['kind'] == 'share']
    assert len(shares) == 1 and shares[0]['refused'] is None, shares
    body = shares[0]['body']
    for part in ('<type>I</type>', '<![CDATA[Evening at the harbour]]>', '<shareUserID>ann</shareUserID>'):
        assert part in body, body
    s.ok('ui answer OK')
    s.wait('the viewer again', 'IDC_LBIMAGE')
    s.assert_readable('the image viewer after the share')
    s.ok('ui footer back')
    s.wait('the content box', 'IDC_LISTCONTENS')
    s.assert_readable('the content box after the share')


def find_friends(s, root):
    """Find friends waits for its first answer, then suggests Fin, whom the
    address book knows."""
    wait_for('the demo address book', lambda: os.path.exists(os.path.join(root, 'demo', 'contacts-added')))
    # One tap, whether or not the friends tab is still loading (it loads
    # again just after the accepted request): it opens find friends once
    # the list has loaded.
    s.ok('ui tap 50 93')                                     # find friends
    wait_for('find friends', lambda: '"Find friends"' in (control_line(s, 'Header ') or ''))
    seen = set()

    def suggested():
        message = control_line(s, 'IDC_LMSG')
        if message and ' hidden' not in message:
            seen.add(message.split('"', 1)[-1].rstrip('"'))
        return 'row 0 "Fin Moss"' in s.last
    wait_for('the suggestion', suggested)
    assert seen <= {'Please wait...'}, seen
    screen(s, '10-find-friends')
    s.ok('ui footer 1')                                      # cancel: back to the friends tab
    s.wait('the friends tab after find friends', 'Ann Lee')


def readme_push(root):
    """The README's push example, pasted into a shell as it stands, stores
    its content."""
    with open(os.path.join(TREE, 'README.md'), encoding='utf-8') as f:
        line, = [l.strip() for l in f if l.strip().startswith('tools/ctl sharing push ')]
    env = dict(os.environ, QEL_HOME=os.path.dirname(os.path.abspath(root)))
    done = subprocess.run(['bash', '-c', line], cwd=TREE, env=env, capture_output=True, text=True, timeout=60)
    assert done.returncode == 0 and done.stdout.startswith('ok'), (done.stdout, done.stderr)
    wait_for('the pasted push content', lambda: stored_rows(root, "SELECT title FROM contents WHERE cntid='more-1'"))


# Contents the first run stores and never opens: the second start opens
# each, reaching the image host wherever it is then.
LATER = [('later-picture', 'I', 'Later picture', '/pages/Later%20picture', '/jpeg/300x900'),
         ('later-page', 'U', 'Later page', '/pages/Later%20page', ''),
         ('later-video', 'V', 'Later video', '/v/later-boats', '/jpeg/320x180')]


def push_later(s, root):
    """The three later contents, pushed at the web address the demo's
    contents carry."""
    (page,), = stored_rows(root, 'SELECT hrefpage FROM contents WHERE typeid=1 ORDER BY rowid LIMIT 1')
    web = '://'.join(urllib.parse.urlsplit(page)[:2])
    for cntid, letter, title, murl, surl in LATER:
        s.ok('push "action=e;cid=%s;type=%s;murl=%s%s;surl=%s;title=%s;senderID=ann;senderName=Ann Lee;text="'
             % (cntid, letter, web, murl, web + surl if surl else '', title))
    wait_for('the later contents', lambda: len(stored_rows(root, "SELECT cntid FROM contents WHERE cntid LIKE "
                                                                 "'later-%'")) == len(LATER))


def open_stored(s, root, cntid, form):
    """Opens the content cntid from its row of the content box (the box
    lists by time, newest first) and waits for its viewer."""
    ids = [row[0] for row in stored_rows(root, 'SELECT cntid FROM contents ORDER BY timestamp DESC, rowid DESC')]
    s.ok('ui choose IDC_LISTCONTENS %d' % ids.index(cntid))
    s.wait('the viewer of ' + cntid, 'name=%s [0,0 480x800] current' % form)


def open_later(s, root):
    """Each later content loads after the restart: the picture is drawn
    ("Save image" takes taps), the page shows its title, and the video's
    thumbnail comes from the image host, its link answering there."""
    def asked(path):
        return any(r['path'] == path for r in demo_requests(root, 'image-host'))
    open_stored(s, root, 'later-picture', 'IDF_FORMCONTENTVIEW_IMAGE')
    wait_for('the picture drawn', lambda: asked('/jpeg/300x900') and '"Save image"#24834 ' in s.dump() and
             'Failed to download' not in s.last)
    screen(s, '14-later-picture', settled=True)
    s.ok('ui footer back')
    s.wait('the content box', 'IDC_LISTCONTENS')
    open_stored(s, root, 'later-page', 'IDF_FORMCONTENTVIEW_URL')
    wait_for('the page loaded', lambda: re.search(r'Web \[[^]]*\] "Later page"', s.dump()))
    screen(s, '15-later-page', settled=True)
    s.ok('ui footer back')
    s.wait('the content box', 'IDC_LISTCONTENS')
    open_stored(s, root, 'later-video', 'IDF_FORMCONTENTVIEW_VIDEO')
    wait_for('the video thumbnail', lambda: asked('/jpeg/320x180'))
    screen(s, '16-later-video', settled=True)
    (link,), = stored_rows(root, "SELECT hrefpage FROM contents WHERE cntid='later-video'")
    port = read(os.path.join(root, 'demo', 'image-host.port'))
    context = ssl.create_default_context(cafile=os.path.join(root, 'demo-tls', 'ca.pem'))
    context.check_hostname = False     # the link's host is the name the demo maps to this port
    path = urllib.parse.urlsplit(link).path
    with urllib.request.urlopen('https://127.0.0.1:%s%s' % (port, path), context=context, timeout=30) as answer:
        assert answer.status == 200, answer.status
    s.ok('ui footer back')
    s.wait('the content box', 'IDC_LISTCONTENS')


def skip_notice(s):
    """The notice after Skip on the about page: shown for a moment, its
    text readable, the box no larger than its text needs."""
    box = wait_for('the notice after Skip', lambda: control_line(s, 'MessageBox '))
    assert 'You can send the plug-in link later from Settings' in box, box
    assert bounds(box)[3] < 200, box                         # two lines and their margins, not a 360-high box
    screen(s, '00-skip-notice')
    print('pelago demo session: the notice after Skip: ' + box.strip())


def failed(what, error, s, root):
    """Tells what failed, with the last screen dump and the tail of the
    demo's log; the exit status."""
    print('%s: %s' % (what, error), file=sys.stderr)
    print(s.last, file=sys.stderr)
    print_log_tail(os.path.dirname(root), 'run.log')
    return 1


def kept_state(root):
    """What a second start must leave as it is: the stored contents with
    their times, views and files, what is waiting for download, and the
    alarms shown."""
    return {'contents': stored_rows(root, 'SELECT cntid, timestamp, viewcnt, filepath FROM contents ORDER BY cntid'),
            'raw': stored_rows(root, 'SELECT cntid FROM rawcontents'),
            'alarms': read(os.path.join(root, 'notifications.jsonl'))}


def second_start(root, out, before, ports):
    """The demo started again in the root of the first run: the content
    box at once, and nothing of the first run announced, fetched, alarmed
    or counted again. The content service keeps its port; the image host,
    whose port something else holds now, takes another, and the contents
    the first run stored and never opened load from it."""
    s = Session(root, out, DEADLINE)
    try:
        wait_for('the content box of the second start', lambda: 'IDF_FORMCONTENTBOX' in (
            control_line(s, ' current') or '') and '"All (%d)"' % len(before['contents']) in s.last)
        assert 'IDF_FORMMYACCOUNT' not in s.last and 'IDF_FORMABOUTAMBREL' not in s.last, s.last
        # The service had its push registration; its demo delivery would
        # come a second after it.
        wait_for('the push registration of the second start', lambda: any(
            r['kind'] == 'registry' for r in demo_requests(root, 'content-service')['requests']))
        time.sleep(3)
        screen(s, '13-second-start', settled=True)
        after = kept_state(root)
        assert after == before, (before, after)
        retrievals = [r['path'] for r in demo_requests(root, 'content-service')['requests'] if r['kind'] == 'retrieval']
        assert not retrievals, retrievals
        unread = sum(1 for row in before['contents'] if row[2] == 0)
        badge = '(badge %d)' % unread if unread else ''
        assert badge in control_line(s, 'Footer '), control_line(s, 'Footer ')
        now = demo_ports(root)
        assert now['content-service'] == ports['content-service'] and now['image-host'] != ports['image-host'], \
            (ports, now)
        open_later(s, root)
        print('pelago demo session: the second start goes on where the first left off')
        return 0
    except AssertionError as error:
        return failed('pelago demo session, second start', error, s, root)


def run_session(root, out):
    s = Session(root, out, DEADLINE)
    try:
        # The first start leads through the profile and the about page
        # (the content box may show for a moment before them).
        def first_launch():
            line = control_line(s, ' current') or ''
            if 'IDF_FORMMYACCOUNT' in line and 'IDC_USERNAME [12,161 456x100] "Demo User"' in s.last:
                screen(s, '00-first-profile')                       # with the profile from the service
                s.ok('ui footer 0')                              # OK
                wait_for('the profile to close', lambda: 'IDF_FORMMYACCOUNT' not in (control_line(s, ' current') or ''))
            elif 'IDF_FORMABOUTAMBREL' in line:
                screen(s, '00-first-about')
                s.ok('ui tap 430 751')                           # Skip, the footer's right button
                skip_notice(s)
                wait_for('the about page to close', lambda: 'IDF_FORMABOUTAMBREL' not in (control_line(s, ' current') or ''))
            return 'IDF_FORMCONTENTBOX' in line and '"All (6)"' in s.last
        wait_for('the content box with the six demo contents', first_launch)
        screen(s, '01-content-box', settled=True)
        location(s, root, out)
        share_picture(s, root)
        s.ok('ui footer 1')                                      # the friends tab
        s.wait('the friends', 'Ann Lee')
        screen(s, '08-friends')
        s.ok('ui tap 425 93')                                    # the inbox button
        s.wait('the request', 'Dee Ward')
        screen(s, '09-inbox')

        def tick():                                              # tick the request once its row takes taps
            if '(disabled)' in s.dump() and '"Accept"' in s.last:
                s.ok('ui tap 240 199')
                return False
            return '"Accept"' in s.last
        wait_for('the ticked request', tick)
        s.ok('ui footer 0')                                      # accept
        wait_for('the request answered', lambda: 'Dee Ward' not in s.dump() or '"Accept"' not in s.last)
        screen(s, '09-inbox-answered')
        s.ok('ui footer back')
        s.wait('the friends tab again', 'Ann Lee')
        find_friends(s, root)
        s.ok('ui footer 2')                                      # settings
        s.wait('the settings list', 'IDC_SCROLLPANEL_SETTINGS')
        screen(s, '11-settings')
        before = s.dump()
        s.ok('ui tap 428 510')                                   # the notification switch
        wait_for('the switch to act', lambda: s.dump() != before)
        screen(s, '12-settings-notification')
        readme_push(root)
        push_later(s, root)
        print('pelago demo session: passed (%s)' % out)
        return 0
    except AssertionError as error:
        return failed('pelago demo session', error, s, root)


def start_demo(build, home=None):
    """tools/run sharing from the build folder in a host root (a fresh one
    unless `home` names the folder of roots): the process (its own group,
    with the demo peers) and the folder of roots."""
    home = home or tempfile.mkdtemp(prefix='pelago-demo-')
    env = dict(os.environ, QEL_HOME=home, QEL_RUN_BUILD=os.path.abspath(build))
    env.pop('QEL_SHARING_SERVICE', None)
    log = open(os.path.join(home, 'run.log'), 'a')
    demo = subprocess.Popen([os.path.join(TREE, 'tools', 'run'), 'sharing'], cwd=TREE, env=env,
                            stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
    return demo, home


def demo_ports(root):
    return {peer: read(os.path.join(root, 'demo', peer + '.port')) for peer in ('content-service', 'image-host')}


def hold_port(port):
    """A listening socket on the loopback port, so that a peer asking for
    it must take another."""
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)   # the old run's links may linger
    sock.bind(('127.0.0.1', int(port)))
    sock.listen(1)
    return sock


def group_gone(pgid):
    try:
        os.killpg(pgid, 0)
        return False
    except ProcessLookupError:
        return True


def stop_demo(demo):
    """Ends tools/run and everything it started (the application and the
    demo peers), and waits until the last of them has gone."""
    try:
        os.killpg(demo.pid, signal.SIGTERM)
        demo.wait(20)
        wait_until('the demo to end', lambda: group_gone(demo.pid), 20)
    except (ProcessLookupError, subprocess.TimeoutExpired, AssertionError):
        try:
            os.killpg(demo.pid, signal.SIGKILL)
            demo.wait(20)
            wait_until('the demo to be killed', lambda: group_gone(demo.pid), 20)
        except (ProcessLookupError, subprocess.TimeoutExpired, AssertionError):
            pass


def main():
    demo = None
    homes = os.environ.get('QEL_HOME') or os.path.join(os.path.expanduser('~'), '.qel')
    if len(sys.argv) == 1 or (sys.argv[1:2] == ['--start'] and len(sys.argv) == 4):
        # A demo of its own in a fresh root: whatever a person did in the
        # demo that tools/run started is left as it is.
        build = sys.argv[2] if len(sys.argv) > 1 else os.environ.get('QEL_RUN_BUILD') or 'build/release'
        build = os.path.join(TREE, build) if not os.path.isabs(build) else build
        demo, home = start_demo(build)
        root = os.path.join(home, 'sharing')
        out = sys.argv[3] if len(sys.argv) > 1 else os.path.join(homes, 'sharing-session-png')
    else:
        root = sys.argv[1]
        out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, 'session-png')
    os.makedirs(out, exist_ok=True)
    try:
        status = run_session(root, out)
        if demo and status == 0:
            before = kept_state(root)
            stop_demo(demo)
            ports = demo_ports(root)
            holder = hold_port(ports['image-host'])
            try:
                demo, _ = start_demo(build, home)
                status = second_start(root, out, before, ports)
            finally:
                holder.close()
        return status
    finally:
        if demo:
            stop_demo(demo)
            shutil.rmtree(home, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())

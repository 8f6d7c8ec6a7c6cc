#!/usr/bin/python3
"""A scripted session over the control channel against the demo catalogue,
set up as tools/run music sets it up (the catalogue emulator serving what
testing/fixtures/music/demo/make_demo_catalogue.py writes, reached as
"localhost" over HTTP and HTTPS with a CA made for the run), each screen
written as a PNG: the disclaimer, the featured tab, two genre pages with
their own albums and one without any, an album page, a
track's preview, the album put into the basket, the basket, the sign-in
with the demo account, a card added, the purchase, the purchased list, a
bought track's download stopped and resumed, and the downloaded track
played.

sonara_demo_session.py LAUNCHER LIBRARY RES [OUTDIR]
sonara_demo_session.py --running ROOT [OUTDIR]

The first form starts its own demo in a fresh host root; the second drives
a demo that tools/run music started in ROOT (a first start, so that the
disclaimer shows and nothing is bought yet). The PNGs go to OUTDIR
(default: a folder beside the host root, printed at the end).
"""

import configparser
import importlib.machinery
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TREE = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(TREE, 'testing', 'support', 'python'))
import control_session  # noqa: E402
ctl = importlib.machinery.SourceFileLoader('ctl', os.path.join(TREE, 'tools', 'ctl')).load_module()
# The tour's helpers: waiting with a deadline, writing a file.
tour = importlib.machinery.SourceFileLoader('tour', os.path.join(HERE, 'sonara_screen_tour.py')).load_module()
wait_for, write = tour.wait_for, tour.write
catalogue = importlib.machinery.SourceFileLoader(
    'make_demo_catalogue', os.path.join(TREE, 'testing', 'fixtures', 'music', 'demo', 'make_demo_catalogue.py')).load_module()
USER, PASSWORD = 'demo@sonara.test', 'demo1234'
BROWSER = 'qel.appcontrol.BROWSER'
running = []


def lay_out(root):
    """The host root as tools/run music lays it: the service table, a SIM of a
    served country, the browser stand-in and the catalogue's hosts in the
    application's registry (what else it holds kept)."""
    os.makedirs(os.path.join(root, 'Home'), exist_ok=True)
    shutil.copy(os.path.join(TREE, 'music', 'res', 'service.xml'), os.path.join(root, 'Home', 'service.xml'))
    write(os.path.join(root, 'device-profile.ini'), '[sim]\nmcc=234\nmnc=10\n')
    # The browser that Help opens: the host's stand-in, which records the launch.
    write(os.path.join(root, 'appcontrols.txt'), BROWSER + '|qel.appcontrol.operation.VIEW|Succeeded\n')
    registry = os.path.join(root, 'Home', '.appregistry.ini')
    ini = configparser.ConfigParser(interpolation=None)
    ini.optionxform = str
    ini.read(registry, encoding='utf-8')
    if not ini.has_section('String'):
        ini.add_section('String')
    ini.set('String', 'REG_SONARA_API_HOST', 'localhost')
    ini.set('String', 'REG_SONARA_WEB_HOST', 'localhost')
    with open(registry, 'w', encoding='utf-8') as f:
        ini.write(f, space_around_delimiters=False)


def prepare(root):
    """The host root and the demo catalogue as tools/run music lays them;
    the emulator's process, and its ports and CA."""
    lay_out(root)
    demo = os.path.join(root, 'demo-catalogue')
    subprocess.check_call(['/usr/bin/python3', os.path.join(TREE, 'testing', 'fixtures', 'music', 'demo',
                                                            'make_demo_catalogue.py'), demo, 'localhost'])
    proc = subprocess.Popen(['/usr/bin/python3', os.path.join(TREE, 'testing', 'peers', 'catalogue-emulator',
                                                              'catalogue_emulator.py'),
                             '--fixtures', demo, '--tls-dir', os.path.join(root, 'tls'),
                             '--demo', os.path.join(demo, 'demo.json'), '--user', USER, '--password', PASSWORD,
                             '--media-rate', '20000'],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=open(os.path.join(root, 'emulator.log'), 'ab'))
    running.append(proc)
    line = proc.stdout.readline()
    if not line:
        raise AssertionError('the catalogue emulator did not start')
    return proc, json.loads(line)


def launch(launcher, library, res, root, ports):
    """The application in root, reaching the emulator of the ports as
    "localhost"; its process."""
    env = dict(os.environ, QEL_CA_FILE=ports['ca'])
    log = open(os.path.join(root, 'launcher.log'), 'ab')
    proc = subprocess.Popen([launcher, '--root', root, '--res', res,
                             '--map', 'localhost:80=%d' % ports['http'],
                             '--map', 'localhost:443=%d' % ports['https'], library],
                            stdout=log, stderr=subprocess.STDOUT, env=env)
    running.append(proc)
    return proc


def start(launcher, library, res, root):
    """The demo in root as tools/run music starts it: the emulator, then the
    application; the emulator's and the application's processes and a
    session on the application's control channel."""
    emulator, ports = prepare(root)
    proc = launch(launcher, library, res, root, ports)
    return emulator, proc, Session(connect(root, proc), None)


def connect(root, proc):
    """The application's control channel once it listens."""
    def channel():
        if proc is not None and proc.poll() is not None:
            raise AssertionError('the application ended early with %d' % proc.returncode)
        try:
            return ctl.Channel(os.path.join(root, 'control.sock'))
        except OSError:
            return None
    return wait_for('the control channel', channel)


class Session:
    # The readable-text report of the shared session helper.
    texts = control_session.Session.texts

    def assert_readable(self, screen):
        """Every text of the screen readable, and every price shown whole."""
        control_session.Session.assert_readable(self, screen)
        short = [f['line'] for f in self.texts() if '\u00a3' in f['text'] and 'ellipsis' in f['states']]
        assert not short, 'prices cut short on the screen %s:\n  %s' % (screen, '\n  '.join(short))

    def __init__(self, channel, out):
        self.channel = channel
        self.out = out
        self.last = ''
        self.findings = control_session.deliverable_findings()

    def ok(self, command):
        reply = self.channel.ask(command)
        assert reply.startswith('ok'), '%s: %s' % (command, reply)
        return reply

    def dump(self):
        self.last = self.channel.ask('ui dump')
        return self.last

    def shows(self, *texts):
        tree = self.dump()
        return all(t in tree for t in texts)

    def wait(self, what, *texts):
        wait_for(what, lambda: self.shows(*texts))

    def open_top_album(self, *texts):
        """Taps the chart's middle album until its page shows its texts: a
        tap before the chart's list is in finds no album there and opens
        nothing, so the tap goes again (at most once a second)."""
        tapped = [0.0]

        def opened():
            if self.shows('IDC_ALBUM_DETAIL_LIST', *texts) and self.idle():
                return True
            if (time.monotonic() - tapped[0] > 1.0 and 'IDC_ALBUM_DETAIL_LIST' not in self.last
                    and 'IDC_TOP_ALBUMS_PANEL' in self.last and self.idle()):
                self.ok('ui tap IDC_TOP_ALBUMS_PANEL')
                tapped[0] = time.monotonic()
            return False
        wait_for('the album page', opened)

    def idle(self):
        """No popup up (the loading popup has closed)."""
        return 'Popup [' not in self.dump()

    def shot(self, name):
        """The screen as a PNG; every text it shows must be readable."""
        self.ok('ui png ' + os.path.join(self.out, name + '.png'))
        self.assert_readable(name)

    def settled_shot(self, name):
        """The PNG once two pictures a third of a second apart are the same."""
        path = os.path.join(self.out, name + '.png')
        previous = [None]

        def same():
            self.ok('ui png ' + path)
            with open(path, 'rb') as f:
                data = f.read()
            if data == previous[0]:
                return True
            previous[0] = data
            time.sleep(0.33)
            return False
        wait_for('the screen to settle', same)
        self.assert_readable(name)


def says(s, text):
    """Whether a text the screen shows (the readable-text report, which holds
    popups and notices too) holds the words."""
    return any(text in f['text'] for f in s.texts())


def sign_in(s):
    """The sign-in screen shown: the demo account typed and sent."""
    wait_for('the sign-in', lambda: s.shows('IDC_SIGN_IN_LOGIN') and s.idle())
    s.ok('ui type IDC_SIGN_IN_LOGIN ' + USER)
    s.ok('ui type IDC_SIGN_IN_PASSWORD ' + PASSWORD)
    s.ok('ui tap 120 495')                                   # the keypad's sign-in button


def stop(s, emulator, proc):
    """Ends the application (exit code 0) and then its emulator."""
    s.ok('app.terminate')
    assert proc.wait(timeout=60) == 0, 'exit code %d' % proc.returncode
    emulator.stdin.close()
    emulator.wait(timeout=30)


def help_launch(root):
    """The browser launch that Help asked for, as the host recorded it."""
    try:
        with open(os.path.join(root, 'appmanager.jsonl'), encoding='utf-8') as f:
            records = [json.loads(line) for line in f if line.strip()]
    except FileNotFoundError:
        return None
    return next((r for r in records if r.get('kind') == 'appcontrol-start' and r.get('appControlId') == BROWSER
                 and r.get('arguments') == ['url:http://www.catalogue.sonara.test/help/gb']), None)


def genre_rows(s):
    """The new-albums rows of the genre page shown: (title, artist) each."""
    lines = s.dump().replace('\\n', '\n').splitlines()   # the channel's answer is one line
    rows = [line.split('"', 1)[1].rsplit('"', 1)[0] for line in lines if line.strip().startswith('row ') and '"' in line]
    return [tuple(part.strip() for part in row.split('|', 1)) for row in rows]


def genres(s):
    """Two genre pages list the demo's albums of their own tag, a third without albums says so."""
    s.ok('ui footer 1')                                      # the genres tab
    s.wait('the genres', 'IDC_GENRE_LIST')
    for name, tag, shot in (('Electronica', 'electronica', '02a-genre-electronica'), ('Jazz', 'jazz', '02b-genre-jazz'),
                            ('Comedy', 'comedy', '02c-genre-comedy')):
        s.ok('ui choose IDC_GENRE_LIST ' + name)
        want = sorted((a[1], catalogue.ARTISTS[a[2]]) for a in catalogue.ALBUMS if a[3] == tag)
        if want:
            wait_for('the %s albums' % name, lambda: sorted(genre_rows(s)) == want and s.idle())
        else:
            wait_for('the empty %s page' % name, lambda: says(s, 'No albums') and s.idle())
            assert genre_rows(s) == [], genre_rows(s)
        s.settled_shot(shot)
        s.ok('ui back')
        s.wait('the genres again', 'IDC_GENRE_LIST')
    s.ok('ui footer 0')                                      # the featured tab
    wait_for('the featured tab again', lambda: s.shows('IDC_TOP_ALBUMS_PANEL') and s.idle())


def session(s, root):
    s.wait('the disclaimer', 'IDC_DISCLAIMER_TEXT')
    s.shot('01-disclaimer')
    s.ok('ui footer 0')                                      # Agree
    wait_for('the featured tab', lambda: s.shows('IDC_TOP_ALBUMS_PANEL') and s.idle())
    s.settled_shot('02-featured')
    genres(s)

    s.open_top_album('Bakery Queue')                         # the middle album of the chart
    s.settled_shot('03-album')
    s.ok('ui choose IDC_ALBUM_DETAIL_LIST "Bakery Queue"')   # a track row plays its preview
    s.wait('the preview playing', 'IDC_ALBUM_DETAIL_LIST')
    time.sleep(1.5)
    s.shot('04-preview')
    s.ok('ui choose IDC_ALBUM_DETAIL_LIST 1 330')            # the album's basket button
    time.sleep(0.3)
    wait_for('the album in the basket', s.idle)
    s.shot('05-added-to-basket')
    s.ok('ui tap 430 93')                                    # the header's go-to-basket button
    wait_for('the basket', lambda: s.shows('IDC_BASKET_LIST', 'Morning Walk') and s.idle())
    s.settled_shot('06-basket')

    s.ok('ui footer 0')                                      # buy all: sign in first
    wait_for('the sign-in', lambda: s.shows('IDC_SIGN_IN_LOGIN') and s.idle())
    s.ok('ui type IDC_SIGN_IN_LOGIN ' + USER)
    s.ok('ui type IDC_SIGN_IN_PASSWORD ' + PASSWORD)
    s.shot('07-sign-in')
    s.ok('ui tap 120 495')                                   # the keypad's sign-in button
    wait_for('the basket again', lambda: s.shows('IDC_BASKET_LIST') and s.idle())

    # A card first: the my-page tab's payment cards, then a new one.
    s.ok('ui footer back')                                   # the album page
    s.ok('ui footer back')                                   # the featured tab
    wait_for('the featured tab again', lambda: s.shows('IDC_TOP_ALBUMS_PANEL') and s.idle())
    s.ok('ui footer 3')                                      # the my-page tab
    s.wait('my page', 'IDC_MY_PAGE_MENU', USER)
    s.shot('08-my-page')
    s.ok('ui choose IDC_MY_PAGE_MENU 3')                     # help: the browser with the help page
    wait_for('the help page launched', lambda: help_launch(root))
    s.ok('ui choose IDC_MY_PAGE_MENU 2')                     # payment cards
    wait_for('the cards', lambda: s.shows('IDC_PAYMENT_CARD_LIST', '1111') and s.idle())
    s.shot('09-cards')
    s.ok('ui footer 0')                                      # add a card
    wait_for('the add-card screen', lambda: s.shows('IDC_ADD_CARD_NUMBER') and s.idle())
    # The post code field has the digit keypad: digits are all it takes.
    for field, text in (('IDC_ADD_CARD_NAME', 'Demo'), ('IDC_ADD_CARD_NUMBER', '5555444433332222'),
                        ('IDC_ADD_CARD_EXPIRY_MONTH', '12'), ('IDC_ADD_CARD_EXPIRY_YEAR', '2030'),
                        ('IDC_ADD_CARD_VALIDATION', '123'), ('IDC_ADD_CARD_POSTCODE', 'SW1A 1AA')):
        s.ok('ui type %s %s' % (field, text))
    s.ok('ui tap IDC_ADD_CARD_TYPE')                         # the card-type list
    s.wait('the card types', 'IDC_CARD_TYPE_LIST', 'Mastercard')
    s.ok('ui choose IDC_CARD_TYPE_LIST Mastercard')
    wait_for('the add-card screen again', lambda: s.shows('IDC_ADD_CARD_NUMBER', '"Mastercard"') and s.idle())
    s.shot('10-add-card')
    s.ok('ui footer 0')                                      # add: "Added."
    s.wait('the added box', 'MessageBox', 'Added.')
    s.ok('ui answer OK')
    wait_for('the new card', lambda: s.shows('IDC_PAYMENT_CARD_LIST', '2222') and s.idle())
    s.shot('11-cards-added')

    # The purchase: the basket from the my-page tab.
    s.ok('ui footer back')
    s.wait('my page again', 'IDC_MY_PAGE_MENU')
    s.ok('ui choose IDC_MY_PAGE_MENU 0')                     # the basket
    wait_for('the basket again', lambda: s.shows('IDC_BASKET_LIST', 'Morning Walk') and s.idle())
    s.ok('ui footer 0')                                      # buy all
    for name in ('12-confirm', '13-pay-with-card', '14-purchased'):
        # Buy it? Pay with the default card? Open the purchased music?
        s.wait('the question ' + name, 'IDC_POPUP_BUTTON_0 ')
        s.shot(name)
        s.ok('ui tap IDC_POPUP_BUTTON_0')
        wait_for('the answer taken', lambda: 'IDC_POPUP_BUTTON_0 ' not in s.dump())
        wait_for('the next step', lambda: 'IDC_POPUP_BUTTON_0 ' in s.dump() or 'IDC_PURCHASED_LIST' in s.last)
    wait_for('the purchased list', lambda: s.shows('IDC_PURCHASED_LIST', 'Morning Walk', 'Paper Boats') and s.idle())
    s.settled_shot('15-purchased-list')

    # A bought track: its download started, stopped, resumed, then played.
    s.ok('ui choose IDC_PURCHASED_LIST "Morning Walk"')
    wait_for('the bought tracks', lambda: s.shows('IDC_PURCHASED_TRACK_LIST', 'Bakery Queue') and s.idle())
    s.shot('16-bought-tracks')
    s.ok('ui choose IDC_PURCHASED_TRACK_LIST 0 201')         # download (slowed down by the emulator)
    time.sleep(1.0)
    s.shot('17-downloading')
    s.ok('ui choose IDC_PURCHASED_TRACK_LIST 0 201')         # stop
    time.sleep(0.5)
    s.shot('18-stopped')
    s.ok('ui choose IDC_PURCHASED_TRACK_LIST 0 201')         # resume
    # The whole file, stopped and resumed with a Range, is the catalogue's own.
    media = os.path.join(root, 'Media', 'Sounds', 'Mira Solen', 'Morning Walk', 'Morning Walk_100201.MP3')
    wait_for('the downloaded file', lambda: os.path.exists(media))
    with open(media, 'rb') as got, open(os.path.join(root, 'demo-catalogue', 'media', '100201.mp3'), 'rb') as sent:
        assert got.read() == sent.read(), 'the downloaded file differs from the served one'
    time.sleep(0.5)
    s.settled_shot('19-downloaded')
    for _ in range(6):                                       # back to a tab
        before = s.dump()
        if 'IDC_MY_PAGE_MENU' in before or 'IDC_TOP_ALBUMS_PANEL' in before:
            break
        s.ok('ui footer back')
        wait_for('the screen before', lambda: s.dump() != before and s.idle())
    s.ok('ui footer 2')                                      # my music
    s.wait('my music', 'IDC_MY_MUSIC_LIST')
    s.ok('ui choose IDC_MY_MUSIC_LIST Downloaded')
    s.wait('the downloaded tracks', 'Morning Walk')
    s.shot('20-downloaded-list')
    s.ok('ui choose IDC_TRACK_LIST "Morning Walk"')
    s.wait('the player', 'IDC_PLAYER_TITLE', 'Morning Walk')
    s.shot('21-playing')


def main():
    last = ['']
    proc = None
    if len(sys.argv) > 1 and sys.argv[1] == '--running':
        root = sys.argv[2]
        out = sys.argv[3] if len(sys.argv) > 3 else os.path.join(root, 'session-png')
    else:
        launcher, library, res = sys.argv[1:4]
        root = tempfile.mkdtemp(prefix='sonara-demo-')
        out = sys.argv[4] if len(sys.argv) > 4 else root + '-png'
    os.makedirs(out, exist_ok=True)
    try:
        if len(sys.argv) > 1 and sys.argv[1] == '--running':
            s = Session(connect(root, None), out)
        else:
            _, proc, s = start(launcher, library, res, root)
            s.out = out
        try:
            session(s, root)
        finally:
            last[0] = s.last
        if proc is not None:
            s.ok('app.terminate')
            assert proc.wait(timeout=60) == 0, 'exit code %d' % proc.returncode
        print('sonara demo session: passed (%s)' % out)
        return 0
    except AssertionError as error:
        print('sonara demo session: %s' % error, file=sys.stderr)
        print(last[0].replace('\\n', '\n'), file=sys.stderr)
        control_session.print_log_tail(root)
        return 1
    finally:
        control_session.stop_processes(running)
        if proc is not None and not os.environ.get('SONARA_KEEP') and not (len(sys.argv) > 1 and sys.argv[1] == '--running'):
            shutil.rmtree(root, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())

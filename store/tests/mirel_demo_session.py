#!/usr/bin/python3
"""A scripted session against the demo store that `tools/run store` starts,
over the store client's control channel, each screen written as a PNG and
checked with the platform's readable-text report (nothing cut, covered or
of low contrast): the terms, the featured, top and category tabs, a
category's products, the search with its suggestions, a product page with
its screenshots, its comments and a comment written (the password
confirmed first), the product put on the wish list, bought with a card and
a voucher to the installed state, an update installed, my page with the
downloads, the wish list, the vouchers and the card change, and the about
screen. The device's package list and profile are read from outside at the end.
With --start the demo is then started again in the same root: the update
stays installed, the bought product is among the downloads with its
comment, and the terms are not asked again.

mirel_demo_session.py [ROOT] [OUTDIR]
mirel_demo_session.py --start BUILD OUTDIR

ROOT is the demo's host root (default ${QEL_HOME:-~/.qel}/store), started
on a fresh root (rm -rf ~/.qel/store; tools/run store &); the PNGs go to
OUTDIR (default ROOT/session-png). With --start the session starts its own
demo from the build folder BUILD (tools/run with QEL_RUN_BUILD) in a fresh
host root, with the agent link on free ports, and stops it at the end, as
the test does.
"""

import os
import re
import shutil
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import time

TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
sys.path.insert(0, os.path.join(TREE, 'testing', 'support', 'python'))
from control_session import Session, print_log_tail  # noqa: E402

DEADLINE = int(os.environ.get('MIREL_DEADLINE', '120'))   # sanitizer builds are slow on a loaded machine
PASSWORD = 'demo'                                         # the demo device's platform account (tools/run)


class StoreSession(Session):
    def screen(self, name, *texts):
        """Waits until the form on top (with what is over it) shows every
        text, then writes its PNG (once it has settled) and asserts that all
        its texts are readable."""
        def ready():
            tree = self.current()
            return all(t in tree for t in texts) and self.idle(tree)
        self.wait_for(name, ready)
        self.settled_shot(name)
        self.assert_readable(name)

    def current(self):
        """The dump from the form on top down."""
        tree = self.dump()
        at = tree.rfind(' current ')
        return tree[tree.rfind('\n', 0, at) + 1:] if at >= 0 else tree

    def idle(self, tree):
        """Nothing is loading on the form on top: no wait animation runs."""
        return not any('Animation [' in line and ' hidden' not in line for line in tree.split('\n'))

    def wait_current(self, what, text):
        """Until the form on top shows the text and has done loading."""
        def ready():
            tree = self.current()
            return text in tree and self.idle(tree)
        self.wait_for(what, ready)

    def download_button(self):
        found = re.search(r'name=IDC_PRODUCT_DOWNLOAD \[[^\]]*\] "([^"]*)"', self.current())
        return found.group(1) if found else ''

    def confirm_password(self):
        """The login confirmation that the first sign-in asks for."""
        self.screen('confirm-password', 'MirelLoginConfirmForm', 'demo@example.com')
        self.ok('ui type IDC_PASSWORD ' + PASSWORD)
        self.ok('ui footer 0')


def journeys(s):
    s.screen('01-terms', 'MirelDisclaimerForm', "The demo store's terms")
    s.ok('ui footer 0')                                           # Accept
    s.screen('02-featured', 'Lantern Keeper', '1 update available')
    s.ok('ui footer 1')
    s.screen('03-top', 'MirelTopListForm', '1. Tide Clock')
    s.ok('ui footer 2')
    s.screen('04-categories', 'MirelCategoryListForm', 'Lifestyle')
    s.ok('ui choose IDC_STORE_LIST Lifestyle')
    s.screen('05-category-products', 'MirelCategoryProductListForm', 'Kettle Timer')
    s.ok('ui back')
    s.wait_current('the categories again', 'MirelCategoryListForm')
    s.ok('ui footer 0')
    s.wait_current('the featured tab again', 'Lantern Keeper')

    # Search: a suggestion for every letter, then the search itself.
    s.ok('ui tap Search')                                         # the search entry over the list
    s.wait_current('the search', 'IDC_SEARCH')
    s.ok('ui type IDC_SEARCH t')
    s.screen('06-suggestions', 'Tide Clock', 'Trail Notes')
    s.ok('ui type IDC_SEARCH i')
    s.wait_for('one suggestion', lambda: 'Trail Notes' not in s.current())
    s.ok('ui action IDC_SEARCH')
    s.screen('07-search-results', 'Tide Clock | Free', 'Sort by')
    s.ok('ui back')
    s.wait_current('the featured tab again', 'Lantern Keeper')

    # A paid product: its page, screenshots and comments, a comment written.
    s.ok('ui choose IDC_STORE_LIST "Paper Orchard"')
    s.screen('08-product', 'MirelProductDetailForm', 'IDC_PRODUCT_SCREENSHOTS', 'Grow a garden')
    s.ok('ui tap IDC_PRODUCT_COMMENTS')
    s.screen('09-comments', 'MirelCommentListForm', 'Lovely to use every day.')
    s.ok('ui footer 0')                                           # Add comment
    s.confirm_password()
    s.wait_current('the comment form', 'IDC_COMMENT_TEXT')
    s.ok('ui tap IDC_RATING')
    s.ok('ui type IDC_COMMENT_TEXT "Calm & <quiet>, as promised"')
    s.screen('10-comment-written', 'Calm & <quiet>, as promised')
    s.ok('ui footer 0')                                           # Save
    s.wait_current('the comments again', 'MirelCommentListForm')
    s.ok('ui footer back')
    s.wait_current('the product page again', 'IDC_PRODUCT_DOWNLOAD')

    # On the wish list, then bought with the card and a voucher.
    s.ok('ui footer 0')                                           # Add to wish list
    s.screen('11-wish-question', 'Add to wish list?')
    s.ok('ui tap Yes')
    s.screen('12-wished', 'Added to wish list.')
    s.ok('ui tap OK')
    s.wait_current('the product page again', 'IDC_PRODUCT_DOWNLOAD')
    s.ok('ui tap IDC_PRODUCT_DOWNLOAD')                           # Buy
    s.wait_current('the purchase screen', 'Welcome voucher')
    s.ok('ui choose IDC_PURCHASE_LIST 1')                         # the credit card
    s.ok('ui choose IDC_PURCHASE_LIST 3')                         # the voucher
    s.screen('13-purchase', 'EUR0.99', 'Welcome voucher')
    s.ok('ui footer 0')                                           # Purchase
    s.wait_for('the bought product installed', lambda: s.download_button() == 'Launch')
    s.screen('14-bought', 'MirelProductDetailForm', '"Launch"')
    s.ok('ui back')
    s.wait_current('the featured tab again', '1 update available')

    # The update: installed, and the update row goes.
    s.ok('ui choose IDC_STORE_LIST "Tide Clock"')
    s.wait_for('the update button', lambda: s.download_button() == 'Update')
    s.ok('ui tap IDC_PRODUCT_DOWNLOAD')
    s.wait_for('the update installed', lambda: s.download_button() == 'Launch')
    s.ok('ui back')
    s.wait_for('the update row gone', lambda: 'Lantern Keeper' in s.current() and
               'update available' not in s.current())
    s.screen('15-featured-updated', 'Lantern Keeper')

    # My page and its lists.
    s.ok('ui footer 3')
    s.screen('16-my-page', 'MirelMyPageListForm', 'demo@example.com', 'Downloads')
    for row, name, text in ((0, '17-downloads', 'Pocket Ledger'), (1, '18-wish-list', 'Star Count'),
                            (2, '19-vouchers', 'MirelCouponListForm')):
        s.ok('ui choose IDC_STORE_LIST %d' % row)
        s.screen(name, text)
        s.ok('ui back')
        s.wait_current('my page again', 'MirelMyPageListForm')
    s.ok('ui choose IDC_STORE_LIST 3')                            # Change credit card
    s.screen('20-change-card', 'MirelPaymentModifyForm', 'Card number')
    s.ok('ui back')
    s.wait_current('my page again', 'MirelMyPageListForm')
    s.ok('ui choose IDC_STORE_LIST 6')                            # About, the list scrolled to it
    s.screen('21-about', 'MirelAboutForm', 'Version: ', "The demo store's terms")
    s.ok('ui back')
    s.screen('22-my-page-end', 'MirelMyPageListForm', 'About')


def check_device(root):
    """What the session left on the device, read from outside."""
    with open(os.path.join(root, 'packages.txt'), encoding='utf-8') as f:
        packages = f.read().split()
    for line in ('demo.d-2|1|1.0.0|0', 'demo.d-3|1|1.1.0|0'):
        assert line in packages, '%s not in the package list: %s' % (line, packages)
    assert 'demo.d-3|1|1.0.0|0' not in packages, packages
    mode = stat.S_IMODE(os.stat(os.path.join(root, 'device-profile.ini')).st_mode)
    assert mode & 0o077 == 0, 'device-profile.ini is mode %o' % mode


def after_restart(s):
    """What the first session did, seen by the demo started again."""
    s.wait_for('the featured tab, the terms kept', lambda: 'Lantern Keeper' in s.current())
    assert 'MirelDisclaimerForm' not in s.last, 'the terms were asked again'
    s.wait_for('no update row', lambda: 'update available' not in s.current() and s.idle(s.current()))
    s.screen('23-restart-featured', 'Lantern Keeper')
    s.ok('ui footer 3')
    s.wait_current('my page', 'MirelMyPageListForm')
    s.ok('ui choose IDC_STORE_LIST 0')
    s.screen('24-restart-downloads', 'Paper Orchard', 'Pocket Ledger')
    s.ok('ui choose IDC_STORE_LIST "Paper Orchard"')
    s.wait_for('the bought product installed', lambda: s.download_button() == 'Launch')
    s.ok('ui tap IDC_PRODUCT_COMMENTS')
    s.screen('25-restart-comments', 'MirelCommentListForm', 'Calm & <quiet>, as promised', 'Lovely to use every day.')


def run_session(root, out, check=journeys):
    s = StoreSession(root, out, DEADLINE)
    try:
        check(s)
        if check is journeys:
            check_device(root)
    except BaseException:
        print(s.last, file=sys.stderr)
        print_log_tail(root)
        raise
    print('mirel demo session: every screen readable; PNGs in', out)
    return 0


def free_udp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
        probe.bind(('127.0.0.1', 0))
        return probe.getsockname()[1]


def start_demo(build, home=None):
    """tools/run store from the build folder in a fresh host root (or again
    in that of HOME), the agent link on free loopback ports: the process
    (its own group, with the demo store) and the folder of roots."""
    home = home or tempfile.mkdtemp(prefix='mirel-demo-')
    env = dict(os.environ, QEL_HOME=home, QEL_RUN_BUILD=os.path.abspath(build),
               QEL_STORE_AGENT_PORTS='%d,%d' % (free_udp_port(), free_udp_port()))
    env.pop('QEL_STORE_HUB', None)
    log = open(os.path.join(home, 'run.log'), 'a')
    demo = subprocess.Popen([os.path.join(TREE, 'tools', 'run'), 'store'], cwd=TREE, env=env,
                            stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
    return demo, home


def stop_demo(demo):
    """Ends the demo's whole group (the launcher ends after tools/run) and
    waits until none of it is left."""
    try:
        os.killpg(demo.pid, signal.SIGTERM)
        demo.wait(20)
        end = time.monotonic() + 20
        while time.monotonic() < end:
            os.killpg(demo.pid, 0)
            time.sleep(0.1)
        os.killpg(demo.pid, signal.SIGKILL)
    except (ProcessLookupError, subprocess.TimeoutExpired):
        try:
            os.killpg(demo.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


def main():
    demo = None
    if sys.argv[1:2] == ['--start'] and len(sys.argv) == 4:
        demo, home = start_demo(sys.argv[2])
        root, out = os.path.join(home, 'store'), sys.argv[3]
    else:
        home = os.environ.get('QEL_HOME') or os.path.join(os.path.expanduser('~'), '.qel')
        root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(home, 'store')
        out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, 'session-png')
    os.makedirs(out, exist_ok=True)
    try:
        run_session(root, out)
        if demo:
            stop_demo(demo)
            demo, home = start_demo(sys.argv[2], home)
            run_session(root, out, after_restart)
        return 0
    finally:
        if demo:
            stop_demo(demo)
            shutil.rmtree(home, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())

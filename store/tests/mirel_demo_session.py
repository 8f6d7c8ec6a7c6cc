#!/usr/bin/python3
"""A scripted session against the demo store that `tools/run store` starts,
over the store client's control channel, each screen written as a PNG and
checked with the platform's readable-text report (nothing cut, covered or
of low contrast): the terms, the featured, top and category tabs, a
category's products, the search with its suggestions and one that finds
nothing, a product page with its screenshots, its comments and a comment
written (the password confirmed first), opened and changed, the product put
on the wish list, bought with a card and a voucher to the installed state
(the purchase screen seen before anything is ticked), a product rented for
a week (its period confirmed), an update installed and the featured rows
after it, my page with the downloads, the purchase's detail and a problem
reported on it, the wish list, the vouchers with one registered by its
code, the card changed, and the about screen. The device's package list,
profile and the demo's ledger are read from outside at the end.
With --start the demo is then started again in the same root: the update
stays installed, the bought product is among the downloads with what it
cost and its changed comment, the registered voucher is listed, the
changed card is kept, and the terms are not asked again. Beside
that demo a second one starts for a new account in a root of its own:
its agent link gets ports of its own, its empty downloads list shows its
notice, and what it installs lands in its own root only; its store's plain
and secure ports go through fault proxies, which lose the answer to a
wish-list addition (the box says the change may have been made, and the
wish list, read again, holds it once) and to a purchase (the store is
asked for its order, and the product is installed, bought once).

mirel_demo_session.py [ROOT] [OUTDIR]
mirel_demo_session.py --start BUILD OUTDIR

ROOT is the demo's host root (default ${QEL_HOME:-~/.qel}/store), started
on a fresh root (rm -rf ~/.qel/store; tools/run store &); the PNGs go to
OUTDIR (default ROOT/session-png). With --start the session starts its own
demo from the build folder BUILD (tools/run with QEL_RUN_BUILD) in a fresh
host root, with the agent link on the ports tools/run chooses (the phone's
when free), starts the new account's demo beside it and stops both at the
end, as the test does.
"""

import json
import os
import re
import shutil
import signal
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

    def assert_shows(self, screen_name, text):
        """The text is on the screen and readable (not only in the tree)."""
        found = [f for f in self.texts() if f['text'] == text]
        assert any(f['readable'] for f in found), '%s: "%s" not shown readable: %s' % (
            screen_name, text, [f['line'] for f in found])

    def rows(self):
        """The shown rows of the current form's list: {row: text}."""
        rows, listed = {}, False
        for line in self.current().split('\n'):
            head = re.match(r'^\s*ListView name=IDC_STORE_LIST \[[^\]]*\](.*)$', line)
            if head:
                listed = ' hidden' not in head.group(1)
                continue
            row = re.match(r'^\s*row (\d+) "(.*)"$', line)
            if not row:
                listed = False
            elif listed:
                rows[int(row.group(1))] = row.group(2)
        return rows

    def box(self, name):
        """The x, y of the control's box in the current form."""
        found = re.search(r'name=%s \[(\d+),(\d+) ' % name, self.current())
        assert found, name + ' not on the screen'
        return int(found.group(1)), int(found.group(2))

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
    s.ok('ui tap SEARCH_LABEL_NAME')                              # the search entry over the list
    s.wait_current('the search', 'IDC_SEARCH')
    s.ok('ui type IDC_SEARCH t')
    s.screen('06-suggestions', 'Tide Clock', 'Trail Notes')
    s.ok('ui type IDC_SEARCH i')
    s.wait_for('one suggestion', lambda: 'Trail Notes' not in s.current())
    s.ok('ui action IDC_SEARCH')
    s.screen('07-search-results', 'Tide Clock | Free', 'Sort by')
    # A search that finds nothing says so.
    s.ok('ui type IDC_SEARCH zzq')
    s.ok('ui action IDC_SEARCH')
    s.wait_for('the empty search', lambda: 'row 0' not in s.current() and s.idle(s.current()))
    s.screen('07-search-empty', 'No data')
    s.assert_shows('07-search-empty', 'No data')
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
    # The comment opened and changed: two stars and more words.
    s.ok('ui choose IDC_STORE_LIST 0')
    s.screen('10-comment-detail', 'MirelCommentDetailForm', 'Calm & <quiet>, as promised', 'Modify')
    s.ok('ui footer 0')                                           # Modify
    s.wait_current('the comment to change', 'Calm & <quiet>, as promised"')
    x, y = s.box('IDC_RATING')
    s.ok('ui tap %d %d' % (x + 72, y + 20))                       # the second star
    s.ok('ui type IDC_COMMENT_TEXT " and kept"')
    s.screen('10-comment-changed', 'MirelCommentModifyForm', 'as promised and kept')
    s.ok('ui footer 0')                                           # Save
    s.wait_current('the changed comment listed', 'as promised and kept')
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
    s.screen('13-purchase-unticked', 'MirelIntegratedBillingForm', 'Welcome voucher', 'EUR1.00')
    s.ok('ui choose IDC_PURCHASE_LIST 1')                         # the credit card
    s.ok('ui choose IDC_PURCHASE_LIST 3')                         # the voucher
    s.screen('13-purchase', 'EUR0.99', 'Welcome voucher')
    s.ok('ui footer 0')                                           # Purchase
    s.wait_for('the bought product installed', lambda: s.download_button() == 'Launch')
    s.screen('14-bought', 'MirelProductDetailForm', '"Launch"')
    s.ok('ui back')
    s.wait_current('the featured tab again', '1 update available')
    rented(s)

    # The update: installed, and the update row goes.
    s.ok('ui choose IDC_STORE_LIST "Tide Clock"')
    s.wait_for('the update button', lambda: s.download_button() == 'Update')
    s.ok('ui tap IDC_PRODUCT_DOWNLOAD')
    s.wait_for('the update installed', lambda: s.download_button() == 'Launch')
    s.ok('ui back')
    s.wait_for('the update row gone', lambda: 'Lantern Keeper' in s.current() and
               'update available' not in s.current())
    s.screen('15-featured-updated', 'Lantern Keeper')
    featured_rows_open_their_products(s)

    # My page and its lists.
    s.ok('ui footer 3')
    s.screen('16-my-page', 'MirelMyPageListForm', 'demo@example.com', 'Downloads')
    for row, name, text in ((0, '17-downloads', 'Pocket Ledger'), (1, '18-wish-list', 'Star Count'),
                            (2, '19-vouchers', 'MirelCouponListForm')):
        s.ok('ui choose IDC_STORE_LIST %d' % row)
        s.screen(name, text)
        if row == 0:
            purchase_detail(s, '17-purchase-detail', report=True)
        if row == 2:
            # The voucher used for the purchase has left the account's vouchers.
            s.assert_shows(name, 'Winter voucher')
            assert not [f for f in s.texts() if f['text'] == 'Welcome voucher'], 'the used voucher is still listed'
            register_voucher(s)
        s.ok('ui back')
        s.wait_current('my page again', 'MirelMyPageListForm')

    s.ok('ui choose IDC_STORE_LIST 3')                            # Change credit card
    s.screen('20-change-card', 'MirelPaymentModifyForm', 'Card number')
    change_card(s)
    s.wait_current('my page again', 'MirelMyPageListForm')
    s.ok('ui choose IDC_STORE_LIST 6')                            # About, the list scrolled to it
    s.screen('21-about', 'MirelAboutForm', 'Version: ', "The demo store's terms")
    s.ok('ui back')
    s.screen('22-my-page-end', 'MirelMyPageListForm', 'About')


def featured_names():
    """The featured products in the demo's order, from its reply file."""
    import xml.etree.ElementTree as ET
    path = os.path.join(TREE, 'testing', 'peers', 'store-server', 'demo', 'replies', 'featuredProductList.xml')
    return [v.text for v in ET.parse(path).iter('value') if v.get('name') == 'productName']


def featured_rows_open_their_products(s):
    """Below the banner each shown row is the next featured product, once,
    and each opens the page of the product it shows."""
    rows = s.rows()
    shown = [rows[row].split(' | ')[0] for row in sorted(rows) if row > 0]
    assert len(shown) >= 3 and shown == featured_names()[:len(shown)], 'featured rows: %s' % rows
    for row in sorted(rows):
        if row == 0:
            continue
        name = rows[row].split(' | ')[0]
        s.ok('ui choose IDC_STORE_LIST %d' % row)
        s.wait_current('the page of ' + name, '"%s"' % name)
        assert 'MirelProductDetailForm' in s.last, 'row %d did not open a product page' % row
        s.ok('ui back')
        s.wait_current('the featured tab again', 'Lantern Keeper')


def purchase_detail(s, name, report=False):
    """The bought product's detail: what was paid and the voucher used; with
    report, a problem reported from it (the store takes it, the detail is
    back)."""
    s.ok('ui choose IDC_STORE_LIST "Paper Orchard"')
    s.screen(name, 'MirelPurchasedDetailForm', '"EUR0.99"', 'Used voucher: Welcome voucher')
    if report:
        s.ok('ui tap IDC_PRODUCT_REPORT_PROBLEM')
        s.wait_current('the problem report', 'IDC_REPORT_TEXT')
        s.ok('ui choose IDC_REPORT_KINDS 0')                      # Application bug
        s.ok('ui type IDC_REPORT_TEXT The garden stops growing at night.')
        s.screen(name + '-report', 'MirelProblemReportForm', 'The garden stops growing at night.')
        s.ok('ui footer 0')                                       # Send
        s.wait_current('the detail after the report', 'MirelPurchasedDetailForm')
    s.ok('ui back')
    s.wait_current('the downloads again', 'MirelPurchasedListForm')


def rented(s):
    """Stone Garden rented for a week: its periods on the purchase screen,
    the period's question before it is bought, then installed."""
    s.ok('ui choose IDC_STORE_LIST "Stone Garden"')
    s.wait_for('the buy button', lambda: s.download_button() == 'Buy' and s.idle(s.current()))
    s.ok('ui tap IDC_PRODUCT_DOWNLOAD')
    s.screen('14-rental-periods', 'MirelIntegratedBillingForm', 'Rental period', '1 Week (EUR0.99)',
             '1 Month (EUR2.49)')
    s.ok('ui choose IDC_PURCHASE_LIST "1 Week (EUR0.99)"')
    s.ok('ui choose IDC_PURCHASE_LIST "Credit card"')
    s.ok('ui footer 0')                                           # Purchase
    s.screen('14-rental-question', 'This application has an expiry period. Continue?')
    s.ok('ui tap Yes')
    s.wait_for('the rented product installed', lambda: s.download_button() == 'Launch')
    s.ok('ui back')
    s.wait_current('the featured tab again', '1 update available')


def register_voucher(s):
    """A code the demo store takes: its voucher joins the list."""
    s.ok('ui footer 0')                                           # Register voucher
    s.wait_current('the voucher registration', 'IDC_VOUCHER_CODE')
    s.ok('ui type IDC_VOUCHER_CODE spring5')
    s.screen('19-voucher-code', 'MirelCouponRegisterForm', 'spring5')
    s.ok('ui footer 0')                                           # Register
    s.wait_current('the vouchers again', 'MirelCouponListForm')
    s.wait_for('the registered voucher', lambda: any(f['text'] == 'Spring voucher' for f in s.texts()))
    s.screen('19-voucher-registered', 'MirelCouponListForm')
    s.assert_shows('19-voucher-registered', 'Spring voucher')


def change_card(s):
    """The card changed: a company of the store's two, number, code, expiry, Save."""
    s.ok('ui choose IDC_CARD_LIST 1')                             # Card type
    s.screen('20-card-types', 'MirelCardTypeForm', 'Lumen Card', 'Harbour Card')
    s.ok('ui choose IDC_CARD_TYPE_LIST "Harbour Card"')
    s.wait_current('the card change again', 'Card type | Harbour Card')
    s.ok('ui choose IDC_CARD_LIST 2')                             # Card number
    s.ok('ui type IDC_CARD_VALUE 4000000000001111')
    s.ok('ui footer 0')
    s.wait_current('the number shown', '************1111')
    s.ok('ui choose IDC_CARD_LIST 3')                             # Security code
    s.ok('ui type IDC_CARD_VALUE 123')
    s.ok('ui footer 0')
    s.wait_current('the code shown', 'Security code | ***')
    s.ok('ui choose IDC_CARD_LIST 5')                             # Expiry date
    s.ok('ui type IDC_EXPIRY_MONTH 03')
    s.ok('ui type IDC_EXPIRY_YEAR 2028')
    s.ok('ui footer 0')
    s.screen('20-card-changed', 'MirelPaymentModifyForm', 'Card type | Harbour Card', 'Expiry date | 3/2028')
    s.ok('ui footer 0')                                           # Save


def check_device(root):
    """What the session left on the device, read from outside."""
    with open(os.path.join(root, 'packages.txt'), encoding='utf-8') as f:
        packages = f.read().split()
    for line in ('demo.d-2|1|1.0.0|0', 'demo.d-3|1|1.1.0|0', 'demo.d-4|1|1.0.0|0'):
        assert line in packages, '%s not in the package list: %s' % (line, packages)
    assert 'demo.d-3|1|1.0.0|0' not in packages, packages
    mode = stat.S_IMODE(os.stat(os.path.join(root, 'device-profile.ini')).st_mode)
    assert mode & 0o077 == 0, 'device-profile.ini is mode %o' % mode
    # The ledger: the purchase at the price less the voucher, which is used
    # up, and the comment with its two stars (4) and its changed text.
    with open(os.path.join(root, 'demo-store.txt'), encoding='utf-8') as f:
        ledger = f.read().split('\n')
    assert 'bought\tD-2\t%s\t0.99\tWelcome voucher' % ledger_date(ledger) in ledger, ledger
    assert 'used\t1' in ledger, ledger
    assert 'bought\tD-4\t%s\t0.99' % ledger_date(ledger, 'D-4') in ledger, ledger   # the week's price
    assert 'registered\tSPRING5' in ledger, ledger
    # The card as its owner knows it; never its number or code.
    assert 'card\tHC\t1111\t03\t2028' in ledger, ledger
    assert not [line for line in ledger if '4000000000001111' in line], ledger
    assert any(line.startswith('comment\tD-2\t') and line.endswith('\t4\tCalm &amp; &lt;quiet&gt;, as promised and kept')
               for line in ledger), ledger


def ledger_date(ledger, product='D-2'):
    for line in ledger:
        if line.startswith('bought\t%s\t' % product):
            return line.split('\t')[2]
    return ''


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
    purchase_detail(s, '24-restart-purchase-detail')
    s.ok('ui choose IDC_STORE_LIST "Paper Orchard"')
    s.wait_for('the bought product installed', lambda: s.download_button() == 'Launch')
    s.ok('ui tap IDC_PRODUCT_COMMENTS')
    s.screen('25-restart-comments', 'MirelCommentListForm', 'Calm & <quiet>, as promised and kept',
             'Lovely to use every day.')
    s.ok('ui back')
    s.wait_current('the product page again', 'IDC_PRODUCT_DOWNLOAD')
    s.ok('ui back')
    s.wait_current('the downloads again', 'MirelPurchasedListForm')
    s.ok('ui back')
    s.wait_current('my page again', 'MirelMyPageListForm')
    s.ok('ui choose IDC_STORE_LIST 2')                            # My vouchers
    s.wait_for('the registered voucher', lambda: any(f['text'] == 'Spring voucher' for f in s.texts()))
    s.screen('26-restart-vouchers', 'MirelCouponListForm')
    with open(os.path.join(s.root, 'demo-store.txt'), encoding='utf-8') as f:
        assert 'card\tHC\t1111\t03\t2028' in f.read().split('\n'), 'the changed card was not kept'


def new_account(s):
    """A second demo beside the first, for an account that has bought
    nothing: its empty downloads list, then a free product installed."""
    s.screen('30-new-account-terms', 'MirelDisclaimerForm', "The demo store's terms")
    s.ok('ui footer 0')                                           # Accept
    s.wait_current('the featured tab', 'Lantern Keeper')
    s.ok('ui footer 3')
    s.wait_current('my page', 'MirelMyPageListForm')
    s.ok('ui choose IDC_STORE_LIST 0')                            # Downloads: the sign-in first
    s.wait_current('the sign-in question', 'Sign in to your Norwend account.')
    s.ok('ui tap "Sign in"')
    s.confirm_password()
    s.wait_for('the empty downloads list', lambda: 'MirelPurchasedListForm' in s.current() and
               s.idle(s.current()) and not s.rows())
    s.screen('31-new-account-downloads', 'No data')
    s.assert_shows('31-new-account-downloads', 'No data')
    s.ok('ui back')
    s.wait_current('my page again', 'MirelMyPageListForm')
    s.ok('ui footer 2')
    s.wait_current('the categories', 'Lifestyle')
    s.ok('ui choose IDC_STORE_LIST Lifestyle')
    s.wait_current('the category', 'Kettle Timer')
    s.ok('ui choose IDC_STORE_LIST "Kettle Timer"')
    s.wait_for('the get button', lambda: s.download_button() == 'Get')
    wished_through_a_lost_answer(s)
    s.ok('ui tap IDC_PRODUCT_DOWNLOAD')
    s.wait_for('the free product installed', lambda: s.download_button() == 'Launch')
    s.screen('32-new-account-installed', 'MirelProductDetailForm', '"Launch"')
    s.ok('ui back')
    s.wait_current('the category again', 'Kettle Timer')
    s.ok('ui back')
    s.wait_current('the categories again', 'MirelCategoryListForm')
    s.ok('ui footer 3')
    s.wait_current('my page', 'MirelMyPageListForm')
    s.ok('ui choose IDC_STORE_LIST 1')                            # the wish list
    s.wait_for('the wish list', lambda: 'Kettle Timer' in s.current() and s.idle(s.current()))
    s.screen('34-wished-once', 'Kettle Timer')
    rows = [text for text in s.rows().values() if 'Kettle Timer' in text]
    assert len(rows) == 1, 'the wish list holds Kettle Timer %d times: %s' % (len(rows), rows)
    s.ok('ui back')
    s.wait_current('my page again', 'MirelMyPageListForm')
    s.ok('ui footer 0')
    s.wait_current('the featured tab again', 'Paper Orchard')
    bought_through_a_lost_answer(s)


def fault_proxy(root, *line, port='plain'):
    """One control line to the fault proxy tools/run put before the store's
    plain (or secure) port of the demo in ROOT (QEL_STORE_FAULT_PROXY=1);
    its answer (the stats line read as JSON)."""
    name = 'fault-proxy.json' if port == 'plain' else 'fault-proxy-secure.json'
    with open(os.path.join(root, name), encoding='utf-8') as f:
        control = json.load(f)['control']
    done = subprocess.run(['/usr/bin/python3', os.path.join(TREE, 'testing', 'peers', 'fault-proxy', 'fault_proxy.py'),
                           'ask', str(control)] + list(line), stdout=subprocess.PIPE, timeout=30)
    answer = done.stdout.decode('utf-8', 'replace').strip()
    if line[0] == 'stats':
        return json.loads(answer)
    assert answer.startswith('ok'), 'the fault proxy answered ' + answer
    return answer


def bought_through_a_lost_answer(s):
    """Paper Orchard bought with the card while the fault proxy before the
    secure port resets the link once the store has the purchase: the store
    is asked for the product's order, which it has, and the product is
    installed; sent once, it is bought once in the demo's ledger."""
    s.ok('ui choose IDC_STORE_LIST "Paper Orchard"')
    s.wait_for('the buy button', lambda: s.download_button() == 'Buy' and s.idle(s.current()))
    s.ok('ui tap IDC_PRODUCT_DOWNLOAD')
    s.wait_current('the purchase screen', 'Credit card')
    s.ok('ui choose IDC_PURCHASE_LIST "Credit card"')
    fault_proxy(s.root, 'match', b'EasybuyPurchase'.hex(), port='secure')
    fault_proxy(s.root, 'next', '1', 'reset', port='secure')
    s.ok('ui footer 0')                                           # Purchase: its answer lost
    s.wait_for('the lost purchase found and installed', lambda: s.download_button() == 'Launch')
    s.screen('35-lost-purchase-installed', 'MirelProductDetailForm', '"Launch"')
    assert fault_proxy(s.root, 'stats', port='secure')['requests'].get('reset') == 1, 'the purchase went out again'
    with open(os.path.join(s.root, 'demo-store.txt'), encoding='utf-8') as f:
        bought = [line for line in f.read().split('\n') if line.startswith('bought\tD-2\t')]
    assert len(bought) == 1, 'Paper Orchard bought %d times: %s' % (len(bought), bought)


def wished_through_a_lost_answer(s):
    """The product put on the wish list while the fault proxy resets the
    link once the store has the request: the box says the store did not
    answer and the change may have been made; sent once, it is on the wish
    list once (seen at the end)."""
    s.wait_for('the page at rest', lambda: s.idle(s.current()))
    s.ok('ui footer 0')                                           # Add to wish list
    s.wait_current('the wish-list question', 'Add to wish list?')
    fault_proxy(s.root, 'next', '1', 'reset')
    s.ok('ui tap Yes')
    s.screen('33-wish-unconfirmed', 'The store did not answer. What you asked for may have been done')
    s.ok('ui tap OK')
    s.wait_for('the get button again', lambda: s.download_button() == 'Get' and s.idle(s.current()))


def agent_ports(home):
    """The agent link's ports tools/run chose for the demo in HOME: the
    stand-in's, and the store's when it has a set one (not "a free port")."""
    with open(os.path.join(home, 'run.log'), encoding='utf-8', errors='replace') as log:
        found = re.findall(r'download agent stand-in on UDP (\d+), the store\'s end on (\d+|a free port)', log.read())
    assert found, 'no agent ports in ' + home
    return tuple(int(port) for port in found[-1] if port.isdigit())


def run_session(root, out, check=journeys):
    try:
        s = StoreSession(root, out, DEADLINE)
    except AssertionError:
        # No store came up: tools/run's own output says why (a build, the
        # demo store, the launcher).
        print_log_tail(os.path.dirname(root), 'run.log')
        raise
    s.root = root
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


def start_demo(build, home=None, wrap=(), **settings):
    """tools/run store from the build folder in a fresh host root (or again
    in that of HOME), the agent link on free ports (the stand-in's told by
    tools/run, the store's learnt by the stand-in: never the phone's, which
    another test's demo may hold), with these settings besides, run by the
    command WRAP when given (a tracer): the process (its own group, with the
    demo store) and the folder of roots."""
    home = home or tempfile.mkdtemp(prefix='mirel-demo-')
    env = dict(os.environ, QEL_HOME=home, QEL_RUN_BUILD=os.path.abspath(build), **settings)
    for name in ('QEL_STORE_HUB', 'QEL_STORE_DEMO_ACCOUNT', 'QEL_STORE_FAULT_PROXY'):
        if name not in settings:
            env.pop(name, None)
    env.setdefault('QEL_STORE_AGENT_PORTS', '0,0')
    log = open(os.path.join(home, 'run.log'), 'a')
    demo = subprocess.Popen(list(wrap) + [os.path.join(TREE, 'tools', 'run'), 'store'], cwd=TREE, env=env,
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
    other = other_home = None
    try:
        run_session(root, out)
        if demo:
            stop_demo(demo)
            demo, home = start_demo(sys.argv[2], home)
            run_session(root, out, after_restart)
            # A second demo beside the first: its own agent ports and root.
            other, other_home = start_demo(sys.argv[2], QEL_STORE_DEMO_ACCOUNT='new', QEL_STORE_FAULT_PROXY='1')
            other_root = os.path.join(other_home, 'store')
            run_session(other_root, out, new_account)
            assert not set(agent_ports(home)) & set(agent_ports(other_home)), 'the two demos share an agent port'
            with open(os.path.join(other_root, 'packages.txt'), encoding='utf-8') as f:
                assert 'demo.d-7|1|1.0.0|0' in f.read().split(), 'the install did not land in its own root'
            with open(os.path.join(root, 'packages.txt'), encoding='utf-8') as f:
                assert 'demo.d-7' not in f.read(), "the other demo's install landed in the first root"
        return 0
    finally:
        for process, folder in ((other, other_home), (demo, home)):
            if process:
                stop_demo(process)
                shutil.rmtree(folder, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())

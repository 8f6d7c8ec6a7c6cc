#!/usr/bin/python3
"""The waits a person watches, through the fault proxy holding the peer's
answer ("acted, never answered"), one row of the table a run:

  notification  the notification setting sent at start: two tries, then
                "The Ambrel service did not answer. Try again later." within
                2 x 15 s
  find_friends  find friends, its recommendation never answered: "The
                network is slow. Try again later." within 30 s
  download      two contents announced, the first fetch held: the other is
                fetched once the held one gave up (15 s), not after a minute
  share         a share the service took and never answered: "The Ambrel
                service did not answer, so the content may not have been
                shared." within 30 s
  picture       a picture whose host is silent: the image viewer shows
                "Failed to download" within the list's thumbnail and its own
                picture, three 10 s tries each

Each row asserts the wait ended within its bound (with a margin for a loaded
machine), not at once, and what the screen says then.

A row runs with the answer held unless ROW names another mode of the proxy
(notification:refuse, share:refuse, share:reset): a link reset after the
request is told at once, as not answered (the phone cannot tell whether the
service had it); one reset as it opens is told at once, as not answered or,
when the reset came before the request went out, as a failed connection.

pelago_waits.py ROW[:MODE] LAUNCHER LIBRARY RES
"""

import json
import os
import subprocess
import sys
import time

import pelago_end_to_end as e2e

sys.path.insert(0, os.path.join(e2e.TREE, 'testing', 'peers', 'fault-proxy'))
import fault_proxy  # noqa: E402

MARGIN = 25   # seconds beyond a bound that a loaded machine may add


def service_through(proxy, root, server):
    """The registry names the proxy as the content service (whose address
    the application signs)."""
    server.public_authority = '127.0.0.1:%d' % proxy.port
    path = os.path.join(root, 'Home', '.appregistry.ini')
    with open(path, encoding='utf-8') as f:
        text = f.read()
    lines = [('SERVICE_ADDRESS=127.0.0.1:%d' % proxy.port) if l.startswith('SERVICE_ADDRESS=') else l
             for l in text.split('\n')]
    e2e.write(path, '\n'.join(lines))


def within(what, check, low, high, shown=None):
    """Waits for check() at most `high` seconds; asserts it took `low` at
    least (the wait really waited for the held answer); the time taken.
    A wait that ends without it says what shown() gives then."""
    started = time.monotonic()
    end = started + high
    while time.monotonic() < end:
        if check():
            took = time.monotonic() - started
            assert took >= low, '%s after %.1f s: sooner than the held answer allows' % (what, took)
            print('%s after %.1f s' % (what, took))
            return took
        time.sleep(0.1)
    raise AssertionError('%s not within %d s%s' % (what, high, ' (shown: %r)' % shown() if shown else ''))


def open_box(run):
    dump = e2e.ctl.decode(run.channel.ask('ui dump'))
    return dump.split('MessageBox ', 1)[1] if 'MessageBox ' in dump else ''


def notification(launcher, library, res, root, server, mode):
    with fault_proxy.FaultProxy(('127.0.0.1', server.server_address[1]), http=True) as proxy:
        proxy.mode(mode)
        service_through(proxy, root, server)
        run = e2e.Run(launcher, library, res, root, server)
        if mode == 'hold':
            e2e.wait_for('the first held tokenReq', lambda: proxy.stats()['requests'].get('hold', 0) >= 1)
        # Reset as the link opens: told at once, as not answered, or as a
        # connection that failed when the reset came before the request went.
        told = ['The Ambrel service did not answer. Try again later.'] + (['Connection failed. Try again later.']
                                                                          if mode == 'refuse' else [])
        low, high = (2 * 15 - 3, 2 * 15 + MARGIN) if mode == 'hold' else (0, MARGIN)
        within('the notification failure', lambda: any(t in open_box(run) for t in told), low, high,
               lambda: open_box(run))
        if mode == 'hold':
            assert proxy.stats()['requests'].get('hold') == 2, proxy.stats()
        assert not [l for l in e2e.ctl.decode(run.channel.ask('ui texts unreadable')).splitlines()[1:] if l.strip()]
        run.channel.ask('ui answer OK')
        run.end()
    return 'told within the bound of two tries'


def download(launcher, library, res, root, server, mode):
    with fault_proxy.FaultProxy(('127.0.0.1', server.server_address[1]), http=True) as proxy:
        service_through(proxy, root, server)
        run = e2e.Run(launcher, library, res, root, server)
        e2e.wait_for('the tokenReq', lambda: e2e.requests(server, 'registry'))
        e2e.share_from_friend(server, 'user-1')
        e2e.share_from_friend(server, 'user-1')
        proxy.next(1, mode)   # the first fetch is never answered
        replies = e2e.deliver(server, os.path.join(root, 'control.sock'), 'user-1')
        assert replies and all(r.startswith('ok') for r in replies), replies
        # Announced in the same second, either may be fetched first.
        fetched = lambda: [i for i in ('srv000001', 'srv000002') if e2e.stored(root, i)]  # noqa: E731
        within('the other content, fetched after the held one', fetched, 15 - 3, 15 + MARGIN)
        assert len(fetched()) == 1, fetched()
        assert proxy.stats()['requests'].get(mode) == 1, proxy.stats()
        run.end()
    return 'a held fetch held the next one for its bound only'


def picture(launcher, library, res, root, server, mode):
    port_file = os.path.join(root, 'image-host.port')
    host = subprocess.Popen([sys.executable, os.path.join(e2e.TREE, 'testing', 'peers', 'image-host', 'image_host.py'),
                             '--port-file', port_file])
    try:
        port = int(e2e.wait_for('the image host', lambda: e2e.read_text(port_file).strip()))
        with fault_proxy.FaultProxy(('127.0.0.1', port), http=True) as proxy:
            proxy.mode(mode)
            run = e2e.Run(launcher, library, res, root, server)
            e2e.wait_for('the content box', lambda: 'IDF_FORMCONTENTBOX' in run.channel.ask('ui dump'))
            reply = run.channel.ask('push "action=e;cid=pic-1;type=I;murl=http://127.0.0.1:%d/pages/p;'
                                    'surl=http://127.0.0.1:%d/jpeg/640x480;title=A picture;senderID=ann;'
                                    'senderName=Ann Lee;text="' % (proxy.port, proxy.port))
            assert reply == 'ok', reply
            e2e.wait_for('the picture in the box', lambda: '"All (1)"' in run.channel.ask('ui dump'))
            assert run.channel.ask('ui choose IDC_LISTCONTENS 0').startswith('ok')
            e2e.wait_for('the image viewer', lambda: 'IDF_FORMCONTENTVIEW_IMAGE' in run.channel.ask('ui dump'))
            within('the failure picture', lambda: 'Failed to download' in run.channel.ask('ui texts'),
                   0, 2 * 3 * 10 + MARGIN)
            assert 'Save image"#24834(disabled)' in run.channel.ask('ui dump')
            run.end()
    finally:
        host.kill()
        host.wait()
    return 'the silent host told within its bound'


def friends(root):
    """Ann, a friend who uses the service."""
    e2e.write(os.path.join(root, 'social.json'), json.dumps({
        'me': 'user-1', 'exposureLevel': 2, 'buddies': ['ann'], 'sentRequests': [], 'receivedRequests': [],
        'receivedResponses': [],
        'users': [{'id': i, 'app': True, 'basic': {'0': n}, 'emails': [i + '@example.com']}
                  for i, n in (('user-1', 'One'), ('ann', 'Ann Lee'))]}))


def find_friends(launcher, library, res, root, server, mode):
    friends(root)
    with fault_proxy.FaultProxy(('127.0.0.1', server.server_address[1]), http=True) as proxy:
        service_through(proxy, root, server)
        run = e2e.Run(launcher, library, res, root, server)
        e2e.wait_for('the tokenReq', lambda: e2e.requests(server, 'registry'))
        reply = run.channel.ask('pim contact add first=Fin last=Moss email=home:fin@example.com')
        assert reply.startswith('ok'), reply
        assert run.channel.ask('ui footer 1').startswith('ok')             # the friends tab
        e2e.wait_for('the friends', lambda: 'Ann Lee' in run.channel.ask('ui dump'))
        proxy.mode(mode)
        assert run.channel.ask('ui tap 50 93').startswith('ok')            # find friends
        within('the find friends failure', lambda: 'The network is slow. Try again later.' in
               e2e.ctl.decode(run.channel.ask('ui dump')), 30 - 3, 30 + MARGIN)
        assert proxy.stats()['requests'].get('hold', 0) >= 1, proxy.stats()
        run.end()
    return 'a held recommendation told within its bound'


def share(launcher, library, res, root, server, mode):
    friends(root)
    with fault_proxy.FaultProxy(('127.0.0.1', server.server_address[1]), http=True) as proxy:
        service_through(proxy, root, server)
        run = e2e.Run(launcher, library, res, root, server)
        e2e.wait_for('the tokenReq', lambda: e2e.requests(server, 'registry'))
        reply = run.channel.ask('push "action=e;cid=note-1;type=T;murl=https://example.com/n;surl=;title=A note;'
                                'senderID=ann;senderName=Ann Lee;text=Hello"')
        assert reply == 'ok', reply
        for command in ('ui choose IDC_LISTCONTENS 0', 'ui footer 0', 'ui choose IDC_LISTITEMS 0'):
            assert run.channel.ask(command).startswith('ok'), command
        e2e.wait_for('Ann to choose', lambda: 'Ann Lee' in run.channel.ask('ui dump'))
        assert run.channel.ask('ui tap 240 199').startswith('ok')     # Ann, the first row
        e2e.wait_for('the share to take taps', lambda: '"Share"#24832 ' in run.channel.ask('ui dump'))
        proxy.mode(mode)
        assert run.channel.ask('ui footer 0').startswith('ok')
        # The service may have it (the link reset after the request, or
        # held): told so, at once or within the bound. A link reset as it
        # opened is seen as a connection that failed when the reset came
        # before the request went out, else as a link that may have carried
        # it: either is told at once, and the service never had it.
        told = ['so the content may not have been shared'] + (['Sharing failed. Try again later.']
                                                               if mode == 'refuse' else [])
        low, high = (30 - 3, 30 + MARGIN) if mode == 'hold' else (0, MARGIN)
        within('the share failure', lambda: any(t in open_box(run) for t in told), low, high,
               lambda: open_box(run))
        if mode == 'refuse':
            assert not e2e.requests(server, 'share'), e2e.requests(server, 'share')
        run.channel.ask('ui answer OK')
        run.end()
    return 'the share told within its bound'


ROWS = {'notification': notification, 'download': download, 'picture': picture, 'share': share,
        'find_friends': find_friends}

if __name__ == '__main__':
    row, _, mode = sys.argv.pop(1).partition(':')
    mode = mode or 'hold'
    sys.exit(e2e.session('pelago waits, %s (%s)' % (row, mode),
                         lambda *args: ROWS[row](*args, mode)))

#!/usr/bin/python3
"""The waits a person watches, through the fault proxy holding the peer's
answer ("acted, never answered"), one row of the table a run:

  notification  the notification setting sent at start: two tries, then
                "The Ambrel service did not answer. Try again later." within
                2 x 15 s
  find_friends  find friends, its recommendation never answered: "The
                network is slow. Try again later." within 30 s
  download      two contents announced, the first fetch held: the other is
                fetched once the held one gave up (15 s), not after a minute,
                and the service's answer to it brings the first along at
                once; each stored with its alarm once, a third announced
                after them too
  share         a share the service took and never answered: "The Ambrel
                service did not answer, so the content may not have been
                shared." within 30 s
  picture       a picture whose host is silent: the image viewer shows
                "Failed to download" after three 10 s tries when the host
                took the request (hold), one when the link never opens
                (silent); the list's thumbnail and the viewer's picture
                share the download
  page          the URL viewer's page, its host silent (hold, silent): the
                failure picture within 30 s

Each row waits for what the screen says within a bound that lies between the
wait's own (with room for a loaded machine) and what the host would give it
otherwise (a minute without an answer, 30 s for a link to open), and checks
what the proxy saw by then: the tries it held, the links it was asked for.
How long the wait took is not asked.

A row runs with the answer held unless ROW names another mode of the proxy
(notification:refuse, share:refuse, share:reset, download:refuse,
download:reset, download:stall, ...): a link reset after the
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
from pelago_end_to_end import running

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


def within(what, check, high, shown=None):
    """Waits for check() at most `high` seconds. A wait that ends without it
    says what shown() gives then."""
    end = time.monotonic() + high
    while time.monotonic() < end:
        if check():
            return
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
        within('the notification failure', lambda: any(t in open_box(run) for t in told),
               2 * 15 + MARGIN if mode == 'hold' else MARGIN, lambda: open_box(run))
        if mode == 'hold':
            # Told once both tries were held.
            assert proxy.stats()['requests'].get('hold') == 2, proxy.stats()
        assert not [l for l in e2e.ctl.decode(run.channel.ask('ui texts unreadable')).splitlines()[1:] if l.strip()]
        run.channel.ask('ui answer OK')
        run.end()
    return 'told within the bound of two tries'


def alarms_of(root, title):
    """How often the alarm with this title was shown."""
    return e2e.read_text(os.path.join(root, 'notifications.jsonl')).count('"%s"' % title)


def download(launcher, library, res, root, server, mode):
    with fault_proxy.FaultProxy(('127.0.0.1', server.server_address[1]), http=True) as proxy:
        service_through(proxy, root, server)
        run = e2e.Run(launcher, library, res, root, server)
        e2e.wait_for('the tokenReq', lambda: e2e.requests(server, 'registry'))
        ids = ['srv%06d' % n for n in (1, 2, 3)]
        e2e.share_from_friend(server, 'user-1', 'Note 1')
        e2e.share_from_friend(server, 'user-1', 'Note 2')
        proxy.next(1, 'stall 20' if mode == 'stall' else mode)   # the first fetch gets no answer
        replies = e2e.deliver(server, os.path.join(root, 'control.sock'), 'user-1')
        assert replies and all(r.startswith('ok') for r in replies), replies
        # Announced in the same second, either may be fetched first.
        fetched = lambda: [i for i in ids[:2] if e2e.stored(root, i)]  # noqa: E731
        within('the other content, fetched after the first fetch ended', fetched, 15 + MARGIN)
        counted = proxy.stats()['connections' if mode == 'refuse' else 'requests']
        assert counted.get(mode) == 1, proxy.stats()
        # The service answered that fetch: the one that got no answer goes
        # again at once, well before its 20-s back-off.
        within('the first content, fetched once the service answered', lambda: len(fetched()) == 2, 10)
        # The next content announced is fetched and stored once too.
        e2e.share_from_friend(server, 'user-1', 'Note 3')
        with server.state.lock:
            third = server.state.pushes[-1]['push']
        assert run.channel.ask('push %s' % e2e.cs.channel_quote(third)) == 'ok'
        e2e.wait_for('the third content', lambda: e2e.stored(root, ids[2]))
        for n in (1, 2, 3):
            e2e.wait_for('the alarm of Note %d' % n, lambda: alarms_of(root, 'Note %d' % n))
        run.end()
        shown = {n: alarms_of(root, 'Note %d' % n) for n in (1, 2, 3)}
        assert shown == {1: 1, 2: 1, 3: 1}, shown
    return 'a fetch without an answer held the next one for its bound only, and went again once the service answered'


def image_host(root):
    """The image and web host, started for one row; its port."""
    port_file = os.path.join(root, 'image-host.port')
    host = subprocess.Popen([sys.executable, os.path.join(e2e.TREE, 'testing', 'peers', 'image-host', 'image_host.py'),
                             '--port-file', port_file])
    running.append(host)
    return int(e2e.wait_for('the image host', lambda: e2e.read_text(port_file).strip()))


def before_the_host(port, mode):
    """The fault proxy in front of the host and the scheme to reach it by:
    held, it takes plain HTTP requests and drops their answers; silent, it
    is reached over HTTPS whose handshake never ends (a link that never
    opens)."""
    proxy = fault_proxy.FaultProxy(('127.0.0.1', port), http=mode != 'silent')
    proxy.start()
    proxy.mode(mode)
    return proxy, 'https' if mode == 'silent' else 'http'


def open_pushed(run, text, form):
    """Pushes a content, opens it from the content box, waits for its viewer."""
    e2e.wait_for('the content box', lambda: 'IDF_FORMCONTENTBOX' in run.channel.ask('ui dump'))
    reply = run.channel.ask('push %s' % e2e.cs.channel_quote(text))
    assert reply == 'ok', reply
    e2e.wait_for('the content in the box', lambda: '"All (1)"' in run.channel.ask('ui dump'))
    assert run.channel.ask('ui choose IDC_LISTCONTENS 0').startswith('ok')
    e2e.wait_for('the viewer', lambda: form in run.channel.ask('ui dump'))


def picture(launcher, library, res, root, server, mode):
    proxy, scheme = before_the_host(image_host(root), mode)
    with proxy:
        run = e2e.Run(launcher, library, res, root, server)
        address = '%s://127.0.0.1:%d' % (scheme, proxy.port)
        open_pushed(run, 'action=e;cid=pic-1;type=I;murl=%s/pages/p;surl=%s/jpeg/640x480;title=A picture;'
                         'senderID=ann;senderName=Ann Lee;text=' % (address, address), 'IDF_FORMCONTENTVIEW_IMAGE')
        # One download for the list's thumbnail and the viewer's picture
        # (begun as the list showed it): three tries when the host took the
        # request, one when the link never opened.
        tries = 3 if mode == 'hold' else 1
        # A link that never opens: within the host's 30 s for a link to open.
        within('the failure picture', lambda: 'Failed to download' in run.channel.ask('ui texts'),
               3 * 10 + MARGIN if mode == 'hold' else 10 + 15)
        assert 'Save image"#24834(disabled)' in run.channel.ask('ui dump')
        links = proxy.stats()['connections_total']
        assert links == tries, (links, proxy.stats())
        run.end()
    return 'the silent host told within its bound'


def page(launcher, library, res, root, server, mode):
    proxy, scheme = before_the_host(image_host(root), mode)
    with proxy:
        run = e2e.Run(launcher, library, res, root, server)
        open_pushed(run, 'action=e;cid=page-1;type=U;murl=%s://127.0.0.1:%d/pages/p;surl=;title=A page;'
                         'senderID=ann;senderName=Ann Lee;text=' % (scheme, proxy.port), 'IDF_FORMCONTENTVIEW_URL')
        within('the failed page', lambda: 'Failed to download' in run.channel.ask('ui texts'), 30 + MARGIN)
        assert not [l for l in e2e.ctl.decode(run.channel.ask('ui texts unreadable')).splitlines()[1:] if l.strip()]
        assert proxy.stats()['connections_total'] == 1, proxy.stats()
        run.end()
    return 'the page told within its bound'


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
               e2e.ctl.decode(run.channel.ask('ui dump')), 30 + MARGIN)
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
        within('the share failure', lambda: any(t in open_box(run) for t in told),
               30 + MARGIN if mode == 'hold' else MARGIN, lambda: open_box(run))
        if mode == 'hold':
            # Told while the service held the share it had once.
            assert len(e2e.requests(server, 'share')) == 1, e2e.requests(server, 'share')
        if mode == 'refuse':
            assert not e2e.requests(server, 'share'), e2e.requests(server, 'share')
        run.channel.ask('ui answer OK')
        run.end()
    return 'the share told within its bound'


ROWS = {'notification': notification, 'download': download, 'picture': picture, 'page': page, 'share': share,
        'find_friends': find_friends}

if __name__ == '__main__':
    row, _, mode = sys.argv.pop(1).partition(':')
    mode = mode or 'hold'
    sys.exit(e2e.session('pelago waits, %s (%s)' % (row, mode),
                         lambda *args: ROWS[row](*args, mode)))

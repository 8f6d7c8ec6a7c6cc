#!/usr/bin/python3
"""A content push the host answers "ok" is the application's: the launcher
is killed (SIGKILL) right after each acknowledged push, run after run on
one host root (one push a run, or three sent in one write), and after the
last start every acknowledged content is in the content store once (read
with sqlite3) and in the content box, and its alarm was shown once.

Then a thousand pushes wait unread with the host (as a full disk leaves
them): the launcher is killed while they are being stored, a part at a
time, and the next start stores the rest: each once, its alarm at most
once, nothing left unread.

pelago_push_kill.py LAUNCHER LIBRARY RES
"""

import json
import os
import signal
import sqlite3
import sys
import time

import pelago_end_to_end as e2e

cs = e2e.cs
ROUNDS = 8


def push_text(content_id):
    return ('action=e;cid=%s;type=T;murl=https://example.com/n;surl=;title=Note %s;senderID=ann;'
            'senderName=Ann Lee;text=Hello' % (content_id, content_id))


def replies(channel, count):
    data = b''
    while data.count(b'\n') < count:
        chunk = channel.sock.recv(4096)
        if not chunk:
            break
        data += chunk
    return data.decode('utf-8').split('\n')[:count]


def stored_ids(root):
    with sqlite3.connect('file:%s?mode=ro' % os.path.join(root, 'Home', 'ambrel_cnts.db3'), uri=True) as db:
        return [row[0] for row in db.execute('SELECT cntid FROM contents')]


def alarms(root):
    shown = []
    for line in e2e.read_text(os.path.join(root, 'notifications.jsonl')).splitlines():
        try:
            shown.append(json.dumps(json.loads(line)))
        except ValueError:
            continue
    return shown


def kill_after_pushes(launcher, library, res, root, server):
    acknowledged = []
    for round_ in range(ROUNDS):
        run = e2e.Run(launcher, library, res, root, server)
        # Pushes come once the content box shows (the store is open).
        e2e.wait_for('the content box', lambda: 'IDF_FORMCONTENTBOX' in run.channel.ask('ui dump'))
        ids = ['kill-%d-%d' % (round_, i) for i in range(3 if round_ % 3 == 2 else 1)]
        run.channel.sock.sendall(''.join('push "%s"\n' % push_text(i) for i in ids).encode('utf-8'))
        answers = replies(run.channel, len(ids))
        run.proc.send_signal(signal.SIGKILL)
        run.proc.wait()
        run.channel.sock.close()
        run.log.close()
        for content_id, answer in zip(ids, answers):
            if answer == 'ok':
                acknowledged.append(content_id)
            else:
                print('not acknowledged: %s: %r' % (content_id, answer))
    run = e2e.Run(launcher, library, res, root, server)
    # The box lists each acknowledged content, once.
    e2e.wait_for('the content box of the last start', lambda: '"All (%d)"' % len(acknowledged)
                 in run.channel.ask('ui dump'))
    held = stored_ids(root)
    shown = alarms(root)
    run.end()
    assert len(acknowledged) >= ROUNDS, 'too few pushes acknowledged: %r' % acknowledged
    for content_id in acknowledged:
        assert held.count(content_id) == 1, '%s stored %d times: %r' % (content_id, held.count(content_id), held)
        count = sum(1 for line in shown if '"Note %s"' % content_id in line)
        assert count == 1, 'the alarm of %s shown %d times: %r' % (content_id, count, shown)
    return '%d acknowledged pushes, each stored and alarmed once after %d kills' % (len(acknowledged), ROUNDS)


UNREAD = 1000


def spool(root, ids):
    """Pushes the host keeps unread for the application, oldest first."""
    folder = os.path.join(root, 'Messaging', 'Push', 'Unread')
    os.makedirs(folder, exist_ok=True)
    for n, content_id in enumerate(ids):
        with open(os.path.join(folder, 'push-%013d-%06d.txt' % (1767225600000 + n, n)), 'w', encoding='utf-8') as f:
            f.write('638000000000000000\n' + push_text(content_id))


def box_count(run):
    """The content box's count of all contents, or None while not shown."""
    dump = e2e.ctl.decode(run.channel.ask('ui dump'))
    if 'IDF_FORMCONTENTBOX' not in dump or '"All (' not in dump:
        return None
    return int(dump.split('"All (', 1)[1].split(')', 1)[0])


def kill_while_storing_unread(launcher, library, res, root, server):
    before = len(stored_ids(root))
    ids = ['unread-%d' % n for n in range(UNREAD)]
    spool(root, ids)
    run = e2e.Run(launcher, library, res, root, server)
    # Killed as soon as the box shows a part stored (the rest, likely, not).
    seen = None
    end = time.monotonic() + e2e.DEADLINE
    while (seen is None or seen <= before) and time.monotonic() < end:
        seen = box_count(run)
    assert seen is not None and seen > before, 'nothing of the unread pushes stored: %r' % seen
    run.proc.send_signal(signal.SIGKILL)
    run.proc.wait()
    run.channel.sock.close()
    run.log.close()
    run = e2e.Run(launcher, library, res, root, server)
    e2e.wait_for('the rest stored', lambda: box_count(run) == before + UNREAD)
    held = stored_ids(root)
    run.end()
    shown = alarms(root)
    for content_id in ids:
        assert held.count(content_id) == 1, '%s stored %d times' % (content_id, held.count(content_id))
        count = sum(1 for line in shown if '"Note %s"' % content_id in line)
        assert count <= 1, 'the alarm of %s shown %d times' % (content_id, count)
    left = os.listdir(os.path.join(root, 'Messaging', 'Push', 'Unread'))
    assert not left, '%d pushes left unread' % len(left)
    return 'killed after %d of %d unread pushes were stored, the rest stored at the next start, each once' % (
        seen - before, UNREAD)


def both(*args):
    return '%s; %s' % (kill_after_pushes(*args), kill_while_storing_unread(*args))


if __name__ == '__main__':
    sys.exit(e2e.session('pelago push kill', both))

#!/usr/bin/python3
"""A content push the host answers "ok" is the application's: the launcher
is killed (SIGKILL) right after each acknowledged push, run after run on
one host root (one push a run, or three sent in one write), and after the
last start every acknowledged content is in the content store once (read
with sqlite3) and in the content box, and its alarm was shown once.

pelago_push_kill.py LAUNCHER LIBRARY RES
"""

import json
import os
import signal
import sqlite3
import sys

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


if __name__ == '__main__':
    sys.exit(e2e.session('pelago push kill', kill_after_pushes))

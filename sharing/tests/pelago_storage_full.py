#!/usr/bin/python3
"""A full disk, as a file-size limit of 12 KB the application starts under.

The first start: the disk refuses the stores' tables; the content box says
that storage is full, readable; the contents pushed then are told with the
same message and left unread with the host ("ok unread"); the stores hold
no tables at all (sqlite3 from outside), never some of them. The next
start, with space back, makes both stores whole and takes the pushes left
unread: each content stored once (sqlite3) with its alarm once.

A third start under the limit again, the stores now larger than it: a
content pushed is left unread; the limit lifted while the application runs
(prlimit), the clock finds room and takes it; under the limit once more,
the next one is left unread, and once the limit is lifted the next push
stored brings it along, each once with its alarm once. A fourth start
doubles nothing.

pelago_storage_full.py LAUNCHER LIBRARY RES
"""

import os
import resource
import sqlite3
import sys

import pelago_end_to_end as e2e

cs = e2e.cs
LIMIT = 12 * 1024
FULL = 'Not enough storage.'
TABLES = {'ambrel_cnts.db3': {'categories', 'contents', 'rawcontents'},
          'ambrel_buddies.db3': {'buddies', 'qel_members', 'facebook_buddies'}}


def push(run, content_id, answer='ok'):
    reply = run.channel.ask('push "action=e;cid=%s;type=T;murl=https://example.com/n;surl=;title=Note %s;'
                            'senderID=ann;senderName=Ann Lee;text=Hello"' % (content_id, content_id))
    assert reply == answer, (content_id, reply)


def tables(root, name):
    path = os.path.join(root, 'Home', name)
    if not os.path.exists(path):
        return set()
    with sqlite3.connect('file:%s?mode=ro' % path, uri=True) as db:
        return {row[0] for row in db.execute("SELECT name FROM sqlite_master WHERE type='table'")}


def stored_ids(root):
    with sqlite3.connect('file:%s?mode=ro' % os.path.join(root, 'Home', 'ambrel_cnts.db3'), uri=True) as db:
        return [row[0] for row in db.execute('SELECT cntid FROM contents')]


def alarms(root, content_id):
    return e2e.read_text(os.path.join(root, 'notifications.jsonl')).count('"Note %s"' % content_id)


def each_once(root, ids):
    """Each content stored once and alarmed once, read from outside."""
    held = stored_ids(root)
    for content_id in ids:
        assert held.count(content_id) == 1, '%s stored %d times: %r' % (content_id, held.count(content_id), held)
        assert alarms(root, content_id) == 1, 'the alarm of %s shown %d times' % (content_id, alarms(root, content_id))


def unreadable(run):
    lines = e2e.ctl.decode(run.channel.ask('ui texts unreadable')).splitlines()[1:]
    return [line for line in lines if line.strip()]


def limited_run(launcher, library, res, root, server):
    """A run whose files may grow to LIMIT bytes at most (the limit is
    inherited from this process for the moment of the start)."""
    soft, hard = resource.getrlimit(resource.RLIMIT_FSIZE)
    resource.setrlimit(resource.RLIMIT_FSIZE, (LIMIT, hard))
    try:
        return e2e.Run(launcher, library, res, root, server)
    finally:
        resource.setrlimit(resource.RLIMIT_FSIZE, (soft, hard))


def box_text(run):
    dump = e2e.ctl.decode(run.channel.ask('ui dump'))
    return dump.split('MessageBox ', 1)[1] if 'MessageBox ' in dump else ''


def refused_pushes(run, ids):
    """Pushes on the full disk: each left unread, the storage told."""
    for content_id in ids:
        push(run, content_id, 'ok unread')
    e2e.wait_for('the box telling the refused content', lambda: FULL in box_text(run))
    assert not unreadable(run), unreadable(run)
    assert run.channel.ask('ui answer OK').startswith('ok')


def full_then_space(launcher, library, res, root, server):
    run = limited_run(launcher, library, res, root, server)
    e2e.wait_for('the content box telling the full storage', lambda: FULL in run.channel.ask('ui dump'))
    assert not unreadable(run), unreadable(run)
    # Its second line starts with its first word.
    assert '"Delete some items from the phone and try again."' in run.channel.ask('ui dump')
    first = ['refused-%d' % n for n in (1, 2, 3)]
    refused_pushes(run, first)
    run.end()
    for name in TABLES:
        assert not tables(root, name), 'the limit let %s be made: %r' % (name, tables(root, name))

    # Space back: the stores are made and the pushes left unread taken.
    run = e2e.Run(launcher, library, res, root, server)
    e2e.wait_for('the content box', lambda: 'IDF_FORMCONTENTBOX' in run.channel.ask('ui dump'))
    for name, whole in TABLES.items():
        assert tables(root, name) >= whole, (name, tables(root, name))
    e2e.wait_for('the contents left unread, listed', lambda: '"All (3)"' in run.channel.ask('ui dump'))
    assert FULL not in run.channel.ask('ui dump')
    push(run, 'kept-1')
    e2e.wait_for('the content stored and listed', lambda: '"All (4)"' in run.channel.ask('ui dump'))
    run.end()
    each_once(root, first + ['kept-1'])

    # Full again while running, then space back in the same run: found by
    # the clock, then brought along by the next content stored.
    run = limited_run(launcher, library, res, root, server)
    e2e.wait_for('the content box', lambda: 'IDF_FORMCONTENTBOX' in run.channel.ask('ui dump'))
    later = ['refused-%d' % n for n in (4, 5)]
    space = resource.getrlimit(resource.RLIMIT_FSIZE)
    refused_pushes(run, later[:1])
    resource.prlimit(run.proc.pid, resource.RLIMIT_FSIZE, space)
    e2e.wait_for('the content left unread, taken once the clock found room',
                 lambda: '"All (5)"' in run.channel.ask('ui dump'))
    resource.prlimit(run.proc.pid, resource.RLIMIT_FSIZE, (LIMIT, space[1]))
    refused_pushes(run, later[1:])
    resource.prlimit(run.proc.pid, resource.RLIMIT_FSIZE, space)
    push(run, 'kept-2')
    e2e.wait_for('the content left unread, brought along by the next one stored',
                 lambda: '"All (7)"' in run.channel.ask('ui dump'))
    for content_id in later:
        e2e.wait_for('the alarm of %s' % content_id, lambda: alarms(root, content_id))
    run.end()

    run = e2e.Run(launcher, library, res, root, server)
    e2e.wait_for('the content box', lambda: '"All (7)"' in run.channel.ask('ui dump'))
    run.end()
    each_once(root, first + later + ['kept-1', 'kept-2'])
    return 'told under the limit, nothing half-made, every push left unread stored once with its alarm once'


if __name__ == '__main__':
    sys.exit(e2e.session('pelago storage full', full_then_space))

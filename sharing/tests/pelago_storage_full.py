#!/usr/bin/python3
"""The first start under a file-size limit of 12 KB (the disk refuses the
stores' tables): the content box says that storage is full, readable, a
content pushed then is answered with the same message, and the stores hold
no tables at all (sqlite3 from outside), never some of them. The next start
with space back makes both stores whole, and the content pushed then is
stored and listed.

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


def push(run, content_id):
    reply = run.channel.ask('push "action=e;cid=%s;type=T;murl=https://example.com/n;surl=;title=Note %s;'
                            'senderID=ann;senderName=Ann Lee;text=Hello"' % (content_id, content_id))
    assert reply == 'ok', reply


def tables(root, name):
    path = os.path.join(root, 'Home', name)
    if not os.path.exists(path):
        return set()
    with sqlite3.connect('file:%s?mode=ro' % path, uri=True) as db:
        return {row[0] for row in db.execute("SELECT name FROM sqlite_master WHERE type='table'")}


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


def full_then_space(launcher, library, res, root, server):
    run = limited_run(launcher, library, res, root, server)
    e2e.wait_for('the content box telling the full storage', lambda: FULL in run.channel.ask('ui dump'))
    assert not unreadable(run), unreadable(run)
    push(run, 'refused-1')
    e2e.wait_for('the box telling the refused content', lambda: 'MessageBox ' in run.channel.ask('ui dump') and
                 FULL in e2e.ctl.decode(run.channel.ask('ui dump')).split('MessageBox ', 1)[1])
    assert not unreadable(run), unreadable(run)
    assert run.channel.ask('ui answer OK').startswith('ok')
    run.end()
    for name in TABLES:
        assert not tables(root, name), 'the limit let %s be made: %r' % (name, tables(root, name))

    run = e2e.Run(launcher, library, res, root, server)
    e2e.wait_for('the content box', lambda: 'IDF_FORMCONTENTBOX' in run.channel.ask('ui dump'))
    for name, whole in TABLES.items():
        assert tables(root, name) >= whole, (name, tables(root, name))
    assert FULL not in run.channel.ask('ui dump')
    push(run, 'kept-1')
    e2e.wait_for('the content stored and listed', lambda: '"All (1)"' in run.channel.ask('ui dump'))
    assert e2e.stored(root, 'kept-1') is not None
    run.end()
    return 'told under the limit, nothing half-made, whole again with space back'


if __name__ == '__main__':
    sys.exit(e2e.session('pelago storage full', full_then_space))

#!/usr/bin/python3
"""A full disk, as a file-size limit of 12 KB the application starts under,
or (--full-disk BUILD) as a really full disk: the host root's Home folder
full (writes there fail with ENOSPC, free space reads 0), filled and
emptied while the application runs (testing/support/python/full_disk.py,
the interposer of the build folder BUILD).

The first start: the disk refuses the stores' tables; the content box says
that storage is full, readable; the contents pushed then are told with the
same message and left unread with the host ("ok unread"); the stores hold
no tables at all (sqlite3 from outside), never some of them. The next
start, with space back, makes both stores whole and takes the pushes left
unread: each content stored once (sqlite3) with its alarm once.

A third start under the limit again, the stores now larger than it (or
on the full disk again): a content pushed is left unread; the limit lifted
(or the disk emptied) while the application runs, the clock finds room and
takes it; full once more, the next one is left unread, and once there is
room the next push stored brings it along, each once with its alarm once.
A fourth start doubles nothing.

pelago_storage_full.py LAUNCHER LIBRARY RES [--full-disk BUILD]
"""

import os
import resource
import sqlite3
import sys

import pelago_end_to_end as e2e

sys.path.insert(0, os.path.join(e2e.TREE, 'testing', 'support', 'python'))
import full_disk  # noqa: E402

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


class FileSizeLimit:
    """The storage full as a file-size limit of LIMIT bytes: a run started
    under it (inherited from this process for the moment of the start),
    lifted and put back while it runs (prlimit)."""

    name = 'a file-size limit'

    def __init__(self, root):
        pass

    def full_run(self, launcher, library, res, root, server):
        soft, hard = resource.getrlimit(resource.RLIMIT_FSIZE)
        resource.setrlimit(resource.RLIMIT_FSIZE, (LIMIT, hard))
        try:
            return e2e.Run(launcher, library, res, root, server)
        finally:
            resource.setrlimit(resource.RLIMIT_FSIZE, (soft, hard))

    def room(self, run):
        """Room for the run (none: for the runs started from now on)."""
        if run:
            resource.prlimit(run.proc.pid, resource.RLIMIT_FSIZE, resource.getrlimit(resource.RLIMIT_FSIZE))

    def full(self, run):
        resource.prlimit(run.proc.pid, resource.RLIMIT_FSIZE, (LIMIT, resource.getrlimit(resource.RLIMIT_FSIZE)[1]))

    def end(self):
        pass


class FullDisk:
    """The storage full as a really full disk: the root's Home folder,
    watched in every run (its environment), full from the start of a run
    or while it runs."""

    name = 'a really full disk'

    def __init__(self, root, build):
        self.disk = full_disk.FullDisk(os.path.join(root, 'Home'), build)
        self.saved = {key: os.environ.get(key) for key in ('LD_PRELOAD', 'QEL_FULL_DISK')}
        os.environ.update({key: value for key, value in self.disk.env().items() if key in self.saved})

    def full_run(self, launcher, library, res, root, server):
        self.disk.fill()
        return e2e.Run(launcher, library, res, root, server)

    def room(self, run):
        self.disk.empty()

    def full(self, run):
        self.disk.fill()

    def end(self):
        self.disk.empty()
        for key, value in self.saved.items():
            if value is None:
                os.environ.pop(key, None)
            else:
                os.environ[key] = value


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
    storage = STORAGE(root)
    try:
        return full_then_space_on(storage, launcher, library, res, root, server)
    finally:
        storage.end()


def full_then_space_on(storage, launcher, library, res, root, server):
    run = storage.full_run(launcher, library, res, root, server)
    e2e.wait_for('the content box telling the full storage', lambda: FULL in run.channel.ask('ui dump'))
    assert not unreadable(run), unreadable(run)
    # Its second line starts with its first word.
    assert '"Delete some items from the phone and try again."' in run.channel.ask('ui dump')
    first = ['refused-%d' % n for n in (1, 2, 3)]
    refused_pushes(run, first)
    run.end()
    for name in TABLES:
        assert not tables(root, name), '%s let %s be made: %r' % (storage.name, name, tables(root, name))

    # Space back: the stores are made and the pushes left unread taken.
    storage.room(None)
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
    run = storage.full_run(launcher, library, res, root, server)
    e2e.wait_for('the content box', lambda: 'IDF_FORMCONTENTBOX' in run.channel.ask('ui dump'))
    later = ['refused-%d' % n for n in (4, 5)]
    refused_pushes(run, later[:1])
    storage.room(run)
    e2e.wait_for('the content left unread, taken once the clock found room',
                 lambda: '"All (5)"' in run.channel.ask('ui dump'))
    storage.full(run)
    refused_pushes(run, later[1:])
    storage.room(run)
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
    return ('told on %s, nothing half-made, every push left unread stored once with its alarm once'
            % storage.name)


STORAGE = FileSizeLimit

if __name__ == '__main__':
    if '--full-disk' in sys.argv:
        at = sys.argv.index('--full-disk')
        build = sys.argv[at + 1]
        del sys.argv[at:at + 2]
        STORAGE = lambda root: FullDisk(root, build)  # noqa: E731
    sys.exit(e2e.session('pelago storage full', full_then_space))

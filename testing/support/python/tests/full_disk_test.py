#!/usr/bin/python3
"""full_disk.FullDisk from a script: one child process, started with its
env(), meets the folder full and emptied again while it runs (a file's
write and sync, an open sqlite3 database's transaction, free space), a
file outside the folder is not affected, and the script itself is not.

full_disk_test.py BUILD
"""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import full_disk  # noqa: E402

# The child: one line a command, one line an answer ("ok" or the error).
CHILD = r"""
import os, shutil, sqlite3, sys
folder, outside = sys.argv[1], sys.argv[2]
db = sqlite3.connect(os.path.join(folder, 'kept.db'), isolation_level=None)
db.execute('PRAGMA journal_mode=wal')
db.execute('CREATE TABLE IF NOT EXISTS t (v)')

def write(path):
    with open(path, 'ab') as f:
        f.write(b'x' * 5000)
        f.flush()
        os.fsync(f.fileno())

def run(command):
    if command == 'write':
        write(os.path.join(folder, 'file'))
    elif command == 'outside':
        write(outside)
    elif command == 'insert':
        db.execute('INSERT INTO t SELECT hex(randomblob(400)) FROM (SELECT 1 UNION ALL SELECT 2)')
    elif command == 'rows':
        return str(db.execute('SELECT count(*) FROM t').fetchone()[0])
    elif command == 'free':
        return 'free' if shutil.disk_usage(folder).free > 0 else 'none'
    return 'ok'

for line in sys.stdin:
    try:
        answer = run(line.strip())
    except (OSError, sqlite3.Error) as e:
        answer = type(e).__name__ + ': ' + str(e)
    print(answer, flush=True)
"""

STEPS = [
    # (fill: None empty, else the room; command; the answer)
    (None, 'write', 'ok'),
    (None, 'insert', 'ok'),
    (None, 'free', 'free'),
    (0, 'write', 'OSError: [Errno 28] No space left on device'),
    (0, 'insert', 'OperationalError: database or disk is full'),
    (0, 'rows', '2'),
    (0, 'free', 'none'),
    (0, 'outside', 'ok'),
    (None, 'write', 'ok'),
    (None, 'insert', 'ok'),
    (None, 'rows', '4'),
    (2000, 'write', 'OSError: [Errno 28] No space left on device'),
    (None, 'write', 'ok'),
]


def main():
    build = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        disk = full_disk.FullDisk(os.path.join(tmp, 'full'), build)
        child = subprocess.Popen([sys.executable, '-c', CHILD, disk.folder, os.path.join(tmp, 'outside')],
                                 env=disk.env(), stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        try:
            for room, command, expected in STEPS:
                if room is None:
                    disk.empty()
                else:
                    disk.fill(room)
                child.stdin.write(command + '\n')
                child.stdin.flush()
                answer = child.stdout.readline().strip()
                if answer != expected:
                    failures.append('%s with %s: %r, expected %r' % (
                        command, 'room' if room is None else '%d bytes free' % room, answer, expected))
            disk.fill()
            with open(os.path.join(disk.folder, 'by the script'), 'w') as f:
                f.write('the script itself is not affected')
        finally:
            disk.empty()
            child.stdin.close()
            child.wait(timeout=30)
        if os.path.getsize(os.path.join(disk.folder, 'file')) != 3 * 5000 + 2000:
            failures.append('the file holds %d bytes' % os.path.getsize(os.path.join(disk.folder, 'file')))
    for failure in failures:
        print('FAILED: ' + failure, file=sys.stderr)
    print('session %s' % ('failed' if failures else 'passed'))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())

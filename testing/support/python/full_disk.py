"""A really full disk for a folder, for scripted sessions: every process
started with env() meets the folder as a phone's full flash while it is
full (writes, extensions and syncs of its files fail with ENOSPC, free
space there reads 0), and the script fills and empties it while they run.
The interposer is testing/support/full-disk/full_disk.c, built into
<build>/testing (testing/README.md, "A really full disk").

    sys.path.insert(0, os.path.join(TREE, 'testing', 'support', 'python'))
    import full_disk
    disk = full_disk.FullDisk(os.path.join(root, 'Home'), build)
    app = subprocess.Popen([...], env=disk.env())
    disk.fill()          # or fill(300): 300 bytes free, then none
    ...
    disk.empty()

The python process itself is not affected: only the processes given env().
"""

import os

LIBRARY = 'libqel_full_disk_interposer.so'


def library(build):
    """The interposer in a build folder."""
    path = os.path.join(os.path.abspath(build), 'testing', LIBRARY)
    if not os.path.exists(path):
        raise FileNotFoundError('no %s in %s (build the target qel_full_disk_interposer)' % (LIBRARY, build))
    return path


def _joined(value, item):
    """A ':' list with item put before what it holds (once)."""
    parts = [p for p in (value or '').split(':') if p]
    return ':'.join(parts if item in parts else [item] + parts)


class FullDisk:
    """The folder (made when missing) watched for the processes given
    env(); not full until fill()."""

    def __init__(self, folder, build):
        os.makedirs(folder, exist_ok=True)
        self.folder = os.path.realpath(folder)
        self.library = library(build)
        self.switch = self.folder + '.full-disk'
        self.empty()

    def env(self, base=None):
        """base (os.environ when None) with the interposer preloaded and
        the folder watched."""
        env = dict(os.environ if base is None else base)
        env['LD_PRELOAD'] = _joined(env.get('LD_PRELOAD'), self.library)
        env['QEL_FULL_DISK'] = _joined(env.get('QEL_FULL_DISK'), self.folder)
        return env

    def fill(self, room=0):
        """Full from now on: room bytes may still be written, by every
        process together, then none."""
        aside = '%s.%d' % (self.switch, os.getpid())
        with open(aside, 'w') as f:
            f.write(str(int(room)))
        os.replace(aside, self.switch)

    def empty(self):
        """Room again, at once for every process."""
        try:
            os.unlink(self.switch)
        except FileNotFoundError:
            pass

    def room(self):
        """The bytes still free while full, None when it is not full."""
        try:
            with open(self.switch) as f:
                text = f.read().strip()
        except FileNotFoundError:
            return None
        return int(text) if text.isdigit() else 0

    def is_full(self):
        return self.room() is not None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.empty()
        return False

#!/usr/bin/python3
"""The sync engine's log filter under tools/syncengine-demo: reads the
engine's output to its end and writes it whole to LOG, and its warnings and
errors (and a sanitizer's report) to the terminal too. A log the storage
refuses (a full disk, a file-size limit) loses lines, never the engine's
output: the filter keeps reading, says once on the terminal that the lines
are lost, tries the file again at most once a second, and once it takes
lines again says so and how many were lost (a line in the log marks the
gap). A terminal that went away is not written to any more; the log still
is. Ctrl-C is for the demo, which stops the engine: the filter reads on to
the engine's last line.

syncengine_log.py LOG
"""

import errno
import os
import re
import signal
import sys
import time

TOLD = re.compile(rb"^[0-9-]+ [0-9:]+ (WARNING|ERROR|FATAL) |^==[0-9]+==|^(SUMMARY|ERROR): ")
RETRY_SECONDS = 1.0
PREFIX = "tools/syncengine-demo: "


class Terminal:
    """Standard error, dropped for good once it cannot be written."""

    def __init__(self):
        self.out = sys.stderr.buffer

    def write(self, data):
        if self.out is None:
            return
        try:
            self.out.write(data)
            self.out.flush()
        except OSError:
            self.out = None

    def say(self, text):
        self.write((PREFIX + text + "\n").encode())


class Log:
    """The log file, appended to line by line; lines it refuses are counted."""

    def __init__(self, path, terminal):
        self.path, self.terminal = path, terminal
        self.file, self.lost, self.next_try = None, 0, 0.0
        self.fresh = True   # a run's log starts empty

    def _open(self):
        if self.file is None:
            flags = os.O_WRONLY | os.O_CREAT | (os.O_TRUNC if self.fresh else os.O_APPEND)
            self.file = open(os.open(self.path, flags, 0o600), "ab", buffering=0)
            self.fresh = False

    def _drop(self, error):
        if self.lost == 0:
            self.terminal.say("the engine's log %s cannot be written (%s): its lines are lost until it can; "
                              "its warnings and errors still show here" % (self.path, error.strerror or error))
        try:
            if self.file is not None:
                self.file.close()
        except OSError:
            pass
        self.file = None
        self.next_try = time.monotonic() + RETRY_SECONDS

    def _write_all(self, data):
        while data:
            written = self.file.write(data)
            if not written:
                raise OSError(errno.ENOSPC, os.strerror(errno.ENOSPC))
            data = data[written:]

    def write(self, line):
        if self.lost and time.monotonic() < self.next_try:
            self.lost += 1
            return
        try:
            self._open()
            gap = b"[tools/syncengine-demo: %d lines of the engine's log lost here: it could not be written]\n" % \
                self.lost if self.lost else b""
            self._write_all(gap + line)
            if self.lost:
                self.terminal.say("the engine's log %s is written again (%d lines were lost)" % (self.path, self.lost))
                self.lost = 0
        except OSError as error:
            self._drop(error)
            self.lost += 1


def main():
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    terminal = Terminal()
    log = Log(sys.argv[1], terminal)
    for line in sys.stdin.buffer:
        log.write(line)
        if TOLD.search(line):
            terminal.write(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())

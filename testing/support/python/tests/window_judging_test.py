#!/usr/bin/python3
"""A script that imports control_session fails at its end for an unreadable
window text the applications it started wrote (QEL_JUDGE_WINDOWS) and its
deliverable's list does not name, naming the line to list; a listed one, a
readable one and none at all let it end as it would."""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SUPPORT = os.path.dirname(HERE)
LISTED = 'a popup\tcontrast 44,300,392,60 contrast=1.23 size=32 Popup/Label "Listed in portrait only"'
UNLISTED = 'a popup in landscape\tcontrast 204,140,392,60 contrast=1.23 size=32 Popup/Label "Listed in portrait only"'
READABLE = 'a popup\tok 44,300,392,60 contrast=19.77 size=32 Popup/Label "Delete the chat?"'

# The script a session would be: it imports control_session, stands in for
# its applications by writing their lines, and ends with the code given.
SCRIPT = """
import os, sys
sys.path.insert(0, %r)
import control_session
control_session.judge_windows_of('testing/fixtures/platform/ui/window-judging')
lines = sys.argv[1:-1]
if lines:
    with open(os.environ['QEL_JUDGE_WINDOWS'], 'a') as f:
        f.write(''.join(line + '\\n' for line in lines))
sys.exit(int(sys.argv[-1]))
""" % SUPPORT


def run(lines, code=0):
    env = dict(os.environ)
    env.pop('QEL_JUDGE_WINDOWS', None)   # the script owns a file of its own
    with tempfile.TemporaryDirectory() as tmp:
        env['TMPDIR'] = tmp
        done = subprocess.run([sys.executable, '-c', SCRIPT] + lines + [str(code)], env=env,
                              capture_output=True, text=True, timeout=60)
        left = os.listdir(tmp)
    return done.returncode, done.stderr, left


def main():
    cases = [
        ('nothing written', [], 0, 0, None),
        ('a listed text', [LISTED], 0, 0, None),
        ('a readable text', [READABLE], 0, 0, None),
        ('a failing script stays failed', [LISTED], 3, 3, None),
        ('an unlisted text', [LISTED, UNLISTED, UNLISTED], 0, 1,
         'the line: a popup in landscape | contrast | Listed in portrait only'),
    ]
    failed = 0
    for name, lines, code, expected, says in cases:
        got, stderr, left = run(lines, code)
        problems = []
        if got != expected:
            problems.append('exit %d, not %d' % (got, expected))
        if says and (says not in stderr or stderr.count('a popup in landscape:') != 1):
            problems.append('its standard error does not name the line once: ' + stderr)
        if left:
            problems.append('the file of findings is left: %s' % left)
        if problems:
            failed += 1
            print('%s: %s' % (name, '; '.join(problems)), file=sys.stderr)
    print('%d of %d cases hold' % (len(cases) - failed, len(cases)))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())

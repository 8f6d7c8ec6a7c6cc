#!/usr/bin/python3
"""How often the store client makes the disk sync, counted from outside:
`tools/run store` started again in a root whose terms were accepted, traced
by strace (the launcher's process and its threads only, not the demo
store's), to the featured tab with the demo's products, and then a product
page with its comments. Each sync can cost tens of milliseconds on a
phone's flash: what the store reads once and throws away (its answers, the
pictures it fetches again when missing) goes in place without one, and
only what must survive a kill (the settings, the terms record) is synced.
Fails when the restart makes more than RESTART_MOST syncs or the product
page and its comments any, listing each with the file it synced.
Exit status 77 when strace cannot trace on this machine.

mirel_syncs.py BUILD
"""

import os
import re
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), 'testing', 'support', 'python'))
import disk_syncs  # noqa: E402
import mirel_demo_session as demo_session  # noqa: E402  (judges the windows it opens, too)

TRACED = ('execve', 'clone', 'clone3', 'fork', 'vfork') + disk_syncs.SYNCS
# The settings written once (the demo's hub makes the cached store address
# stale at every start of tools/run), and one to spare.
RESTART_MOST = 2
PAGE_MOST = 0


def launcher_syncs(trace):
    """The sync calls of the launcher's process (the pid that ran qel-launch
    and every thread or child it made), each a line of the trace with the
    file it synced (strace -y)."""
    ours, syncs = set(), []
    call = re.compile(r'^(\d+)\s+(?:<\.\.\. )?(\w+)(?:\(| resumed>)(.*)$')
    try:
        with open(trace, encoding='utf-8', errors='replace') as f:
            lines = f.readlines()
    except FileNotFoundError:
        return syncs
    for line in lines:
        m = call.match(line)
        if not m:
            continue
        pid, name, rest = int(m.group(1)), m.group(2), m.group(3)
        if name == 'execve' and 'qel-launch' in rest.split(',', 1)[0]:
            ours.add(pid)
        elif pid in ours and name in ('clone', 'clone3', 'fork', 'vfork'):
            made = re.search(r'=\s*(\d+)\s*$', rest)
            if made:
                ours.add(int(made.group(1)))
        elif pid in ours and name in disk_syncs.SYNCS:
            syncs.append(line)
    return syncs


def settings(home):
    """The store's settings file as lines (none while it is being made)."""
    try:
        with open(os.path.join(home, 'store', 'Home', 'MirelConfig.ini'), encoding='utf-8') as f:
            return f.read().split('\n')
    except FileNotFoundError:
        return []


# What a first start stores once the store's answers have come, as
# "MirelC<key>=<value>" lines of the settings: the check-up's (the demo's
# social-network capability of 0, where the shipped settings have 7) and the
# featured tab's banner (its product).
ANSWERED = ('MirelC40=0', 'MirelC19=D-1')


def first_start(build):
    """A root whose terms were accepted, as after a user's first start that
    lasted until the store's check-up and the featured tab's banner were
    answered (ANSWERED), so that the restart writes only what a restart
    changes."""
    demo, home = demo_session.start_demo(build)
    try:
        s = demo_session.StoreSession(os.path.join(home, 'store'), home, demo_session.DEADLINE)
        s.wait_current('the terms', 'MirelDisclaimerForm')
        s.ok('ui footer 0')                                           # Accept
        s.wait_current('the featured tab', 'Paper Orchard')
        s.wait_for('the answers\' values in the settings', lambda: set(ANSWERED) <= set(settings(home)))
    finally:
        demo_session.stop_demo(demo)
    return home


def counted(build, home):
    """The restart's syncs to the featured tab, then those of a product page
    with its comments."""
    trace = os.path.join(home, 'syncs.trace')
    demo, _ = demo_session.start_demo(build, home, disk_syncs.strace(trace, TRACED))
    try:
        s = demo_session.StoreSession(os.path.join(home, 'store'), home, demo_session.DEADLINE)
        s.wait_current('the featured tab with the demo\'s products', 'Paper Orchard')
        restart = launcher_syncs(trace)
        s.ok('ui choose IDC_STORE_LIST "Paper Orchard"')
        s.wait_current('the product page', 'Grow a garden')
        s.ok('ui tap IDC_PRODUCT_COMMENTS')
        s.wait_current('the comments', 'Lovely to use every day.')
        page = launcher_syncs(trace)[len(restart):]
    finally:
        demo_session.stop_demo(demo)
    return [line.replace(home, 'HOME') for line in restart], [line.replace(home, 'HOME') for line in page]


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    if disk_syncs.cannot_trace('mirel_syncs'):
        return disk_syncs.NOT_MEASURED
    home = first_start(sys.argv[1])
    try:
        restart, page = counted(sys.argv[1], home)
    finally:
        shutil.rmtree(home, ignore_errors=True)
    failed = False
    for what, lines, most in (('a restart to the featured tab', restart, RESTART_MOST),
                              ('a product page with its comments', page, PAGE_MOST)):
        print('mirel_syncs: %s: %d syncs (at most %d)' % (what, len(lines), most))
        if len(lines) > most:
            sys.stdout.write(''.join('  ' + line for line in lines))
            failed = True
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())

#!/usr/bin/python3
"""A scripted session against the live demo that `tools/run sharing`
starts, over its control channel, each screen written as a PNG: the
first-launch screens when they show (profile OK, about Skip), the content
box with the six demo contents, the picture opened and shared (the share
popup, the friend chooser), the friends tab, the inbox with Dee's request
accepted, find friends, and the notification switch of the settings list.

pelago_demo_session.py [ROOT] [OUTDIR]

ROOT is the demo's host root (default ${QEL_HOME:-~/.qel}/sharing); the
PNGs go to OUTDIR (default ROOT/session-png). Start the demo first, e.g.
    tools/run sharing &        # or QEL_RUN_BUILD=build/dev tools/run sharing &
    sharing/tests/pelago_demo_session.py
The application keeps running afterwards.
"""

import os
import sys

TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
sys.path.insert(0, os.path.join(TREE, 'testing', 'support', 'python'))
from control_session import Session, wait_for as wait_until  # noqa: E402

DEADLINE = int(os.environ.get('PELAGO_DEADLINE', '120'))   # sanitizer builds are slow on a loaded machine


def wait_for(what, check):
    return wait_until(what, check, DEADLINE)


def main():
    home = os.environ.get('QEL_HOME') or os.path.join(os.path.expanduser('~'), '.qel')
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(home, 'sharing')
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, 'session-png')
    os.makedirs(out, exist_ok=True)
    s = Session(root, out, DEADLINE)
    try:
        # The first start leads through the profile and the about page.
        wait_for('a screen', lambda: 'current' in s.dump())
        if 'IDF_FORMMYACCOUNT' in s.last:
            s.shot('00-first-profile')
            s.ok('ui footer 0')                                  # OK
            s.wait('the about page', 'IDF_FORMABOUTAMBREL')
        if 'IDF_FORMABOUTAMBREL' in s.last:
            s.shot('00-first-about')
            s.ok('ui tap 430 751')                               # Skip, the footer's right button
        s.wait('the six demo contents', '"All (6)"')
        s.settled_shot('01-content-box')
        # The picture: the row whose viewer shows an image.
        for row in range(6):
            s.ok('ui choose IDC_LISTCONTENS %d' % row)
            wait_for('a viewer', lambda: 'IDF_FORMCONTENTBOX' not in s.dump() or 'current' not in s.last)
            if 'IDC_LBIMAGE' in s.last:
                break
            s.ok('ui footer back')
            s.wait('the content box', 'IDC_LISTCONTENS')
        else:
            raise AssertionError('no picture among the contents')
        s.settled_shot('02-image-viewer')
        s.ok('ui footer 0')                                      # share via
        s.wait('the share popup', 'IDC_LISTITEMS')
        s.shot('03-share-popup')
        s.ok('ui choose IDC_LISTITEMS 0')                        # to friends of the service
        s.wait('the friend chooser', 'Select friends')
        s.shot('04-share-with-friends')
        s.ok('ui footer 1')                                      # cancel: back to the viewer
        s.wait('the viewer again', 'IDC_LBIMAGE')
        s.ok('ui footer back')
        s.wait('the content box', 'IDC_LISTCONTENS')
        s.ok('ui footer 1')                                      # the friends tab
        s.wait('the friends', 'Ann Lee')
        s.shot('05-friends')
        s.ok('ui tap 425 93')                                    # the inbox button
        s.wait('the request', 'Dee Ward')
        s.shot('06-inbox')

        def tick():                                              # tick the request once its row takes taps
            if '(disabled)' in s.dump() and '"Accept"' in s.last:
                s.ok('ui tap 240 199')
                return False
            return '"Accept"' in s.last
        wait_for('the ticked request', tick)
        s.ok('ui footer 0')                                      # accept
        wait_for('the request answered', lambda: 'Dee Ward' not in s.dump() or '"Accept"' not in s.last)
        s.shot('07-inbox-answered')
        s.ok('ui footer back')
        s.wait('the friends tab again', 'Ann Lee')
        s.ok('ui tap 50 93')                                     # find friends
        s.wait('the find-friends screen', 'Find friends')
        s.shot('08-find-friends')
        s.ok('ui footer 1')                                      # cancel: back to the friends tab
        s.wait('the friends tab after find friends', 'Ann Lee')
        s.ok('ui footer 2')                                      # settings
        s.wait('the settings list', 'IDC_SCROLLPANEL_SETTINGS')
        s.shot('09-settings')
        before = s.dump()
        s.ok('ui tap 428 510')                                   # the notification switch
        wait_for('the switch to act', lambda: s.dump() != before)
        s.shot('10-settings-notification')
        print('pelago demo session: passed (%s)' % out)
        return 0
    except AssertionError as error:
        print('pelago demo session: %s' % error, file=sys.stderr)
        print(s.last, file=sys.stderr)
        return 1


if __name__ == '__main__':
    sys.exit(main())

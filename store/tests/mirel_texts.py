#!/usr/bin/python3
"""mirel_texts.py TREE

Every text id ("IDS_...") the store client's code names is in the package's
strings.ini: an id the file lacks is shown as a blank. Exit status 0 when
every one is there, 1 with the list of those missing.
"""

import glob
import os
import re
import sys

LITERAL_BREAK = re.compile(r'"\s*"')          # "IDS_A_" "B": one literal
TEXT_ID = re.compile(r'"(IDS_[A-Z0-9_]+)"')


def named_ids(tree):
    found = {}
    for path in sorted(glob.glob(os.path.join(tree, 'store', '**', '*.cpp'), recursive=True) +
                       glob.glob(os.path.join(tree, 'store', '**', '*.h'), recursive=True)):
        if os.sep + 'tests' + os.sep in path:
            continue
        with open(path, encoding='utf-8') as f:
            source = LITERAL_BREAK.sub('', f.read())
        for text_id in TEXT_ID.findall(source):
            found.setdefault(text_id, os.path.relpath(path, tree))
    return found


def known_ids(tree):
    with open(os.path.join(tree, 'store', 'res', 'strings.ini'), encoding='utf-8') as f:
        return {line.split('=', 1)[0].strip() for line in f if '=' in line and not line.startswith('#')}


def main(tree):
    named = named_ids(tree)
    known = known_ids(tree)
    missing = sorted(text_id for text_id in named if text_id not in known)
    for text_id in missing:
        print('mirel_texts: %s (named in %s) is not in store/res/strings.ini' % (text_id, named[text_id]))
    print('mirel_texts: %d text ids named, %d missing' % (len(named), len(missing)))
    return 1 if missing else 0


if __name__ == '__main__':
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))

#!/usr/bin/python3
"""The commands the READMEs show work when pasted into a shell at the top of
the tree: each command line of a fenced block (```sh, ```bash or a bare
fence; the "$ " lines of a ```console transcript), its line continuations
joined, parses with bash -n, and what it names exists: the script it runs
(executable), every deliverable, every option of the script it is given to
(tools/run's go to the host launcher), the control-channel commands and
control names of tools/ctl, the variables it sets, and every path in the
tree. Inline code spans name paths of the tree that exist, and a span that
runs a program of the tree is checked as a command.
Every deliverable has its `tools/run <name>` in the top README.

readme_commands.py SOURCE_ROOT
"""

import os
import re
import shlex
import subprocess
import sys

SHELL_FENCES = {'', 'sh', 'bash', 'shell'}
OPERATORS = {';', '&', '&&', '||', '|', '(', ')'}
REDIRECTS = {'<', '>', '>>'}
# A word of a synopsis: APP, [ARGS...], COMMAND..., FILE.
PLACEHOLDER = re.compile(r'^(\[?[A-Z][A-Z_]*(\.\.\.)?\]?(\.\.\.)?|\.\.\.)$')
ASSIGNMENT = re.compile(r'^([A-Za-z_][A-Za-z0-9_]*)=(.*)$', re.S)


class Tree:
    def __init__(self, root):
        self.root = root
        self.tops = {name for name in os.listdir(root)
                     if not name.startswith(('.', 'build')) and os.path.isdir(os.path.join(root, name))}
        self.deliverables = {}   # name -> the folder of its code
        with open(os.path.join(root, 'tools', 'deliverables'), encoding='utf-8') as listing:
            for line in listing:
                words = line.split()
                if len(words) >= 3 and not words[0].startswith('#'):
                    self.deliverables[words[0]] = words[2].split('/')[0]
        self.sources = {}
        for folder, dirs, files in os.walk(root):
            dirs[:] = [d for d in dirs if not d.startswith(('.', 'build'))]
            for name in files:
                if name.endswith(('.cpp', '.h', '.py', '.sh')) or folder == os.path.join(root, 'tools'):
                    path = os.path.join(folder, name)
                    if os.path.samefile(path, __file__):
                        continue   # its cases name what exists nowhere
                    try:
                        with open(path, encoding='utf-8') as f:
                            self.sources[os.path.relpath(path, root)] = f.read()
                    except (UnicodeDecodeError, OSError):
                        pass
        every = '\n'.join(self.sources.values())
        self.commands = set(re.findall(r'ControlChannel::Register\("([^"]+)"', every)) | {'help'}
        # The ui verbs: the names of the control channel's table of them.
        verbs = re.search(r'kVerbs\[\] = \{(.*?)\n\};', self.sources['platform/src/ui/UiDriver.cpp'], re.S)
        self.ui = set(re.findall(r'^\s*\{"([a-z]+)",', verbs.group(1), re.M))
        self.every = every

    def text(self, rel):
        return self.sources.get(rel) or open(os.path.join(self.root, rel), encoding='utf-8').read()

    def in_tree(self, word):
        """A relative path whose first folder is one of the tree's."""
        return not word.startswith(('/', '~', '$', '-')) and '/' in word and word.split('/')[0] in self.tops

    def exists(self, word):
        return os.path.exists(os.path.join(self.root, word.rstrip('/')))

    def mentions(self, folder, name):
        return any(rel.startswith(folder + '/') and name in text for rel, text in self.sources.items())


def readmes(root):
    found = []
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith(('.', 'build')))
        if 'README.md' in files:
            found.append(os.path.relpath(os.path.join(folder, 'README.md'), root))
    return sorted(found)


def fenced_commands(text):
    """(line number, command) for each command of the shell fences, line
    continuations joined."""
    out = []
    fence = None
    pending, start = '', 0
    for number, line in enumerate(text.split('\n'), 1):
        stripped = line.strip()
        if stripped.startswith('```'):
            fence = None if fence is not None else stripped[3:].strip().lower()
            pending = ''
            continue
        if fence is None:
            continue
        if fence == 'console':
            if pending:
                command = stripped
            elif stripped.startswith('$ '):
                command, start = stripped[2:], number
            else:
                continue
        elif fence in SHELL_FENCES:
            if not pending and (not stripped or stripped.startswith('#')):
                continue
            command = stripped
            if not pending:
                start = number
        else:
            continue
        if command.endswith('\\') and not command.endswith('\\\\'):
            pending += command[:-1] + ' '
            continue
        out.append((start, pending + command))
        pending = ''
    return out


def inline_spans(text):
    """(line number, span) for each inline code span outside fences (a span
    may go on over a line break)."""
    lines = text.split('\n')
    fence = False
    for i, line in enumerate(lines):
        if line.strip().startswith('```'):
            fence = not fence
            lines[i] = ''
        elif fence:
            lines[i] = ''
    prose = '\n'.join(lines)
    return [(prose.count('\n', 0, m.start()) + 1, ' '.join(m.group(1).split()))
            for m in re.finditer(r'`([^`]+)`', prose)]


def words_of(command):
    lexer = shlex.shlex(command, posix=True, punctuation_chars=';&|()<>')
    lexer.whitespace_split = True
    lexer.commenters = '#'
    return list(lexer)


def simple_commands(words):
    """The command's simple commands: the words between operators."""
    current = []
    for word in words:
        if word in OPERATORS:
            if current:
                yield current
            current = []
        else:
            current.append(word)
    if current:
        yield current


class Checker:
    def __init__(self, tree):
        self.tree = tree
        self.faults = []

    def fault(self, where, text):
        self.faults.append('%s: %s' % (where, text))

    def check_fenced(self, where, command):
        if command.startswith('$ '):
            self.fault(where, 'a prompt before the command (a transcript goes in a console fence): ' + command)
            return
        parsed = subprocess.run(['bash', '-n', '-c', command], capture_output=True, text=True)
        if parsed.returncode != 0:
            self.fault(where, 'does not parse: %s (%s)' % (command, parsed.stderr.strip()))
            return
        try:
            words = words_of(command)
        except ValueError as error:
            self.fault(where, 'cannot be split into words (%s): %s' % (error, command))
            return
        for simple in simple_commands(words):
            self.check_simple(where, simple)

    def check_simple(self, where, words):
        tree = self.tree
        while words and ASSIGNMENT.match(words[0]):
            name, value = ASSIGNMENT.match(words[0]).groups()
            if name not in tree.every:
                self.fault(where, 'the variable %s is read nowhere' % name)
            self.check_path(where, value)
            words = words[1:]
        # What a redirection names: its file, when it is the tree's.
        plain = []
        i = 0
        while i < len(words):
            if words[i] in REDIRECTS:
                if i + 1 < len(words):
                    self.check_path(where, words[i + 1])
                i += 2
                continue
            plain.append(words[i])
            i += 1
        if not plain or not tree.in_tree(plain[0]):
            for word in plain[1:]:
                self.check_path(where, word)
            return
        program, args = plain[0], plain[1:]
        if not tree.exists(program):
            self.fault(where, 'there is no %s' % program)
            return
        if not os.path.isfile(os.path.join(tree.root, program)):
            self.fault(where, '%s is not a program' % program)
            return
        if not os.access(os.path.join(tree.root, program), os.X_OK):
            self.fault(where, '%s is not executable' % program)
        for word in args:
            self.check_path(where, word)
        if program == 'tools/run':
            self.check_run(where, args)
        elif program == 'tools/ctl':
            self.check_ctl(where, args)
        else:
            self.check_options(where, args, [program])

    def check_path(self, where, word):
        if self.tree.in_tree(word) and not PLACEHOLDER.match(word) and not self.tree.exists(word):
            self.fault(where, 'there is no %s in the tree' % word)

    def check_options(self, where, args, programs):
        """Each --option is one that one of the programs reads."""
        texts = [self.tree.text(p) for p in programs]
        for word in args:
            if re.match(r'^--?[A-Za-z]', word):
                option = word.split('=', 1)[0]
                if not any(re.search(r'(?<![\w-])' + re.escape(option) + r'(?![\w-])', t) for t in texts):
                    self.fault(where, '%s knows no option %s' % (' or '.join(programs), option))

    def check_app(self, where, word):
        if word not in self.tree.deliverables and not PLACEHOLDER.match(word):
            self.fault(where, 'there is no deliverable %s' % word)
            return None
        return self.tree.deliverables.get(word)

    def check_run(self, where, args):
        if args and not args[0].startswith('-'):
            self.check_app(where, args[0])
            args = args[1:]
        # The rest goes to the host launcher after the library.
        self.check_options(where, args, ['tools/run', 'tools/launcher/Launcher.cpp'])

    def check_ctl(self, where, args):
        folder = None
        if args[:1] in (['--root'], ['--socket']):
            args = args[2:]
        elif args:
            self.check_options(where, args[:1], ['tools/ctl'])
            folder = self.check_app(where, args[0])
            args = args[1:]
        if not args or PLACEHOLDER.match(args[0]):
            return
        if args[0] not in self.tree.commands:
            self.fault(where, 'the control channel has no command %s' % args[0])
            return
        if args[0] == 'ui' and len(args) > 1 and args[1] not in self.tree.ui:
            self.fault(where, 'the control channel has no command ui %s' % args[1])
        for word in args[1:]:
            if folder and re.match(r'^IDC_[A-Z0-9_]+$', word) and not self.tree.mentions(folder, word):
                self.fault(where, '%s names no control %s' % (folder, word))

    def check_inline(self, where, span):
        """A span's paths of the tree exist; a span that runs a program of
        the tree is checked as a command, with "..." for what is left out."""
        words = span.split()
        for word in words:
            word = word.rstrip('.,;:)')
            if self.tree.in_tree(word) and not re.search(r'[<>*{}]|\.\.\.', word) and not self.tree.exists(word):
                self.fault(where, 'there is no %s in the tree' % word)
        program = next((w for w in words if not ASSIGNMENT.match(w)), '')
        if len(words) > 1 and self.tree.in_tree(program):
            self.check_fenced(where, span)


# The checker itself: each command with the fault it must find (None: none).
CASES = [
    ('tools/run store', None),
    ('QEL_RUN_BUILD=build/dev tools/run music', None),
    ('tools/run [APP] [ARGS...]', None),
    ('tools/ctl store ui choose IDC_STORE_LIST "Tide Clock"  # a comment', None),
    ('tools/ctl --root /tmp/r ui png /tmp/s.png', None),
    ("tools/ctl sharing push 'action=e;cid=x;title=One more'", None),
    ('testing/peers/ipc/syncengine_demo.py add-account eve secret --noc 1 --host 2', None),
    ('tools/run stor', 'no deliverable stor'),
    ('tools/run store --rot /tmp/r', 'no option --rot'),
    ('tools/ctl musik ui dump', 'no deliverable musik'),
    ('tools/ctl store ui tapp OK', 'no command ui tapp'),
    ('tools/ctl store uii dump', 'no command uii'),
    ('tools/ctl store ui tap IDC_NO_SUCH_BUTTON', 'no control IDC_NO_SUCH_BUTTON'),
    ('tools/ctl store ui type IDC_SEARCH "two words', 'does not parse'),
    ('QEL_NO_SUCH_SETTING=1 tools/run store', 'QEL_NO_SUCH_SETTING is read nowhere'),
    ('tools/nosuch store', 'no tools/nosuch'),
    ('music/tests/no_such_session.py --running ~/.qel/music', 'no music/tests/no_such_session.py'),
    ('testing/peers/ipc/syncengine_demo.py folders --prot 4006', 'no option --prot'),
    ('tools/ctl store ui png store/no/such/dir/s.png', 'no store/no/such/dir/s.png'),
    ('$ tools/run store', 'a prompt'),
    ('tools/launcher --root /tmp/r', 'tools/launcher is not a program'),
    ('tools/ctl APP ...', None),
]


def check_the_checker(tree):
    for command, expected in CASES:
        checker = Checker(tree)
        checker.check_fenced('case', command)
        found = '\n'.join(checker.faults)
        if (expected is None and found) or (expected is not None and expected not in found):
            print('the checker is wrong about %r: %s' % (command, found or 'no fault'))
            return False
    return True


def main():
    root = os.path.abspath(sys.argv[1])
    tree = Tree(root)
    if not check_the_checker(tree):
        return 1
    checker = Checker(tree)
    checked = 0
    for readme in readmes(root):
        with open(os.path.join(root, readme), encoding='utf-8') as f:
            text = f.read()
        for number, command in fenced_commands(text):
            checker.check_fenced('%s:%d' % (readme, number), command)
            checked += 1
        for number, span in inline_spans(text):
            checker.check_inline('%s:%d' % (readme, number), span)
    with open(os.path.join(root, 'README.md'), encoding='utf-8') as f:
        top = [command for _, command in fenced_commands(f.read())]
    for name in tree.deliverables:
        if not any(re.search(r'(^|\s)tools/run %s(\s|$)' % re.escape(name), c) for c in top):
            checker.fault('README.md', 'no fenced tools/run %s' % name)
    for fault in checker.faults:
        print(fault)
    print('%d fenced commands of the READMEs checked, %d faults' % (checked, len(checker.faults)))
    return 1 if checker.faults else 0


if __name__ == '__main__':
    sys.exit(main())

"""A scripted session over a running application's control channel, for
the demo sessions of the deliverables: waiting with a deadline, the screen
dump, taps and other commands that must answer "ok", and PNGs of the
screen.

    sys.path.insert(0, os.path.join(TREE, 'testing', 'support', 'python'))
    import control_session
    session = control_session.Session(root, out, deadline)

where root is the application's host root (its control.sock) and out the
folder the PNGs go to.

Importing it has every application the script starts judge each message
box, popup, context menu and date picker it opens (QEL_JUDGE_WINDOWS, see
testing/README.md): when the script ends, an unreadable text of one that
the deliverable's expected-findings.txt does not name fails it.
"""

import atexit
import importlib.machinery
import os
import re
import subprocess
import sys
import tempfile
import time

TREE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
ctl = importlib.machinery.SourceFileLoader('ctl', os.path.join(TREE, 'tools', 'ctl')).load_module()


def make_tls(tls):
    """A CA and a localhost certificate, as tools/run makes them."""
    os.makedirs(tls, exist_ok=True)
    quiet = {'stdout': subprocess.DEVNULL, 'stderr': subprocess.DEVNULL}
    subprocess.check_call(['openssl', 'req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '2', '-subj',
                           '/CN=IM demo CA', '-keyout', tls + '/ca.key', '-out', tls + '/ca.pem'], **quiet)
    subprocess.check_call(['openssl', 'req', '-newkey', 'rsa:2048', '-nodes', '-subj', '/CN=localhost',
                           '-keyout', tls + '/server.key', '-out', tls + '/server.csr'], **quiet)
    with open(tls + '/ext.cnf', 'w') as f:
        f.write('subjectAltName=DNS:localhost,IP:127.0.0.1\n')
    subprocess.check_call(['openssl', 'x509', '-req', '-in', tls + '/server.csr', '-CA', tls + '/ca.pem', '-CAkey',
                           tls + '/ca.key', '-CAcreateserial', '-days', '2', '-extfile', tls + '/ext.cnf', '-out',
                           tls + '/server.pem'], **quiet)


def wait_for(what, check, deadline=120, step=0.1):
    """The first true value of check(), tried every step seconds; an
    AssertionError naming what after deadline seconds."""
    end = time.monotonic() + deadline
    while time.monotonic() < end:
        value = check()
        if value:
            return value
        time.sleep(step)
    raise AssertionError('timed out waiting for ' + what)


def print_log_tail(root, name='launcher.log', size=4000):
    """The last size bytes of the log in root on stderr, for a failed
    session; nothing when there is no log."""
    try:
        with open(os.path.join(root, name), 'rb') as log:
            print(log.read()[-size:].decode('utf-8', 'replace'), file=sys.stderr)
    except OSError:
        pass


# One line of "ui texts": states, box, contrast, size, what cuts or covers
# it, the control's path and the text in quotes.
TEXT_LINE = re.compile(r'^(?P<states>\S+) (?P<x>-?\d+),(?P<y>-?\d+),(?P<w>\d+),(?P<h>\d+) '
                       r'contrast=(?P<contrast>[\d.]+|-) size=(?P<size>\d+)(?: cut=(?P<cut>\S+))?(?: by=(?P<by>\S+))? '
                       r'(?P<path>.*?) "(?P<text>(?:[^"\\]|\\.)*)"$')


def parse_text_line(line):
    """A finding of the readable-text report as a dict: states (a list),
    box (x, y, w, h), contrast (None when nothing of it shows), size, cut
    (what cuts it, or the viewport a scrolled text lies past), by, path,
    text, readable, whole (readable and not partly scrolled out) and the
    line itself."""
    m = TEXT_LINE.match(line)
    if not m:
        raise ValueError('not a line of the text report: ' + line)
    states = m.group('states').split(',')
    text = re.sub(r'\\(.)', lambda e: '\n' if e.group(1) == 'n' else e.group(1), m.group('text'))
    return {
        'states': states,
        'box': tuple(int(m.group(k)) for k in 'xywh'),
        'contrast': None if m.group('contrast') == '-' else float(m.group('contrast')),
        'size': int(m.group('size')),
        'cut': m.group('cut'),
        'by': m.group('by'),
        'path': m.group('path'),
        'text': text,
        'readable': not {'cut', 'covered', 'contrast', 'small'} & set(states),
        'whole': not {'cut', 'scrolled', 'covered', 'contrast', 'small'} & set(states),
        'line': line,
    }


def read_expected_findings(path):
    """The findings a deliverable's expected-findings.txt names (the format
    is described in testing/support/include/qeltest/ExpectedFindings.h), as
    dicts of screen, states, cut, by, text and prefix; none without the file."""
    entries = []
    try:
        with open(path, encoding='utf-8') as f:
            lines = f.read().split('\n')
    except FileNotFoundError:
        return entries
    for number, line in enumerate(lines, 1):
        line = line.strip()
        if not line or line.startswith('#'):
            continue
        fields = line.split(' | ', 2)
        words = fields[1].split() if len(fields) == 3 else []
        if not words or not fields[0].strip() or not fields[2].strip():
            raise ValueError('%s:%d: not a line of expected findings: %s' % (path, number, line))
        entry = {'screen': fields[0].strip(), 'states': None, 'cut': None, 'by': None}
        for word in words:
            if word.startswith('cut='):
                entry['cut'] = word[4:]
            elif word.startswith('by='):
                entry['by'] = word[3:]
            elif entry['states'] is None:
                entry['states'] = word
            else:
                raise ValueError('%s:%d: not a line of expected findings: %s' % (path, number, line))
        text = fields[2].strip()
        entry['prefix'] = text.endswith('*')
        entry['text'] = re.sub(r'\\(.)', lambda e: '\n' if e.group(1) == 'n' else e.group(1),
                               text[:-1] if entry['prefix'] else text)
        entries.append(entry)
    return entries


def is_expected_finding(finding, screen_name, entries):
    """Whether one of the entries names the finding (parse_text_line) on the screen."""
    problems = ','.join(s for s in finding['states'] if s != 'ellipsis')
    for e in entries:
        if e['screen'] not in ('*', screen_name) or e['states'] != problems:
            continue
        if (e['cut'] and e['cut'] != finding['cut']) or (e['by'] and e['by'] != finding['by']):
            continue
        if finding['text'].startswith(e['text']) if e['prefix'] else finding['text'] == e['text']:
            return True
    return False


def deliverable_findings():
    """The expected findings of the deliverable whose script runs: the top
    folder of the tree holding it."""
    script = os.path.relpath(os.path.abspath(sys.argv[0]), TREE)
    top = script.split(os.sep)[0]
    if top.startswith('..') or top == 'platform':
        return []
    return read_expected_findings(os.path.join(TREE, top, 'expected-findings.txt'))


def expected_line(finding, screen_name):
    """The line of an expected-findings.txt that names the finding
    (parse_text_line) on the screen."""
    line = '%s | %s' % (screen_name, ','.join(s for s in finding['states'] if s != 'ellipsis'))
    if finding['cut']:
        line += ' cut=' + finding['cut']
    if finding['by']:
        line += ' by=' + finding['by']
    return line + ' | ' + finding['text'].replace('\\', '\\\\').replace('\n', '\\n')


def unexpected_window_findings(path, entries):
    """The lines of a file of window findings ("<screen>\\t<report line>",
    as the platform writes them) that the entries do not name, each once."""
    try:
        with open(path, encoding='utf-8') as f:
            lines = f.read().splitlines()
    except FileNotFoundError:
        return []
    unexpected = []
    for line in lines:
        screen, _, report = line.partition('\t')
        finding = parse_text_line(report)
        if not finding['readable'] and line not in unexpected and not is_expected_finding(finding, screen, entries):
            unexpected.append(line)
    return unexpected


def judge_windows_of(folder):
    """The deliverable (its top folder) whose expected-findings.txt the
    windows are judged by at the script's end, for a script of the tree
    that is not in that folder (a tool's test running a deliverable)."""
    global _judged_folder
    if not os.path.isdir(os.path.join(TREE, folder)):
        raise ValueError('no folder %s in the tree to judge windows by' % folder)
    _judged_folder = folder


def deliverable_folder(name):
    """The top folder of deliverable name (as tools/run names it; the
    folder of its resources in tools/deliverables), for judge_windows_of."""
    with open(os.path.join(TREE, 'tools', 'deliverables'), encoding='utf-8') as f:
        for line in f:
            words = line.split('#', 1)[0].split()
            if len(words) >= 3 and words[0] == name:
                return words[2].split('/')[0]
    raise ValueError('no deliverable %s in tools/deliverables' % name)


_judged_folder = None


def _judge_windows():
    """At the script's end: fails it for the window findings its deliverable
    does not expect."""
    try:
        entries = deliverable_findings() if _judged_folder is None else read_expected_findings(
            os.path.join(TREE, _judged_folder, 'expected-findings.txt'))
        unexpected = unexpected_window_findings(WINDOW_FINDINGS, entries)
    finally:
        try:
            os.remove(WINDOW_FINDINGS)
        except FileNotFoundError:
            pass
    if unexpected:
        print('%d unreadable texts in the windows the applications of this session opened (list them, with the '
              'reason, in the deliverable\'s expected-findings.txt as "<screen> | <states> | <text>" until mended):'
              % len(unexpected), file=sys.stderr)
        for line in unexpected:
            screen, _, report = line.partition('\t')
            print('  %s: %s\n    the line: %s' % (screen, report, expected_line(parse_text_line(report), screen)),
                  file=sys.stderr)
        sys.stderr.flush()
        sys.stdout.flush()
        os._exit(1)


# The first script of a session owns the file the applications it starts
# write their window findings to; the scripts it runs in turn add to it.
WINDOW_FINDINGS = os.environ.get('QEL_JUDGE_WINDOWS')
if not WINDOW_FINDINGS:
    _fd, WINDOW_FINDINGS = tempfile.mkstemp(prefix='window-findings-', suffix='.txt')
    os.close(_fd)
    os.environ['QEL_JUDGE_WINDOWS'] = WINDOW_FINDINGS
    atexit.register(_judge_windows)


def stop_processes(running):
    """Kills and reaps whatever of the started processes still runs."""
    for proc in running:
        if proc.poll() is None:
            proc.kill()
            proc.wait()


class Session:
    def __init__(self, root, out, deadline=120, findings=None):
        """findings: the expected findings assert_readable passes over
        (read_expected_findings); by default those of the deliverable whose
        script runs."""
        self.out = out
        self.deadline = deadline
        self.findings = deliverable_findings() if findings is None else findings
        path = os.path.join(root, 'control.sock')
        self.last = ''
        try:
            self.channel = self.wait_for('the control channel of ' + path, lambda: self.connect(path))
        except AssertionError:
            # The application never came up: what its launcher said is all
            # there is to go on.
            print_log_tail(root)
            raise

    def wait_for(self, what, check):
        return wait_for(what, check, self.deadline)

    @staticmethod
    def connect(path):
        try:
            return ctl.Channel(path)
        except OSError:
            return None

    def ok(self, command):
        reply = self.channel.ask(command)
        assert reply.startswith('ok'), '%s: %s' % (command, reply)
        return reply

    def dump(self):
        """The screen's control tree (kept as self.last), one control a line."""
        self.last = ctl.decode(self.channel.ask('ui dump'))
        return self.last

    def texts(self, unreadable_only=False):
        """The readable-text report of the screen: one dict per text
        (parse_text_line), all of them or only the unreadable ones."""
        reply = self.ok('ui texts unreadable' if unreadable_only else 'ui texts')
        lines = ctl.decode(reply).split('\n')
        assert re.match(r'^ok \d+ texts, \d+ unreadable$', lines[0]), reply
        return [parse_text_line(line) for line in lines[1:]]

    def assert_readable(self, screen_name):
        """Raises AssertionError listing every unreadable text of the screen
        that the expected findings do not name for it."""
        bad = [f for f in self.texts(unreadable_only=True) if not is_expected_finding(f, screen_name, self.findings)]
        if bad:
            raise AssertionError('%d unreadable texts on the screen %s:\n  %s' % (
                len(bad), screen_name, '\n  '.join(f['line'] for f in bad)))

    def shows(self, text):
        return text in self.dump()

    def wait(self, what, text):
        self.wait_for(what, lambda: self.shows(text))

    def shot(self, name):
        self.ok('ui png ' + os.path.join(self.out, name + '.png'))

    def settled_shot(self, name):
        """The PNG once two pictures half a second apart are the same: the
        pictures still arriving have come."""
        path = os.path.join(self.out, name + '.png')
        previous = [None]

        def same():
            self.ok('ui png ' + path)
            with open(path, 'rb') as f:
                data = f.read()
            if data == previous[0]:
                return True
            previous[0] = data
            time.sleep(0.5)
            return False
        self.wait_for('the screen to settle', same)

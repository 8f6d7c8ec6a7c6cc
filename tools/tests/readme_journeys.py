#!/usr/bin/python3
"""readme_journeys.py BUILD APP [--expired-certificates]

The journey a README promises for deliverable APP works pasted as one
block: APP starts as tools/run starts it (from build folder BUILD, on a
fresh QEL_HOME), and once its first screen shows, the block runs whole in
bash at the top of the tree, as a person pastes it into a second terminal.
Every tools/ctl line must answer ok, and the checks below for APP must
hold after the last one. Each box, popup and menu APP opens is judged by
APP's expected-findings.txt (control_session).

A journey block is the fenced block that follows a line
    <!-- journey: APP -->
in README.md or any README.md of the tree (the block's lines, comments and
all, are what is run). Exit status 0 when the journey holds (or APP is
listed below as expected to fail, which is then only reported), 1 when it
does not, 77 when no README marks a journey for APP.

With --expired-certificates the root starts with the demo's CA and server
certificate of an earlier run that have expired (as a root left for
months has them): the journey must hold all the same.
"""

import glob
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TREE = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(TREE, 'testing', 'support', 'python'))
import control_session  # noqa: E402  (judges the windows APP opens)

START_SECONDS = 180    # a sanitizer build on a loaded machine starts slowly
BLOCK_SECONDS = 300
MARKER = re.compile(r'^\s*<!--\s*journey:\s*(\S+)\s*-->\s*$')
FENCE = re.compile(r'^(\s*)```')


def check_store(root, say):
    """The bought product (Paper Orchard, package demo.d-2, which a fresh
    demo root does not have) shows Launch, and its package is installed."""
    reply = ctl(root, 'ui wait Launch 30')
    if not reply.startswith('ok'):
        say('the product page does not show Launch: ' + reply)
        return False
    try:
        with open(os.path.join(root, 'packages.txt'), encoding='utf-8') as f:
            packages = [line for line in f.read().split('\n') if line.strip()]
    except OSError:
        packages = []
    installed = [p.split('|')[0] for p in packages]
    say('installed: ' + ', '.join(installed))
    if 'demo.d-2' not in installed:
        say('packages.txt does not list the bought demo.d-2')
        return False
    return True


def check_syncengine(root, say):
    """The last step, the demo client's status, shows the demo account
    active with bob's answer to the IM unread and eve's account active
    beside it (bob answers shortly after the IM: asked again for at most
    30 s), the relay's gateway took the IM once, and the search by first
    and last name shows Ann Lee."""
    demo_client = [os.path.join(TREE, 'testing', 'peers', 'ipc', 'syncengine_demo.py'), '--root', root]
    client = demo_client + ['status']
    env = {k: v for k, v in os.environ.items() if k != 'QEL_SYNC_IPC_PORTS'}
    done = subprocess.run(demo_client + ['contacts', 'Ann', 'Lee'], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          env=env, timeout=120)
    shown = done.stdout.decode('utf-8', 'replace').strip()
    if done.returncode != 0 or shown.split('\n')[0] != 'Ann Lee':
        say('the search of "Ann Lee" does not show her:\n' + shown)
        return False
    # The demo account first, eve after it: 1 and 2 on a first start that
    # ran whole (a start killed while the demo added its account leaves
    # that id unused).
    wanted = [re.compile(r'account: (\d+); name: demo; e-mail: demo@demo\.example; status: active; endpoint: up; '
                         r'unread IMs: 1$'),
              re.compile(r'account: (\d+); name: eve; e-mail: eve@demo\.example; status: active; endpoint: up; '
                         r'unread IMs: 0$')]
    deadline = time.monotonic() + 30
    while True:
        done = subprocess.run(client, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, timeout=120)
        shown = done.stdout.decode('utf-8', 'replace').strip()
        ids = [next((int(m.group(1)) for m in map(w.match, shown.split('\n')) if m), None) for w in wanted]
        if done.returncode == 0 and None not in ids and ids[0] < ids[1]:
            break
        if time.monotonic() > deadline:
            say('the status does not show both accounts active and bob\'s IM unread:\n' + shown)
            return False
        time.sleep(0.5)
    say('status:\n' + shown)
    try:
        with open(os.path.join(root, 'demo', 'relay-events.txt'), encoding='utf-8') as f:
            events = f.read().split('\n')
    except OSError:
        events = []
    taken = events.count('im in=request command=13 to=bob@example.org body=hello')
    if taken != 1:
        say('the relay\'s gateway took the IM %d times, not once' % taken)
        return False
    return True


# What must show, beyond the first screen, before a person starts pasting:
# per deliverable, commands that must answer ok before the block runs (none
# needs one now: the store's Accept stays disabled until its terms came, and
# the waiting footer command waits for it).
READY = {}

# What must hold after the last line, beyond every line answering ok.
CHECKS = {
    'store': check_store,
    'syncengine': check_syncengine,
}

# Journeys that do not yet work pasted as a block: run and reported, not
# failed. A deliverable leaves this list once its journey holds (every marked
# journey holds now).
EXPECTED_TO_FAIL = set()


def journeys():
    """APP -> (README path, the block's lines) for every marked block."""
    found = {}
    paths = [os.path.join(TREE, 'README.md')] + sorted(glob.glob(os.path.join(TREE, '*', '**', 'README.md'),
                                                                 recursive=True))
    for path in paths:
        if os.sep + 'build' in os.path.relpath(path, TREE) or os.path.relpath(path, TREE).startswith('build'):
            continue
        with open(path, encoding='utf-8') as f:
            lines = f.read().split('\n')
        for i, line in enumerate(lines):
            m = MARKER.match(line)
            if not m:
                continue
            start = i + 1
            while start < len(lines) and not lines[start].strip():
                start += 1
            fence = FENCE.match(lines[start]) if start < len(lines) else None
            if not fence:
                raise ValueError('%s:%d: the journey marker is not followed by a fenced block' % (path, i + 1))
            indent = len(fence.group(1))
            block = []
            for body in lines[start + 1:]:
                if FENCE.match(body):
                    break
                block.append(body[indent:] if body[:indent].strip() == '' else body)
            found[m.group(1)] = (os.path.relpath(path, TREE), block)
    return found


def write_expired_certificates(folder):
    """A CA and a localhost certificate from it, both expired a month ago,
    as tools/run names them in a root's demo-tls folder."""
    import datetime
    import ipaddress
    from cryptography import x509
    from cryptography.hazmat.primitives import hashes, serialization
    from cryptography.hazmat.primitives.asymmetric import rsa
    from cryptography.x509.oid import NameOID

    os.makedirs(folder, mode=0o700, exist_ok=True)
    now = datetime.datetime.now(datetime.timezone.utc)
    since, until = now - datetime.timedelta(days=60), now - datetime.timedelta(days=30)

    def name(text):
        return x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, text)])

    def certificate(subject, key, issuer, signer, extensions):
        builder = (x509.CertificateBuilder().subject_name(subject).issuer_name(issuer).public_key(key.public_key())
                   .serial_number(x509.random_serial_number()).not_valid_before(since).not_valid_after(until))
        for extension, critical in extensions:
            builder = builder.add_extension(extension, critical)
        return builder.sign(signer, hashes.SHA256())

    def save(file, data):
        with open(os.open(os.path.join(folder, file), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), 'wb') as f:
            f.write(data)

    ca_key = rsa.generate_private_key(public_exponent=65537, key_size=2048)
    ca = certificate(name('expired demo CA'), ca_key, name('expired demo CA'), ca_key,
                     [(x509.BasicConstraints(ca=True, path_length=None), True)])
    key = rsa.generate_private_key(public_exponent=65537, key_size=2048)
    server = certificate(name('localhost'), key, ca.subject, ca_key,
                         [(x509.SubjectAlternativeName([x509.DNSName('localhost'),
                                                        x509.IPAddress(ipaddress.ip_address('127.0.0.1'))]), False)])
    for file, k in (('ca.key', ca_key), ('server.key', key)):
        save(file, k.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.TraditionalOpenSSL,
                                   serialization.NoEncryption()))
    save('ca.pem', ca.public_bytes(serialization.Encoding.PEM))
    save('server.pem', server.public_bytes(serialization.Encoding.PEM))


def ctl(root, command):
    done = subprocess.run([os.path.join(TREE, 'tools', 'ctl'), '--root', root] + shlex.split(command),
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
    return done.stdout.decode('utf-8', 'replace').strip()


def kind_of(app):
    with open(os.path.join(TREE, 'tools', 'deliverables'), encoding='utf-8') as f:
        for line in f:
            words = line.split('#', 1)[0].split()
            if len(words) >= 4 and words[0] == app:
                return words[3]
    return None


def wait_until_up(root, proc, kind):
    deadline = time.monotonic() + START_SECONDS
    while time.monotonic() < deadline:
        if proc.poll() is not None:
            raise RuntimeError('tools/run ended (exit code %d) before the application was up' % proc.returncode)
        if os.path.exists(os.path.join(root, 'control.sock')):
            reply = ctl(root, 'ui dump' if kind == 'app' else 'help')
            if reply.startswith('ok') and (kind != 'app' or ' current' in reply):
                return
        time.sleep(0.2)
    raise RuntimeError('not up after %d s' % START_SECONDS)


def stop(proc):
    try:
        os.killpg(proc.pid, signal.SIGTERM)
        proc.wait(30)
    except (ProcessLookupError, subprocess.TimeoutExpired):
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        proc.wait()


def run_journey(build, app, block, say, expired=False, before=None):
    """True when every line of the block answers ok and APP's checks hold.
    before(root, env, say), when given, runs first on the fresh QEL_HOME
    (with the environment APP will run in); it raises RuntimeError when
    what it prepares fails."""
    work = tempfile.mkdtemp(prefix='qel-journey-%s-' % app)
    home = os.path.join(work, 'home')
    root = os.path.join(home, app)
    if expired:
        os.makedirs(root, mode=0o700)
        write_expired_certificates(os.path.join(root, 'demo-tls'))
    env = dict(os.environ, QEL_HOME=home, QEL_RUN_BUILD=os.path.abspath(build), QEL_UI_WAIT='30',
               QEL_SYNC_IPC_PORTS='0 0 0', QEL_STORE_AGENT_PORTS='0,0')   # free ports
    run_log = os.path.join(work, 'run.log')
    proc = None
    try:
        if before:
            before(root, env, say)
        with open(run_log, 'wb') as log:
            proc = subprocess.Popen([os.path.join(TREE, 'tools', 'run'), app], cwd=TREE, env=env,
                                    stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                    start_new_session=True)
        wait_until_up(root, proc, kind_of(app))
        for command in READY.get(app, []):
            reply = ctl(root, command)
            if not reply.startswith('ok'):
                raise RuntimeError('the first screen is not there (%s: %s)' % (command, reply))
        # Pasted whole: bash reads the block as a person's shell would, each
        # line's status its own (a failing line does not stop the rest);
        # set -x shows which line said what, the ERR trap which ones failed.
        script = ("trap 'echo \"journey: refused ($?): $BASH_COMMAND\"' ERR\nset -x\n" +
                  '\n'.join(block) + '\n')
        done = subprocess.run(['bash', '-c', script], cwd=TREE, env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, timeout=BLOCK_SECONDS)
        transcript = done.stdout.decode('utf-8', 'replace')
        say('the block pasted:\n' + transcript)
        refused = [line for line in transcript.split('\n') if line.startswith('journey: refused')]
        if refused:
            say('lines that did not answer ok:\n  ' + '\n  '.join(refused))
            if kind_of(app) == 'app':
                say('the screen after the block:\n' + ctl(root, 'ui dump'))
            return False
        check = CHECKS.get(app)
        return check(root, say) if check else True
    except (RuntimeError, OSError, subprocess.TimeoutExpired) as error:
        say('%s' % error)
        if os.path.exists(run_log):
            with open(run_log, 'rb') as log:
                say(log.read()[-4000:].decode('utf-8', 'replace'))
        return False
    finally:
        if proc is not None and proc.poll() is None:
            stop(proc)
        shutil.rmtree(work, ignore_errors=True)


def main(build, app, expired=False):
    control_session.judge_windows_of(control_session.deliverable_folder(app))
    found = journeys()
    if app not in found:
        print('readme_journeys: no README marks a journey for %s' % app)
        return 77
    where, block = found[app]

    def say(text):
        print('readme_journeys: %s: %s' % (app, text), flush=True)

    say('the journey of %s%s' % (where, ', the demo\'s certificates expired' if expired else ''))
    holds = run_journey(build, app, block, say, expired)
    if app in EXPECTED_TO_FAIL:
        say('holds now: take it off the list of journeys expected to fail' if holds
            else 'fails, as listed (expected to fail)')
        return 0
    say('holds' if holds else 'does not hold')
    return 0 if holds else 1


if __name__ == '__main__':
    if len(sys.argv) not in (3, 4) or sys.argv[3:] not in ([], ['--expired-certificates']):
        sys.stderr.write(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2], len(sys.argv) == 4))

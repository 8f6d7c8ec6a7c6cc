#!/usr/bin/python3
"""A setting turned on the settings screens is on disk as soon as the tap
is answered: the notification switch is turned off, the launcher is killed
(SIGKILL) right after, and the registry file read from outside holds the
new value; the next start registers push silently and shows the switch
off, so that a tap turns it on, which a second kill keeps as well.

pelago_settings_kill.py LAUNCHER LIBRARY RES
"""

import configparser
import os
import shutil
import sys
import tempfile
import threading

import pelago_end_to_end as e2e
import control_session  # noqa: E402 (on the path pelago_end_to_end sets)

cs = e2e.cs
SWITCH = 'ui tap 428 510'   # the notification row's switch


def registry_value(root, section, key):
    ini = configparser.ConfigParser(interpolation=None, delimiters=('=',))
    ini.optionxform = str
    ini.read(os.path.join(root, 'Home', '.appregistry.ini'), encoding='utf-8')
    return ini.get(section, key, fallback=None)


def action_types(server):
    return [cs.ET.fromstring(r['body']).findtext('actionType') for r in e2e.requests(server, 'registry')]


def open_settings(run):
    assert run.channel.ask('ui footer 2').startswith('ok')
    # The switch takes taps once the push registration is done, when the
    # notice below it asks to enable it (not "Initializing" nor to connect).
    e2e.wait_for('the notification switch', lambda: 'row 4 "Enable this notification'
                 in run.channel.ask('ui dump'))


def main():
    launcher, library, res = sys.argv[1:4]
    root = tempfile.mkdtemp(prefix='pelago-settings-')
    server = cs.make_server(cs.State(e2e.SECRET, None))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        e2e.signed_in_root(root, server)
        run = e2e.Run(launcher, library, res, root, server)
        e2e.wait_for('the first tokenReq', lambda: action_types(server))
        assert action_types(server)[0] == 'alert', action_types(server)
        open_settings(run)
        assert run.channel.ask(SWITCH).startswith('ok')
        run.proc.kill()                                   # no orderly exit: nothing saved on the way out
        run.proc.wait()
        assert registry_value(root, 'Integer', 'NOTIFICATION') == '0', \
            e2e.read_text(os.path.join(root, 'Home', '.appregistry.ini'))
        del server.state.requests[:]
        run = e2e.Run(launcher, library, res, root, server)
        e2e.wait_for('the tokenReq after the restart', lambda: action_types(server))
        assert action_types(server)[0] == 'silent', action_types(server)
        # The switch shows off: a tap turns it on, and that is on disk too.
        open_settings(run)
        assert run.channel.ask(SWITCH).startswith('ok')
        run.proc.kill()
        run.proc.wait()
        assert registry_value(root, 'Integer', 'NOTIFICATION') == '1', \
            e2e.read_text(os.path.join(root, 'Home', '.appregistry.ini'))
        print('pelago settings kill: passed')
        return 0
    except AssertionError as error:
        print('pelago settings kill: %s' % error, file=sys.stderr)
        control_session.print_log_tail(root)
        return 1
    finally:
        control_session.stop_processes(e2e.running)
        server.shutdown()
        if not os.environ.get('PELAGO_KEEP'):
            shutil.rmtree(root, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())

#!/usr/bin/env bash
# run_demo_session.sh BUILD [SESSION [CONTENT]]: the demo of `tools/run
# syncengine` from build folder BUILD in a fresh host root, on IPC ports of
# its own, with a scripted session against it (SESSION, a script beside this
# one called with the root and the XML port; syncengine_demo_session.py
# unless named), the relay emulator serving the content file CONTENT (the
# demo's unless named); the demo is stopped at the end. The session's exit
# status is the test's.
set -uo pipefail
cd "$(dirname "$0")/../.."
build=$1
script=${2:-syncengine_demo_session.py}
[ -z "${3:-}" ] || export QEL_SYNC_DEMO_CONTENT=$3
# The root is named as tools/run names it (QEL_HOME/syncengine), so that the
# demo client finds the engine's moved ports from QEL_HOME alone.
home=$(mktemp -d)
root=$home/syncengine
mkdir -m 700 "$root"
read -r binary xml observer <<< "$(/usr/bin/python3 -c '
import sys
sys.path.insert(0, "testing/support/python")
import loopback_ports
print(*loopback_ports.free_ports(3))')"
QEL_SYNC_IPC_PORTS="$binary $xml $observer" tools/syncengine-demo "$build" "$root" > "$root/demo.log" 2>&1 &
demo=$!
"syncengine/tests/$script" "$root" "$xml"
status=$?
kill "$demo" 2>/dev/null
wait "$demo" 2>/dev/null
[ "$status" -eq 0 ] || tail -n 20 "$root/demo.log" >&2
rm -rf "$home"
exit "$status"

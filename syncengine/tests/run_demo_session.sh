#!/usr/bin/env bash
# run_demo_session.sh BUILD [SESSION [CONTENT]]: the demo of `tools/run
# syncengine` from build folder BUILD in a fresh host root, on IPC ports of
# its own (free ones the engine took), with a scripted session against it
# (SESSION, a script beside this one called with the root and the XML port;
# syncengine_demo_session.py unless named), the relay emulator serving the
# content file CONTENT (the demo's unless named); the demo is stopped at the
# end. The session's exit status is the test's.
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
# The engine takes free ports (never ports picked here and given back, which
# another program could take meanwhile) and writes them into the root.
export QEL_SYNC_IPC_PORTS="0 0 0"
tools/syncengine-demo "$build" "$root" > "$root/demo.log" 2>&1 &
demo=$!
if xml=$(/usr/bin/python3 -c '
import sys
sys.path.insert(0, "testing/peers/ipc")
import syncengine_demo
print(syncengine_demo.root_engine_ports(sys.argv[1], float(sys.argv[2]))[1])' "$root" "${SYNCENGINE_DEADLINE:-120}"); then
  "syncengine/tests/$script" "$root" "$xml"
  status=$?
else
  status=1
fi
kill "$demo" 2>/dev/null
wait "$demo" 2>/dev/null
[ "$status" -eq 0 ] || tail -n 20 "$root/demo.log" >&2
rm -rf "$home"
exit "$status"

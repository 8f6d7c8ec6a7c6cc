# Sourced by tools/run and tools/syncengine-demo: what a run starts ends
# with it. Each process it starts in the background joins `started`
# (started+=("$!")); when the run ends, by a Ctrl-C or a TERM too, the EXIT
# trap sends them TERM and waits until they have ended (ten seconds at most,
# then KILL), so that nothing of the run outlives it, and then gives up the
# host root the run claimed (tools/lib/root.sh). A run waits for its
# application with `wait`, never as a foreground command: bash runs a trap
# only once the foreground command has ended, which an application never
# does by itself.
started=()
end_started() {
  trap '' INT TERM
  local pid left=() alive
  for pid in ${started[@]+"${started[@]}"}; do
    kill "$pid" 2>/dev/null && left+=("$pid")
  done
  for _ in $(seq 100); do
    alive=()
    for pid in ${left[@]+"${left[@]}"}; do
      kill -0 "$pid" 2>/dev/null && alive+=("$pid")
    done
    [ ${#alive[@]} -gt 0 ] || break
    left=("${alive[@]}")
    sleep 0.1
  done
  [ ${#alive[@]} -eq 0 ] || kill -KILL "${left[@]}" 2>/dev/null || true
  # The root a run claimed (tools/lib/root.sh) is free again.
  [ "$(type -t release_root)" != function ] || release_root
}
trap end_started EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# Runs COMMAND (the application) in the background and waits for it; its
# status is the function's.
run_app() {  # COMMAND...
  "$@" &
  app_pid=$!
  started+=("$app_pid")
  wait "$app_pid"
}

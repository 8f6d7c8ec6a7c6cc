# Sourced by tools/run and tools/syncengine-demo (after started.sh): one run
# at a time in a host root. `claim_root ROOT NAME` makes this process the run
# of ROOT, or, when another run of ROOT goes on or an application answers on
# ROOT's control channel, says that NAME is already running there and exits
# 1 before anything in ROOT was changed. ROOT/run.pid names the run (its
# process id and start time, so that a number the system gave to another
# process since is no run); it goes when the run ends, and one a killed run
# left names no live process. Two runs claiming at once take turns
# (ROOT/run.lock), so that one of them goes on and the other is told.
claimed_root=
# The start time of process PID since the boot; empty once it is gone or
# has ended and waits only for its parent to take its status (a run killed
# whole whose starter has not waited for it yet).
process_start() {  # PID
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
  stat=${stat##*) }
  # shellcheck disable=SC2086
  set -- $stat
  case $1 in Z|X) return 0 ;; esac
  printf '%s\n' "${20}"
}
claim_root() {  # ROOT NAME
  local root=$1 name=$2 lock pid start busy=
  mkdir -p "$root"
  exec {lock}>>"$root/run.lock"
  flock "$lock"
  if read -r pid start 2>/dev/null < "$root/run.pid" && [ "$pid" != "$$" ] && [ -n "$start" ] &&
     [ "$(process_start "$pid")" = "$start" ]; then
    busy="its run, process $pid, goes on"
  elif [ -S "$root/control.sock" ] && tools/ctl --no-wait --root "$root" help >/dev/null 2>&1; then
    busy="its control channel answers"
  fi
  if [ -n "$busy" ]; then
    flock -u "$lock"
    echo "tools/run: $name is already running in $root ($busy); nothing was started or changed" >&2
    exit 1
  fi
  printf '%s %s\n' "$$" "$(process_start $$)" > "$root/run.pid.part"
  mv -f "$root/run.pid.part" "$root/run.pid"
  claimed_root=$root
  flock -u "$lock"
  exec {lock}>&-
}
# Called when the run ends (end_started): its run.pid goes.
release_root() {
  local pid _
  [ -n "$claimed_root" ] || return 0
  read -r pid _ 2>/dev/null < "$claimed_root/run.pid" && [ "$pid" = "$$" ] && rm -f "$claimed_root/run.pid"
  return 0
}

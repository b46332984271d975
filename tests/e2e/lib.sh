# Shared by the end-to-end sessions (sourced). The tutor runs as a learner runs it: as an
# unprivileged user (root would ignore file permissions and libpulse's rules), with a home of its
# own in the test's folder and a clean environment holding only what a desktop session sets, and
# its moments written to a trace through the developer switch TAVRIN_TRACE_FD.
#
# Run as root, the sessions give the learner a user id of its own; run by an ordinary account
# (a contributor's `make test`), the learner is that account.
#
# Sets: work (a fresh folder, removed at exit), uid (the learner's user id), home, as_root (true
# when the test runs as root). Call e2e_cleanup from the script's own EXIT trap.
set -euo pipefail

work=$(mktemp -d)
chmod 755 "$work"
home=$work/home
mkdir -p "$home"
if [ "$(id -u)" -eq 0 ]; then
  as_root=true
  # A user id no other test uses at the same time (setpriv needs no account for it), unless the
  # session sets e2e_uid (Xwayland lets in only users with an account).
  uid=${e2e_uid:-$((61000 + RANDOM % 4000))}
  chown -R "$uid:$uid" "$home"
else
  as_root=false
  uid=$(id -u)
fi
# Processes to end at exit, by id.
e2e_pids=()

e2e_cleanup() {
  local p
  for p in "${e2e_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${e2e_pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}

# skip REASON: this machine cannot give what the test needs (a mount namespace, a compositor that
# will not start). ctest shows it as skipped with the reason; under CI=true, where every test
# must run, it fails instead.
e2e_skip_code=77
skip() {
  if [ "${CI:-}" = true ]; then
    fail "cannot run here, and CI runs every test: $*"
  fi
  echo "SKIP: $*"
  exit "$e2e_skip_code"
}

fail() {
  echo "FAIL: $*"
  for log in "$work"/*.log; do
    [ -f "$log" ] && { echo "--- $log"; tail -n 30 "$log"; }
  done
  exit 1
}

# "${learner[@]}" VAR=VALUE... COMMAND...: runs COMMAND as the learner with only the given
# variables (and PATH, HOME, LANG), in the same process (setpriv and env both exec).
# learner_env is the environment part alone, for a session that has become the learner already.
learner_env=(env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8)
learner=("${learner_env[@]}")
if $as_root; then learner=(setpriv --reuid="$uid" --regid="$uid" --clear-groups "${learner[@]}"); fi
as_user() { "${learner[@]}" "$@"; }

# learner_processes: what still runs as the learner (name and id, one a line). As root, every
# process of the learner's user id; as an ordinary account, whose processes the test shares,
# those that carry the learner's home (whatever the tutor started inherits it).
learner_processes() {
  if $as_root; then
    pgrep -u "$uid" -l || true
    return
  fi
  local environ pid
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    if tr '\0' '\n' <"$environ" 2>/dev/null | grep -qxF "HOME=$home"; then
      echo "$pid $(cat "/proc/$pid/comm" 2>/dev/null)"
    fi
  done
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }
e2e_start=$(now_ms)
# step TEXT: says where the session is, with the seconds since it began.
step() { echo "[$((($(now_ms) - e2e_start) / 1000)) s] $*"; }

# wait_for_trace NAME [SECONDS] [AFTER]: waits for the moment NAME in the tutor's trace, the
# AFTER-th occurrence onwards (default: any).
wait_for_trace() {
  local name=$1 seconds=${2:-5} after=${3:-0} i
  for ((i = 0; i < seconds * 20; ++i)); do
    [ "$(grep -c "^$name " "$work/trace" 2>/dev/null || true)" -gt "$after" ] && return 0
    sleep 0.05
  done
  return 1
}

trace_count() { grep -c "^$1 " "$work/trace" 2>/dev/null || true; }

# start_tutor VAR=VALUE...: starts the tutor as the learner; sets tutor (its process id).
start_tutor() {
  : >"$work/trace"
  "${learner[@]}" TAVRIN_TRACE_FD=3 "$@" "$tavrin" >"$work/tutor.log" 2>&1 3>"$work/trace" &
  tutor=$!
  e2e_pids+=("$tutor")
}

# end_tutor WHAT COMMAND...: runs COMMAND (a signal, a close request) and checks that the tutor
# has ended promptly: its event loop over, the keyboard given back, the window closed ("ended"
# in its trace). It takes well under a second (logged); the bound is what tells prompt from
# waiting out what was being said (the welcome lasts over 20 s), with room for a loaded machine.
# On a machine so loaded that closing takes longer than the tutor allows after a signal, its
# watchdog ends the process at once ("ended_at_once"; the desktop then takes the keyboard back
# itself): that is prompt too, and logged. The process itself may take longer to go: the
# sanitizers of the test build scan the heap at exit.
end_tutor() {
  local what=$1 start ended gone status=0 i
  shift
  start=$(now_ms)
  "$@"
  for ((i = 0; i < 100; ++i)); do
    [ "$(trace_count ended)" -gt 0 ] || [ "$(trace_count ended_at_once)" -gt 0 ] && break
    sleep 0.05
  done
  [ "$i" -lt 100 ] || fail "$what did not end the tutor"
  [ "$(trace_count ended_at_once)" -eq 0 ] ||
    step "$what: closing took too long here, and the watchdog ended the tutor: $(tail -n 1 "$work/tutor.log")"
  ended=$(($(now_ms) - start))
  wait "$tutor" || status=$?
  gone=$(($(now_ms) - start))
  step "$what ended the tutor in $ended ms, its process gone after $gone ms (status $status)"
  [ "$ended" -lt 5000 ] || fail "$what took $ended ms to end the tutor"
  [ "$status" -eq 0 ] || fail "after $what the tutor exited with status $status"
  tutor=""
}
end_tutor_by_signal() { end_tutor "SIG$1" kill "-$1" "$tutor"; }

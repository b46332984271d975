#!/usr/bin/env bash
# End to end on a bare X server that stops answering (SIGSTOP, as a display server held by a
# debugger, a hung driver or a suspended session does): the tutor is never stuck on it.
#  1. frozen before the tutor starts: SIGTERM ends it at once, and it says what did not answer;
#  2. frozen mid-session, in section 1 with the keyboard held: SIGINT ends it as promptly, and
#     once the display answers again the keyboard is free;
#  3. frozen before the tutor starts and left alone: the tutor gives up on the display by itself
#     after ten seconds, naming it, with exit status 1.
tavrin=$1
probe=$2
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/xvfb.sh"

freeze() { kill -STOP "$xpid"; }
thaw() { kill -CONT "$xpid"; }
# The X server answers again before it is ended.
trap 'thaw 2>/dev/null || true; cleanup' EXIT

# Whether the tutor's process is still there (a zombie has ended).
running() {
  local state
  state=$(cut -d' ' -f3 "/proc/$tutor/stat" 2>/dev/null || true)
  [ -n "$state" ] && [ "$state" != Z ]
}

# gone_within SECONDS WHAT: waits for the tutor's process to end; sets status.
gone_within() {
  local seconds=$1 what=$2 start i
  start=$(now_ms)
  for ((i = 0; i < seconds * 20; ++i)); do running || break; sleep 0.05; done
  running && fail "$what: the tutor was still there after $seconds s"
  status=0
  wait "$tutor" || status=$?
  step "$what: the tutor gone after $(($(now_ms) - start)) ms (status $status)"
  tutor=""
}

# 1. Frozen before start: the tutor waits on the display, and a signal ends it all the same. The
#    bound is generous for a loaded machine; before the watchdog it waited for ever.
freeze
start_tutor DISPLAY="$display"
wait_for_trace main 10 || fail "the tutor did not start"
sleep 1
running || fail "the tutor did not wait for the frozen display: $(cat "$work/tutor.log")"
kill -TERM "$tutor"
gone_within 5 "SIGTERM with the display frozen before start"
[ "$status" -eq 0 ] || fail "after SIGTERM the tutor exited with status $status"
grep -q "^tavrin: ended on SIGTERM at once: the display did not answer" "$work/tutor.log" ||
  fail "stderr does not say what held the tutor up: $(cat "$work/tutor.log")"
thaw

# 2. Frozen mid-session, the keyboard held in section 1.
start_x11_tutor
xdotool key Home Down Return
wait_for_trace capture_on || fail "entering section 1 took no keyboard capture"
sleep 0.5
freeze
kill -INT "$tutor"
gone_within 5 "SIGINT with the display frozen in section 1"
[ "$status" -eq 0 ] || fail "after SIGINT the tutor exited with status $status"
thaw
# The display lets go of the grab once it sees the tutor's connection closed.
for _ in $(seq 1 40); do "$probe" grab >/dev/null && break; sleep 0.1; done
"$probe" grab >/dev/null || fail "after the display answered again the keyboard was still held"

# 3. Frozen before start, no signal: the tutor gives up on the display by itself.
freeze
start_tutor DISPLAY="$display"
gone_within 25 "the display frozen before start, nothing sent"
[ "$status" -eq 1 ] || fail "giving up on the display, the tutor exited with status $status"
grep -q "^tavrin: cannot open a display: the display (DISPLAY=$display) did not answer within 10 s" \
  "$work/tutor.log" || fail "stderr does not name the display: $(cat "$work/tutor.log")"
thaw
echo "PASS"

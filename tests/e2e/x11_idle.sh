#!/usr/bin/env bash
# End to end on a bare X server: a learner who leaves the tutor alone at the menu for a minute
# hears a snore and "wakey", both waited for by the tutor. Meanwhile the window answers the
# window manager's pings, and SIGHUP (the terminal it was started from going away) ends it
# within a second.
tavrin=$1
probe=$2
source "$(dirname "$0")/lib.sh"
display=:$((90 + RANDOM % 400))
cleanup() {
  [ -n "${xpid:-}" ] && kill "$xpid" 2>/dev/null || true
  e2e_cleanup
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x1024x24 -noreset -nolisten tcp >"$work/xvfb.log" 2>&1 &
xpid=$!
for _ in $(seq 1 100); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.05; done
export DISPLAY=$display

start_tutor DISPLAY="$display"
window=""
for _ in $(seq 1 200); do
  window=$(xdotool search --onlyvisible --classname '^tavrin$' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || fail "the tutor's window did not appear"

# A minute after start: the snore (a sound waited for), then "wakey" (speech waited for).
wait_for_trace waiting 75 || fail "the idle snore never came"
clicks=$(trace_count click)
speech=$(trace_count speech)
sleep 0.3
"$probe" ping "$window" || fail "the window did not answer a ping during the snore"
wait_for_trace speech 10 "$speech" || fail "no wakey after the snore"
sleep 0.3
"$probe" ping "$window" || fail "the window did not answer a ping during wakey"
[ "$(trace_count waiting)" -eq 1 ] || fail "the snore and wakey were not one wait"
[ "$clicks" -ge 1 ] || fail "the snore was not heard"
end_tutor_by_signal HUP
echo "PASS"

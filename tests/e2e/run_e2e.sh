#!/usr/bin/env bash
# End to end: the real tutor under Xvfb, a real key sent with xdotool, then closed.
set -euo pipefail
tavrin=$1
work=$(mktemp -d)
display=:$((90 + RANDOM % 400))
cleanup() {
  [ -n "${tpid:-}" ] && kill "$tpid" 2>/dev/null || true
  [ -n "${xpid:-}" ] && kill "$xpid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x1024x24 -noreset -nolisten tcp >"$work/xvfb.log" 2>&1 &
xpid=$!
for _ in $(seq 1 100); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.05; done
export DISPLAY=$display SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config"

"$tavrin" >"$work/out.log" 2>&1 &
tpid=$!
window=""
for _ in $(seq 1 200); do
  window=$(xdotool search --name '^Tavrin$' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.05
done
if [ -z "$window" ]; then
  echo "FAIL: the tutor's window did not appear"; cat "$work/out.log"; exit 1
fi
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
echo "window $window geometry $geometry"
[ "$geometry" = "1280x1024" ] || { echo "FAIL: window is not full screen"; exit 1; }

# Real keys through the X server (XTEST): the tutor must take them and stay alive.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key Down
sleep 0.5
kill -0 "$tpid" || { echo "FAIL: the tutor died after a key"; cat "$work/out.log"; exit 1; }

# F12 at the menu leaves the programme after its goodbye, which is heard after everything
# already queued (the welcome): allow for both to be spoken in real time.
xdotool key F12
for _ in $(seq 1 900); do kill -0 "$tpid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$tpid" 2>/dev/null; then
  echo "FAIL: F12 at the menu did not end the tutor"; exit 1
fi
status=0
wait "$tpid" || status=$?
tpid=""
[ "$status" -eq 0 ] || { echo "FAIL: exit status $status"; cat "$work/out.log"; exit 1; }
echo "PASS"

#!/usr/bin/env bash
# End to end: the real tutor under Xvfb with real X key events (XTEST through xdotool).
#  1. the window opens full screen and takes keys;
#  2. at the menu another client can grab the keyboard; in section 1 the tutor holds it, and
#     Alt+Tab and the Windows key reach the tutor as its synthetic codes 255 and 245;
#  3. SIGTERM in section 1 ends the tutor and gives the keyboard back;
#  4. F12 at the menu leaves after the goodbye, with exit status 0.
set -euo pipefail
tavrin=$1
probe=$2
work=$(mktemp -d)
display=:$((90 + RANDOM % 400))
cleanup() {
  [ -n "${tpid:-}" ] && kill "$tpid" 2>/dev/null || true
  [ -n "${xpid:-}" ] && kill "$xpid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; cat "$work/out.log" 2>/dev/null || true; exit 1; }

Xvfb "$display" -screen 0 1280x1024x24 -noreset -nolisten tcp >"$work/xvfb.log" 2>&1 &
xpid=$!
for _ in $(seq 1 100); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.05; done
export DISPLAY=$display SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"

start_tutor() {
  : >"$work/trace"
  TAVRIN_TRACE_FD=3 "$tavrin" >"$work/out.log" 2>&1 3>"$work/trace" &
  tpid=$!
  window=""
  for _ in $(seq 1 200); do
    window=$(xdotool search --onlyvisible --classname '^tavrin$' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.05
  done
  [ -n "$window" ] || fail "the tutor's window did not appear"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
}
wait_for_trace() {
  for _ in $(seq 1 50); do grep -q "^$1 " "$work/trace" && return 0; sleep 0.1; done
  return 1
}

start_tutor
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
echo "window $window geometry $geometry"
[ "$geometry" = "1280x1024" ] || fail "window is not full screen"

xdotool key Down
sleep 0.3
kill -0 "$tpid" || fail "the tutor died after a key"
"$probe" >/dev/null || fail "at the menu another client could not grab the keyboard"

# Section 1: the tutor holds the keyboard and converts the desktop's shortcuts.
xdotool key Home Down Return
sleep 0.5
if "$probe" >/dev/null; then fail "in section 1 another client could grab the keyboard"; fi
xdotool key alt+Tab
xdotool key super
wait_for_trace captured_255 || fail "Alt+Tab did not reach the tutor as 255"
wait_for_trace captured_245 || fail "the Windows key did not reach the tutor as 245"

# A test run left with Escape after more than 50 answers: its result is spoken, and kept in the
# learner's history before that; a SIGKILL straight after loses nothing.
history="$work/data/brennic/tavrin/history.sqlite3"
xdotool key space
sleep 0.3
xdotool key Escape
sleep 0.6
xdotool key Escape
sleep 0.6
xdotool key space
sleep 0.3
xdotool key --delay 15 $(printf 'q %.0s' $(seq 1 53))
sleep 0.3
xdotool key Escape
count_runs() {
  /usr/bin/python3 -c 'import sqlite3, sys
db = sqlite3.connect("file:" + sys.argv[1] + "?mode=ro", uri=True)
print(db.execute("select count(*) from runs where part = 3").fetchone()[0])' "$history" 2>/dev/null || echo 0
}
for _ in $(seq 1 100); do [ "$(count_runs)" = 1 ] && break; sleep 0.1; done
[ "$(count_runs)" = 1 ] || fail "the test run's result was not kept in $history"
kill -KILL "$tpid"
wait "$tpid" 2>/dev/null || true
/usr/bin/python3 -c 'import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
assert db.execute("pragma integrity_check").fetchone()[0] == "ok", "integrity"
answered = db.execute("select answered from runs").fetchone()[0]
assert answered >= 51, answered' "$history" || fail "the history after SIGKILL"
start_tutor
xdotool key Home Down Return
sleep 0.5

# SIGTERM ends it and the keyboard is free again.
kill -TERM "$tpid"
for _ in $(seq 1 100); do kill -0 "$tpid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$tpid" 2>/dev/null && fail "SIGTERM did not end the tutor"
tpid=""
"$probe" >/dev/null || fail "after SIGTERM the keyboard was not given back"

# F12 at the menu leaves the programme after its goodbye, which is heard after everything
# already queued (the welcome): allow for both to be spoken in real time.
start_tutor
xdotool key F12
for _ in $(seq 1 900); do kill -0 "$tpid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$tpid" 2>/dev/null && fail "F12 at the menu did not end the tutor"
status=0
wait "$tpid" || status=$?
tpid=""
[ "$status" -eq 0 ] || fail "exit status $status"
echo "PASS"

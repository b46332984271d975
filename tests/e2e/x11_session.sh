#!/usr/bin/env bash
# End to end on a bare X server (Xvfb, no window manager, no session bus), the tutor run by a
# learner's user with real X key events (XTEST through xdotool):
#  1. the window opens full screen and takes keys;
#  2. at the menu another client can grab the keyboard; in section 1 the tutor holds it, and
#     Alt+Tab and the Windows key reach the tutor as its synthetic codes 255 and 245;
#  3. a test run's spoken result is in the learner's history, whole after a SIGKILL;
#     SIGTERM in section 1 ends the tutor within a second and gives the keyboard back;
#  4. in section 3 F12 twice is back at the menu at once, the window answering the window
#     manager's pings while the menu's words are waited for; SIGTERM then ends it within a
#     second, the keyboard given back;
#  5. a close request from the desktop while the goodbye waits ends the tutor within a second,
#     and so does one at the menu while the welcome is being said (it gives way to a short
#     goodbye);
#  6. F12 at the menu leaves after the goodbye, with exit status 0, and the window answers pings
#     while the goodbye is waited for;
#  7. nothing the tutor started is left running (no session bus of its own).
tavrin=$1
probe=$2
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/xvfb.sh"

ping_answered() {
  "$probe" ping "$window" || fail "the window did not answer a ping while $1"
}

start_x11_tutor
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
echo "window $window geometry $geometry"
[ "$geometry" = "1280x1024" ] || fail "window is not full screen"

xdotool key Down
sleep 0.3
kill -0 "$tutor" || fail "the tutor died after a key"
"$probe" grab >/dev/null || fail "at the menu another client could not grab the keyboard"

# Section 1: the tutor holds the keyboard and converts the desktop's shortcuts.
xdotool key Home Down Return
wait_for_trace capture_on || fail "entering section 1 took no keyboard capture"
if "$probe" grab >/dev/null; then fail "in section 1 another client could grab the keyboard"; fi
xdotool key alt+Tab
xdotool key super
wait_for_trace captured_255 || fail "Alt+Tab did not reach the tutor as 255"
wait_for_trace captured_245 || fail "the Windows key did not reach the tutor as 245"

# A test run left with Escape after more than 50 answers: its result is spoken, and kept in the
# learner's history before that; a SIGKILL straight after loses nothing.
history="$home/.local/share/brennic/tavrin/history.sqlite3"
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
kill -KILL "$tutor"
wait "$tutor" 2>/dev/null || true
/usr/bin/python3 -c 'import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
assert db.execute("pragma integrity_check").fetchone()[0] == "ok", "integrity"
answered = db.execute("select answered from runs").fetchone()[0]
assert answered >= 51, answered' "$history" || fail "the history after SIGKILL"

# SIGTERM in section 1 ends the tutor and gives the keyboard back.
start_x11_tutor
xdotool key Home Down Return
wait_for_trace capture_on || fail "entering section 1 again took no keyboard capture"
end_tutor_by_signal TERM
"$probe" grab >/dev/null || fail "after SIGTERM the keyboard was not given back"

# Section 3: F12 twice is back at the menu at once, whatever was still being said, and the
# window answers pings while the menu's words are waited for.
start_x11_tutor
xdotool key Down Down Down Return
wait_for_trace capture_on || fail "entering section 3 took no keyboard capture"
xdotool key F12 F12
wait_for_trace captured_244 5 1 || fail "F12 did not reach the tutor as 244"
wait_for_trace said_menu 5 || fail "F12 twice in section 3 did not return to the menu at once"
wait_for_trace waiting || fail "the menu's words were not waited for"
ping_answered "the menu's words were waited for"
end_tutor_by_signal TERM
"$probe" grab >/dev/null || fail "after SIGTERM during a wait the keyboard was not given back"

# A close request from the desktop while the goodbye waits behind the welcome.
start_x11_tutor
wait_for_trace speech 10 || fail "no welcome"
xdotool key F12
wait_for_trace waiting || fail "the goodbye was not waited for"
end_tutor "a close request" "$probe" close "$window"

# A close request at the menu while the welcome is being said: the welcome is cut short, a short
# goodbye is said and the tutor has ended within a second.
start_x11_tutor
wait_for_trace speech 10 || fail "no welcome"
sleep 0.5
end_tutor "a close request at the menu" "$probe" close "$window"

# F12 at the menu cuts the welcome short and leaves the programme after its goodbye, not
# behind the rest of the welcome (about 25 s).
start_x11_tutor
wait_for_trace speech 10 || fail "no welcome"
left_at=$(now_ms)
xdotool key F12
wait_for_trace waiting || fail "the goodbye was not waited for"
sleep 0.5
ping_answered "the goodbye was waited for"
wait_for_trace ended 10 || fail "F12 at the menu did not end the tutor within 10 s"
step "F12 at the menu during the welcome ended the tutor in $(($(now_ms) - left_at)) ms"
for _ in $(seq 1 300); do kill -0 "$tutor" 2>/dev/null || break; sleep 0.1; done
kill -0 "$tutor" 2>/dev/null && fail "F12 at the menu did not end the tutor"
status=0
wait "$tutor" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status"

# Nothing of the learner's is left running: no session bus started for the tutor, no server.
sleep 0.2
left=$(pgrep -u "$uid" -l || true)
[ -z "$left" ] || fail "left running after the tutor ended: $left"
echo "PASS"

#!/usr/bin/env bash
# End to end under KWin 5.27 (kwin_wayland --virtual, as Debian 12 has it), KWin and the tutor
# run by the learner's user, keys sent through KWin's fake-input protocol, the learner's layouts
# gb and us as KDE's keyboard settings keep them:
#  1. entering section 3, KWin grants the capture at once (no question); Alt+Tab, the Windows
#     key, Alt+F4 and Ctrl+Esc reach the tutor as its own keys, and KWin does not close the
#     window;
#  2. KWin's layout switched from gb to us while the tutor runs: the key beside Enter, named "#"
#     before, is named backslash at the next press; F12 twice is back at the menu and the
#     keyboard is given back;
#  3. SIGTERM ends the tutor promptly.
tavrin=$1
kwin_binary=$2
keys=$3
# dbus-daemon (KWin's session bus) wants the user to have an account.
e2e_uid=$(id -u nobody)
source "$(dirname "$0")/lib.sh"

[ -x "$kwin_binary" ] || skip "KWin is not installed"
run=$work/run
mkdir -p "$run"
chmod 700 "$run"
if $as_root; then chown "$uid:$uid" "$run"; fi
cleanup() {
  [ -n "${keyspid:-}" ] && kill "$keyspid" 2>/dev/null || true
  [ -n "${kwin:-}" ] && kill "$kwin" 2>/dev/null || true
  [ -n "${kwinpid:-}" ] && { wait "$kwinpid" 2>/dev/null || true; }
  e2e_cleanup
}
trap cleanup EXIT

# kwin_wayland carries a file capability (cap_sys_resource), and an unprivileged exec of it is
# refused. A copy under the same name carries none; KWin then runs without its permission checks
# so that the test's keyboard may use fake-input (a learner's Plasma session grants that through
# the keyboard tool's desktop file).
mkdir -p "$work/kwin"
cp "$kwin_binary" "$work/kwin/kwin_wayland"
chmod 755 "$work/kwin" "$work/kwin/kwin_wayland"

# The learner's layouts as KDE's keyboard settings write them: gb first (in use), then us.
mkdir -p "$home/.config"
printf '[Layout]\nLayoutList=gb,us\nUse=true\n' >"$home/.config/kxkbrc"
if $as_root; then chown -R "$uid:$uid" "$home/.config"; fi

step "starting KWin"
"${learner[@]}" XDG_RUNTIME_DIR="$run" KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 \
  dbus-run-session -- "$work/kwin/kwin_wayland" --virtual --width 1280 --height 720 \
  --socket wayland-0 >"$work/kwin.log" 2>&1 &
kwinpid=$!
kwin="" bus=""
for _ in $(seq 1 300); do
  kwin=$(pgrep -P "$kwinpid" -x kwin_wayland | head -1 || true)
  [ -n "$kwin" ] && bus=$(tr '\0' '\n' <"/proc/$kwin/environ" 2>/dev/null |
    sed -n 's/^DBUS_SESSION_BUS_ADDRESS=//p')
  [ -n "$bus" ] && [ -S "$run/wayland-0" ] && break
  sleep 0.1
done
[ -n "$bus" ] && [ -S "$run/wayland-0" ] || skip "KWin did not start"
session=(XDG_RUNTIME_DIR="$run" WAYLAND_DISPLAY=wayland-0 DBUS_SESSION_BUS_ADDRESS="$bus")
coproc KEYS { exec "${learner[@]}" "${session[@]}" "$keys" 2>&1; }
keyspid=$KEYS_PID
read -r -t 20 answer <&"${KEYS[0]}" && [ "$answer" = ready ] || fail "no keyboard: $answer"
press() {
  local key answer
  for key in "$@"; do
    echo "tap $key" >&"${KEYS[1]}"
    read -r -t 10 answer <&"${KEYS[0]}" && [ "$answer" = ok ] || fail "KWin did not take $key: $answer"
    sleep 0.2
  done
}

# 1. Section 3: granted at once, the shortcuts the tutor's.
start_tutor "${session[@]}" ASAN_OPTIONS=detect_leaks=0
wait_for_trace frame 60 || fail "the tutor drew no frame"
sleep 0.5
step "KWin is up and the tutor drew; into section 3"
press down down down
wait_for_trace said_section3 5 || fail "three presses of Down did not reach section 3's line"
press return
wait_for_trace capture_on 5 || fail "entering section 3, KWin granted no capture"
[ "$(trace_count capture_pending)" -eq 0 ] || fail "KWin was heard asking the learner"
press space alt+tab super alt+f4 ctrl+esc
for code in 255 245 242 252; do
  wait_for_trace "captured_$code" 5 || fail "in section 3 the tutor did not receive $code"
done
[ "$(trace_count said_close_asks)" -eq 0 ] || fail "KWin turned Alt+F4 into a close request"
kill -0 "$tutor" 2>/dev/null || fail "Alt+F4 in section 3 closed the tutor"

# 2. The layout switched as KDE's layout switcher does, through KWin's own interface.
step "section 3 had the shortcuts; the layout switched"
press backslash
wait_for_trace said_a_35 5 || fail "on the gb layout the key beside Enter was not named #"
as_user "${session[@]}" gdbus call --session --dest org.kde.keyboard --object-path /Layouts \
  --method org.kde.KeyboardLayouts.setLayout 1 >/dev/null || fail "KWin did not switch its layout"
sleep 0.5
press backslash
wait_for_trace said_a_92 5 ||
  fail "after KWin switched to us the key beside Enter was not named backslash"
[ "$(trace_count vk_220)" -eq 1 ] || fail "after the switch the key beside Enter was not the US one (220)"

step "followed from the next key; F12 twice"
press f12 f12
wait_for_trace said_menu 10 || fail "F12 twice did not return to the menu"
wait_for_trace capture_off 5 || fail "back at the menu the keyboard was not given back"

# 3. A signal ends it.
end_tutor_by_signal TERM
echo "PASS"

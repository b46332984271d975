#!/usr/bin/env bash
# End to end under GNOME Shell 43 (headless, as Debian 12 has it), the tutor, GNOME Shell and its
# buses run by the learner's user, keys sent through mutter's remote desktop interface as from a
# keyboard on the desk, the tutor's desktop file installed for that user:
#  1. entering section 3 brings GNOME's "allow inhibiting shortcuts" dialog: the tutor speaks its
#     question first; Enter allows, and section 3 then has Alt+Tab as its own key; F12 twice is
#     back at the menu within 2 s of the second press;
#  2. at the next start GNOME remembers the answer (its permission store says GRANTED): no
#     question;
#  3. with the answer reset, Escape refuses: the refusal is said, the permission store says DENIED;
#     GNOME's own switcher (Super+Space, which GNOME now takes) switches its input sources from
#     gb to us while the tutor runs, and the next key is named as the new layout has it; Alt+F4
#     (which GNOME also takes) asks first, a second one closes the tutor;
#  4. mutter never finds the window's geometry invalid.
tavrin=$1
keys=$4
# Xwayland (which GNOME Shell starts) lets in only users with an account.
e2e_uid=$(id -u nobody)
source "$(dirname "$0")/lib.sh"

command -v gnome-shell >/dev/null || skip "GNOME Shell is not installed (scripts/install-deps)"
run=$work/run
mkdir -p "$run"
chmod 700 "$run"
if $as_root; then chown "$uid:$uid" "$run"; fi
# GNOME Shell itself is ended: dbus-run-session then ends its session bus, and the services the
# bus started (the permission store, dconf, the accessibility bus) end with it.
cleanup() {
  stop_shell
  [ -n "${buspid:-}" ] && kill "$buspid" 2>/dev/null || true
  e2e_cleanup
}
trap cleanup EXIT

# The learner's desktop file, as the README has a learner install it from a drive: GNOME keeps
# its answer only for an application it knows, and it knows one only where Exec names a program
# that is there.
apps=$home/.local/share/applications
mkdir -p "$apps"
sed "s|^Exec=.*|Exec=$tavrin|" "$(dirname "$0")/../../data/tavrin.desktop" >"$apps/tavrin.desktop"
if $as_root; then chown -R "$uid:$uid" "$home/.local"; fi

# GNOME Shell wants a system bus (for logind, which it does without headless): a private one.
cat >"$work/system-bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$run/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/><allow own="*"/><allow send_destination="*"/><allow receive_sender="*"/>
  </policy>
</busconfig>
EOF
"${learner[@]}" dbus-daemon --config-file="$work/system-bus.conf" --nofork --nopidfile >"$work/bus.log" 2>&1 &
buspid=$!
for _ in $(seq 1 100); do [ -S "$run/system_bus_socket" ] && break; sleep 0.05; done
[ -S "$run/system_bus_socket" ] || skip "no private system bus"

# GNOME Shell, and the keyboard: a remote desktop session of mutter's (the headless seat has no
# other). Under load GNOME Shell 43 sometimes hangs as it starts: the child it forks to start
# ibus-daemon runs a callback of its JavaScript before exec and deadlocks there, and the shell
# waits for it for ever. A shell that offers no keyboard within half a minute is started again.
start_shell() {
  # Started straight from here (setpriv and env exec), so that GNOME Shell is its child.
  "${learner[@]}" XDG_RUNTIME_DIR="$run" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$run/system_bus_socket" \
    dbus-run-session -- gnome-shell --headless --wayland --virtual-monitor 1280x720 \
    >"$work/shell.log" 2>&1 &
  shellpid=$!
  shell="" bus=""
  for _ in $(seq 1 600); do
    shell=$(pgrep -P "$shellpid" -x gnome-shell | head -1 || true)
    [ -n "$shell" ] && bus=$(tr '\0' '\n' <"/proc/$shell/environ" 2>/dev/null |
      sed -n 's/^DBUS_SESSION_BUS_ADDRESS=//p')
    [ -n "$bus" ] && [ -S "$run/wayland-0" ] && break
    sleep 0.1
  done
  [ -n "$bus" ] && [ -S "$run/wayland-0" ] || return 1
  session=(XDG_RUNTIME_DIR="$run" WAYLAND_DISPLAY=wayland-0 DBUS_SESSION_BUS_ADDRESS="$bus")
  coproc KEYS { exec "${learner[@]}" "${session[@]}" "$keys" 2>&1; }
  keyspid=$KEYS_PID
  read -r -t 40 answer <&"${KEYS[0]}" && [ "$answer" = ready ]
}
stop_shell() {
  [ -n "${keyspid:-}" ] && kill "$keyspid" 2>/dev/null || true
  if [ -n "${shell:-}" ]; then
    # A child stuck before its exec (above) would outlive the shell.
    for child in $(pgrep -P "$shell" -x gnome-shell || true); do kill -9 "$child" 2>/dev/null || true; done
    kill "$shell" 2>/dev/null || true
  fi
  [ -n "${shellpid:-}" ] && { wait "$shellpid" 2>/dev/null || true; }
  keyspid="" shell="" shellpid=""
}
started=""
for try in 1 2 3; do
  step "starting GNOME Shell (try $try)"
  if start_shell; then
    started=yes
    break
  fi
  stop_shell
  rm -f "$run"/wayland-0*
done
[ -n "$started" ] || skip "GNOME Shell did not start (three tries)"
press() {
  local key answer
  for key in "$@"; do
    echo "tap $key" >&"${KEYS[1]}"
    read -r -t 10 answer <&"${KEYS[0]}" && [ "$answer" = ok ] || fail "GNOME did not take $key: $answer"
    sleep 0.2
  done
}
# GNOME starts in its overview, once the shell has started; Escape leaves it.
for _ in $(seq 1 600); do grep -q "GNOME Shell started" "$work/shell.log" && break; sleep 0.1; done
sleep 1
press esc
sleep 0.5

# Two input sources, as a learner sets them in GNOME's Settings: gb first (the one in use), us.
as_user "${session[@]}" gsettings set org.gnome.desktop.input-sources sources \
  "[('xkb', 'gb'), ('xkb', 'us')]" || fail "GNOME's input sources could not be set"

store() {
  as_user "${session[@]}" gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore \
    --object-path /org/freedesktop/impl/portal/PermissionStore \
    --method "org.freedesktop.impl.portal.PermissionStore.$1" gnome shortcuts-inhibitor "${@:2}" 2>&1
}
# What the permission store holds for the tutor: GRANTED, DENIED or nothing.
stored_answer() { store Lookup | sed -n "s/.*'tavrin.desktop': \['\([A-Z]*\)'\].*/\1/p"; }
# moment NAME: when the trace's first NAME came, in ms.
moment() { echo $(($(grep -m1 "^$1 " "$work/trace" | cut -d' ' -f2) / 1000000)); }

# A failure's report shows what the tutor did (its trace's moments) beside the logs.
eval "e2e_$(declare -f fail)"
fail() {
  cut -d" " -f1 "$work/trace" 2>/dev/null | grep -v "^speech$\|^frame$" >"$work/trace.log" || true
  e2e_fail "$@"
}
start_gnome_tutor() {
  start_tutor "${session[@]}" ASAN_OPTIONS=detect_leaks=0
  wait_for_trace frame 60 || fail "the tutor drew no frame"
  sleep 0.5
}
# Down three times from the menu's first line, then Enter. A key the window had more than once
# (held past GNOME's repeat delay) would leave the menu further down, on Exit at worst.
open_section_3() {
  press down down down
  wait_for_trace said_section3 5 || fail "three presses of Down did not reach section 3's line"
  local line
  line=$(grep -o "^said_section[0-9] \|^said_exit " "$work/trace" | tail -1)
  [ "$line" = "said_section3 " ] || fail "the menu went past section 3 (${line% }): a key came twice"
  press return
}

# 1. The question, spoken first; Enter allows.
store DeletePermission tavrin.desktop >/dev/null || true
step "GNOME Shell is up; the tutor starts with its desktop file installed"
start_gnome_tutor
open_section_3
wait_for_trace capture_pending 20 || fail "entering section 3, GNOME asked nothing (or the tutor did not hear it)"
wait_for_trace said_capture_asked 5 || fail "the tutor did not speak GNOME's question"
[ "$(trace_count capture_on)" -eq 0 ] || fail "the capture was reported before the learner allowed it"
press return
wait_for_trace capture_on 10 || fail "Enter on GNOME's dialog did not grant the capture"
wait_for_trace said_capture_granted 5 || fail "the tutor did not say that it has the shortcut keys"
[ "$(stored_answer)" = GRANTED ] || fail "GNOME did not keep the learner's yes: $(store Lookup)"
press space alt+tab
wait_for_trace captured_255 5 || fail "in section 3 Alt+Tab did not reach the tutor as its own key"
step "allowed; F12 twice in section 3"
press f12 f12
wait_for_trace said_menu 10 || fail "F12 twice did not return to the menu"
# From the second F12's arrival (the last key in the trace) to the menu's words being given.
gap=$(($(moment said_menu) - $(grep "^key " "$work/trace" | tail -1 | cut -d' ' -f2) / 1000000))
step "back at the menu ${gap} ms after the second F12"
[ "$gap" -le 2000 ] || fail "the menu came ${gap} ms after the second F12"
end_tutor_by_signal TERM

# 2. Remembered at the next start.
start_gnome_tutor
open_section_3
wait_for_trace capture_on 10 || fail "the next start had no capture"
[ "$(trace_count capture_pending)" -eq 0 ] || fail "GNOME asked again although it keeps the answer"
[ "$(trace_count said_capture_asked)" -eq 0 ] || fail "the tutor spoke a question GNOME did not ask"
end_tutor_by_signal TERM

# 3. Escape refuses: said, stored, and section 3 stays safe.
step "remembered; now refused"
store DeletePermission tavrin.desktop >/dev/null || fail "the permission store kept its answer: $(store Lookup)"
start_gnome_tutor
open_section_3
wait_for_trace said_capture_asked 20 || fail "after the reset GNOME's question was not spoken"
press esc
wait_for_trace capture_refused 10 || fail "Escape on GNOME's dialog was not taken as a refusal"
wait_for_trace said_capture_refused 5 || fail "the refusal was not said"
[ "$(stored_answer)" = DENIED ] || fail "GNOME did not keep the refusal: $(store Lookup)"
[ "$(trace_count capture_on)" -eq 0 ] || fail "the capture was reported although refused"
# The key beside Enter is "#" on the gb layout and "\" on the us one. GNOME switches its input
# sources as layout groups of one keymap: the tutor hears of it in the keyboard's modifiers.
press space backslash
wait_for_trace said_a_35 5 || fail "on GNOME's gb input source the key beside Enter was not named #"
press super+space
sleep 0.5
press backslash
wait_for_trace said_a_92 5 ||
  fail "after GNOME's switcher chose its us input source the key beside Enter was not named \\"
[ "$(trace_count vk_220)" -eq 1 ] || fail "after the switch the key beside Enter was not the US one (220)"
step "GNOME's input source switched from gb to us: followed from the next key"
press alt+f4
wait_for_trace said_close_asks 5 || fail "Alt+F4 in section 3 without the capture did not ask first"
sleep 0.5
kill -0 "$tutor" 2>/dev/null || fail "the first Alt+F4 closed the tutor"
end_tutor "a second Alt+F4" press alt+f4

# 4. The window's geometry.
if grep -q "Invalid window geometry" "$work/shell.log"; then
  fail "mutter found the window's geometry invalid"
fi
echo "PASS"

#!/usr/bin/env bash
# End to end on Wayland (see sway.sh), the tutor started by the learner's user with the
# session's environment:
#  1. the window opens natively (xdg_shell, app_id "tavrin"), full screen, and draws;
#  2. at the menu the desktop's shortcuts work; in section 3 they reach the tutor as its codes
#     and the bindings do not fire; F12 twice is back at the menu within 2 s of the second press,
#     whatever was queued, and the shortcuts work again there; a keyboard that leaves and comes
#     back is survived;
#  3. SIGTERM while section 3 holds the keyboard ends the tutor within a second, and the
#     desktop's shortcuts work again.
tavrin=$1
keyboard=$3
# Xwayland lets in only users with an account.
e2e_uid=$(id -u nobody)
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sway.sh"

# 1. Natively, full screen, drawn.
step "sway on $socket and $display"
start_keyboard gb
start_wayland_tutor
tree=$(sway_msg -t get_tree | tr -d ' \n')
echo "$tree" | grep -q "\"fullscreen_mode\":1,\"sticky\":false,\"pid\":$tutor,\"app_id\":\"tavrin\"[^}]*\"shell\":\"xdg_shell\"" ||
  fail "the tutor's window is not a full-screen native Wayland window"
as_user "${session[@]}" grim -t ppm - >"$work/screen.ppm" || fail "no screenshot"
colours=$(head -c 2000000 "$work/screen.ppm" | tail -c 300000 | od -An -v -tu1 -w1 | sort -u | wc -l)
[ "$colours" -gt 5 ] || fail "the window shows nothing ($colours byte values)"

# 2. The desktop's shortcuts: the desktop's at the menu, the tutor's in section 3.
step "the window is native, full screen and drawn"
press alt+tab
marked alt_tab || fail "at the menu Alt+Tab did not reach the desktop"
press down down down return
wait_for_trace capture_on || fail "entering section 3 took no keyboard capture"
press alt+tab super alt+f4 super+d ctrl+esc
for code in 255 245 242 252; do
  wait_for_trace "captured_$code" || fail "the tutor did not receive $code"
done
for mark in alt_tab super alt_f4 super_d ctrl_esc; do
  if marked "$mark"; then fail "in section 3 the desktop acted on $mark"; fi
done
grep -q "keeps its own shortcuts" "$work/tutor.log" && fail "native Wayland claimed no capture"

# Back at the menu: F12 twice in section 3 never waits behind the speech still queued.
step "section 3 took the shortcuts; back to the menu"
press f12 f12
wait_for_trace said_menu 10 || fail "F12 twice did not bring back the menu"
moment() { echo $(($(grep "^$1 " "$work/trace" | tail -1 | cut -d' ' -f2) / 1000000)); }
gap=$(($(moment said_menu) - $(moment key)))
step "back at the menu ${gap} ms after the second F12"
[ "$gap" -le 2000 ] || fail "the menu came ${gap} ms after the second F12"
wait_for_trace capture_off 5 || fail "back at the menu the keyboard was not given back"
press alt+tab
marked alt_tab || fail "back at the menu Alt+Tab did not reach the desktop"

# The keyboard unplugged and plugged in again while the tutor runs: it goes on taking keys.
step "the keyboard leaves and comes back"
keys_before=$(trace_count vk_38)
start_keyboard gb
# Up at the menu: the Exit line, from which three Downs come round to section 3 below.
press up
wait_for_trace vk_38 5 "$keys_before" || fail "after the keyboard came back the tutor took no key"
kill -0 "$tutor" || fail "the tutor did not survive the keyboard leaving"

# 3. SIGTERM in section 3, with the keyboard held.
step "back at the menu, the desktop has its shortcuts"
press down down down return
wait_for_trace capture_on 30 1 || fail "entering section 3 again took no keyboard capture"
end_tutor_by_signal TERM
press alt+tab
marked alt_tab || fail "after SIGTERM Alt+Tab did not reach the desktop"

echo "PASS"

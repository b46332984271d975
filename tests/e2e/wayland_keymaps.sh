#!/usr/bin/env bash
# End to end on Wayland (see sway.sh), the tutor started by the learner's user with the
# session's environment:
#  1. the key beside Enter and the key left of Z tell a United Kingdom keymap from a United
#     States one, natively; SIGTERM and SIGINT (Ctrl+C in a terminal) end it within a second;
#  2. as an X11 window through Xwayland, the tutor tells the keymaps apart the same way, says
#     once that the desktop keeps its shortcuts, reports no capture, and still takes keys.
tavrin=$1
keyboard=$3
# Xwayland lets in only users with an account.
e2e_uid=$(id -u nobody)
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sway.sh"

# 1. The United Kingdom keymap: "#" beside Enter is 222, the key left of Z 220.
start_keyboard gb
start_wayland_tutor
press backslash 102nd
wait_for_trace vk_222 || fail "the key beside Enter was not the UK one (222)"
wait_for_trace vk_220 || fail "the key left of Z was not the UK one (220)"
end_tutor_by_signal TERM

# The United States keymap: "\" beside Enter is 220, the key left of Z 226.
start_keyboard us
start_wayland_tutor
press backslash 102nd
wait_for_trace vk_220 || fail "the key beside Enter was not the US one (220)"
wait_for_trace vk_226 || fail "the key left of Z was not the US one (226)"
end_tutor_by_signal INT

# 2. Through Xwayland (the learner asked SDL for X11): no capture, said once, keys still taken.
step "the US keymap told apart; now through Xwayland"
start_keyboard gb
start_wayland_tutor SDL_VIDEODRIVER=x11
sway_msg "[class=\"^tavrin$\"] nop" >/dev/null || fail "asked for X11, no X11 window through Xwayland"
press down down down return alt+tab super backslash
wait_for_trace vk_91 || fail "through Xwayland the Windows key did not reach the tutor"
wait_for_trace vk_222 || fail "through Xwayland the key beside Enter was not the UK one (222)"
marked alt_tab || fail "through Xwayland Alt+Tab did not reach the desktop"
[ "$(trace_count capture_on)" -eq 0 ] || fail "through Xwayland the tutor claimed the keyboard"
[ "$(grep -c "keeps its own shortcuts" "$work/tutor.log")" -eq 1 ] ||
  fail "through Xwayland the tutor did not say once that the desktop keeps its shortcuts"
end_tutor_by_signal TERM
echo "PASS"

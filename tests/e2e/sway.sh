# Shared by the Wayland sessions (sourced after lib.sh): a headless sway as the learner's
# compositor, with Xwayland (so DISPLAY is set as well, as in a GNOME Wayland session) and its
# own bindings for Alt+Tab, Super, Super+D, Alt+F4 and Ctrl+Esc, each writing a marker file;
# keys come from a virtual keyboard that presses modifiers as real keys.
#
# Sets: socket, display, session (the variables a Wayland session gives the tutor).
run=$work/run
marks=$work/marks
mkdir -p "$run" "$marks"
chmod 700 "$run"
if $as_root; then chown "$uid:$uid" "$run" "$marks"; fi
cleanup() {
  [ -n "${vkpid:-}" ] && kill "$vkpid" 2>/dev/null || true
  [ -n "${swaypid:-}" ] && kill "$swaypid" 2>/dev/null || true
  e2e_cleanup
}
trap cleanup EXIT

cat >"$work/sway.conf" <<EOF
output HEADLESS-1 mode 1280x1024
xwayland enable
exec echo \$DISPLAY >$run/display
bindsym Mod1+Tab exec touch $marks/alt_tab
bindsym --release Super_L exec touch $marks/super
bindsym Mod4+d exec touch $marks/super_d
bindsym Mod1+F4 exec touch $marks/alt_f4
bindsym Control+Escape exec touch $marks/ctrl_esc
EOF
"${learner[@]}" XDG_RUNTIME_DIR="$run" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
  WLR_RENDERER=pixman sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
swaypid=$!
socket="" display=""
for _ in $(seq 1 100); do
  socket=$(cd "$run" && ls wayland-[0-9]* 2>/dev/null | grep -v lock | head -1 || true)
  [ -n "$socket" ] && [ -s "$run/display" ] && break
  sleep 0.05
done
[ -n "$socket" ] || skip "sway did not start here: $(tail -n 3 "$work/sway.log" | tr '\n' ' ')"
display=$(cat "$run/display")
swaysock=$(ls "$run"/sway-ipc.*.sock)
sway_msg() { as_user XDG_RUNTIME_DIR="$run" SWAYSOCK="$swaysock" swaymsg "$@"; }
session=(XDG_RUNTIME_DIR="$run" WAYLAND_DISPLAY="$socket" DISPLAY="$display")

# A virtual keyboard, active before the tutor starts (SDL 2.26 cannot open a window on a seat
# without one). Each line is answered once the compositor has it.
start_keyboard() {
  if [ -n "${vkpid:-}" ]; then
    kill "$vkpid"
    wait "$vkpid" 2>/dev/null || true
  fi
  coproc VK { exec "${learner[@]}" "${session[@]}" "$keyboard" "$1" 2>&1; }
  vkpid=$VK_PID
  read -r -t 10 answer <&"${VK[0]}" && [ "$answer" = ready ] || fail "no virtual keyboard: $answer"
  press shift
}
press() {
  local key answer
  for key in "$@"; do
    echo "tap $key" >&"${VK[1]}"
    read -r -t 10 answer <&"${VK[0]}" && [ "$answer" = ok ] || fail "the keyboard did not take $key"
    sleep 0.1
  done
}
# marked NAME: whether sway's binding for NAME fired (the marker is removed).
marked() {
  sleep 0.3
  [ -e "$marks/$1" ] || return 1
  rm -f "$marks/$1"
}

# LeakSanitizer stays out of the Wayland runs: once SDL has unloaded Mesa at exit it cannot name
# Mesa's allocations, and its scan of Mesa's heap alone takes about a second. The X11 sessions
# keep it.
start_wayland_tutor() {
  start_tutor "${session[@]}" ASAN_OPTIONS=detect_leaks=0 "$@"
  wait_for_trace frame 60 || fail "the tutor drew no frame"
  sleep 0.5
}


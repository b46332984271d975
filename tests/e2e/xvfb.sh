# Shared by the X11 sessions (sourced after lib.sh): a bare X server (Xvfb, no window manager, no
# session bus) as the learner's display, and the tutor started on it.
cleanup() {
  [ -n "${xpid:-}" ] && kill "$xpid" 2>/dev/null || true
  e2e_cleanup
}
trap cleanup EXIT

# Xvfb picks a display no other server holds (sessions run side by side, and a lock left by
# another account's server cannot be taken over) and writes its number once it answers.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$work/xvfb.display" \
  >"$work/xvfb.log" 2>&1 &
xpid=$!
for _ in $(seq 1 200); do [ -s "$work/xvfb.display" ] && break; sleep 0.05; done
display=:$(head -n 1 "$work/xvfb.display" 2>/dev/null)
xdpyinfo -display "$display" >/dev/null 2>&1 ||
  skip "Xvfb did not start here: $(tail -n 3 "$work/xvfb.log" | tr '\n' ' ')"
export DISPLAY=$display

# The learner's session on a bare X server: a display, nothing else. Sets window.
start_x11_tutor() {
  start_tutor DISPLAY="$display"
  window=""
  for _ in $(seq 1 200); do
    window=$(xdotool search --onlyvisible --classname '^tavrin$' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.05
  done
  [ -n "$window" ] || fail "the tutor's window did not appear"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
}

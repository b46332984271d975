# Shared by the X11 sessions (sourced after lib.sh): a bare X server (Xvfb, no window manager, no
# session bus) as the learner's display, and the tutor started on it.
display=:$((90 + RANDOM % 400))
cleanup() {
  [ -n "${xpid:-}" ] && kill "$xpid" 2>/dev/null || true
  e2e_cleanup
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x1024x24 -noreset -nolisten tcp >"$work/xvfb.log" 2>&1 &
xpid=$!
for _ in $(seq 1 100); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.05; done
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

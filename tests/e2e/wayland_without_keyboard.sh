#!/usr/bin/env bash
# End to end on a Wayland desktop whose seat has no keyboard (weston's headless backend, as a
# kiosk's seat or a keyboard not yet plugged in): the tutor waits a few seconds for one, then
# says so in one clear line and ends with status 1, without opening a window (SDL 2.26 would
# crash opening one there).
tavrin=$1
source "$(dirname "$0")/lib.sh"

command -v weston >/dev/null || skip "weston is not installed (scripts/install-deps)"
run=$work/run
mkdir -p "$run"
chmod 700 "$run"
chown "$uid:$uid" "$run"
cleanup() {
  [ -n "${westonpid:-}" ] && kill "$westonpid" 2>/dev/null || true
  e2e_cleanup
}
trap cleanup EXIT

"${learner[@]}" XDG_RUNTIME_DIR="$run" weston --backend=headless-backend.so --socket=wayland-1 \
  --idle-time=0 >"$work/weston.log" 2>&1 &
westonpid=$!
for _ in $(seq 1 200); do [ -S "$run/wayland-1" ] && break; sleep 0.05; done
[ -S "$run/wayland-1" ] || skip "weston did not start"

start=$(now_ms)
start_tutor XDG_RUNTIME_DIR="$run" WAYLAND_DISPLAY=wayland-1 ASAN_OPTIONS=detect_leaks=0
status=0
wait "$tutor" || status=$?
took=$(($(now_ms) - start))
tutor=""
step "the tutor ended after $took ms with status $status"
[ "$status" -eq 1 ] || fail "without a keyboard the tutor ended with status $status"
line=$(cat "$work/tutor.log")
[[ "$line" == "tavrin: no keyboard: "* ]] || fail "not the one clear line: $line"
[ "$(wc -l <"$work/tutor.log")" -eq 1 ] || fail "more than one line: $line"
[ "$(trace_count window_open)" -eq 0 ] || fail "the tutor opened a window on a seat without a keyboard"
[ "$took" -ge 4000 ] || fail "the tutor did not wait for a keyboard ($took ms)"
echo "PASS"

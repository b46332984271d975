#!/usr/bin/env bash
# End to end on a bare X server whose espeak-ng and speech-dispatcher client libraries are
# broken (empty files, as a failed upgrade or a damaged disk leaves them): the tutor still
# starts, shows its menu, answers keys and ends in order, silent, and says on stderr why.
tavrin=$1
# The libraries are replaced in a mount namespace of this test's own; nothing else sees it.
if [ -z "${e2e_private_mounts:-}" ]; then
  exec unshare --mount --propagation private env e2e_private_mounts=1 "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/xvfb.sh"

: >"$work/empty"
for soname in libespeak-ng.so.1 libspeechd.so.2; do
  # awk reads to the end: leaving early would end ldconfig with SIGPIPE, a failure under
  # pipefail whenever its list outgrows the pipe.
  library=$(ldconfig -p | awk -v name="$soname" '$1 == name && !found { print $NF; found = 1 }')
  [ -n "$library" ] || fail "$soname is not installed here"
  mount --bind "$work/empty" "$(readlink -f "$library")"
done

start_x11_tutor
wait_for_trace frame 10 || fail "the menu was never drawn"
# The welcome is due half a second after start; the tutor goes on without a voice.
sleep 1.5
kill -0 "$tutor" 2>/dev/null || fail "the tutor ended without its speech libraries"
frames=$(trace_count frame)
xdotool key --window "$window" Down
wait_for_trace key 5 || fail "a key was not taken"
wait_for_trace frame 5 "$frames" || fail "the menu did not move to the next line"
grep -q "^tavrin: no speech: espeak-ng cannot be loaded: " "$work/tutor.log" ||
  fail "stderr does not say why there is no speech"
grep -q "^tavrin: no speech-dispatcher voices: " "$work/tutor.log" ||
  fail "stderr does not say why the server's voices are not offered"
end_tutor_by_signal HUP
echo "PASS"

#!/usr/bin/env bash
# End to end on a bare X server whose espeak-ng and speech-dispatcher client libraries are
# broken (empty files, as a failed upgrade or a damaged disk leaves them): the tutor still
# starts, shows its menu, answers keys and ends in order, silent, and says on stderr why.
tavrin=$1
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/xvfb.sh"

# The libraries are replaced in a mount namespace of the tutor's own; nothing else sees it.
# Root makes one directly (where / is a mount point: not in a chroot) and then becomes the
# learner; anyone may where the kernel allows unprivileged user namespaces: the learner becomes
# root of a namespace of its own for the mounts, and the tutor runs as the learner's user id in
# one nested within it.
: >"$work/empty"
export PATH=$PATH:/usr/sbin:/sbin
libraries=()
for soname in libespeak-ng.so.1 libspeechd.so.2; do
  # awk reads to the end: leaving early would end ldconfig with SIGPIPE, a failure under
  # pipefail whenever its list outgrows the pipe.
  library=$(ldconfig -p | awk -v name="$soname" '$1 == name && !found { print $NF; found = 1 }')
  [ -n "$library" ] || fail "$soname is not installed here"
  libraries+=("$(readlink -f "$library")")
done
mounts=""
for library in "${libraries[@]}"; do mounts+="mount --bind $work/empty $library && "; done

if $as_root && unshare --mount --propagation private true 2>"$work/unshare.log"; then
  namespace=(unshare --mount --propagation private)
  become_learner=("${learner[@]}")
  private_mounts="a mount namespace of root's"
elif as_user unshare --user --map-root-user --mount --propagation unchanged \
  unshare --user --map-user="$uid" --map-group="$uid" true 2>>"$work/unshare.log"; then
  # A mount namespace owned by a new user namespace sends no mounts back to the one it came from
  # (its shared mounts become slaves): no private propagation is needed, which a chroot cannot
  # give.
  namespace=("${learner[@]}" unshare --user --map-root-user --mount --propagation unchanged)
  become_learner=(unshare --user --map-user="$uid" --map-group="$uid" "${learner_env[@]}")
  private_mounts="a user namespace"
else
  skip "no mount namespace of its own for the tutor here: $(tr '\n' ' ' <"$work/unshare.log")"
fi
step "the speech libraries replaced in $private_mounts"

# As start_tutor, with the mounts made first in the tutor's namespace.
: >"$work/trace"
"${namespace[@]}" sh -c "${mounts}exec \"\$@\"" mounts "${become_learner[@]}" \
  TAVRIN_TRACE_FD=3 DISPLAY="$display" "$tavrin" >"$work/tutor.log" 2>&1 3>"$work/trace" &
tutor=$!
e2e_pids+=("$tutor")
window=""
for _ in $(seq 1 200); do
  window=$(xdotool search --onlyvisible --classname '^tavrin$' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || fail "the tutor's window did not appear"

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

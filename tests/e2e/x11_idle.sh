#!/usr/bin/env bash
# End to end on a bare X server: a learner who leaves the tutor alone at the menu for a minute
# hears a snore and "wakey", both waited for by the tutor. Meanwhile the window answers the
# window manager's pings, and SIGHUP (the terminal it was started from going away) ends it
# within a second.
tavrin=$1
probe=$2
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/xvfb.sh"

start_x11_tutor

# A minute after start: the snore (a sound waited for), then "wakey" (speech waited for).
wait_for_trace waiting 75 || fail "the idle snore never came"
speech=$(trace_count speech)
sleep 0.3
"$probe" ping "$window" || fail "the window did not answer a ping during the snore"
[ "$(trace_count click)" -ge 1 ] || fail "the snore was not heard"
wait_for_trace speech 10 "$speech" || fail "no wakey after the snore"
sleep 0.3
"$probe" ping "$window" || fail "the window did not answer a ping during wakey"
[ "$(trace_count waiting)" -eq 1 ] || fail "the snore and wakey were not one wait"
end_tutor_by_signal HUP
echo "PASS"

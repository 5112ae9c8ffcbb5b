#!/bin/sh
# check_session.sh PROBE: the session that the Windows tests run in, checked
# with a real Windows program under wine (run by session.sh with, which sets
# DISPLAY, PULSE_SERVER and WINEPREFIX):
# - the display is 1280x720 at depth 24, and openbox manages it;
# - the probe's message box appears there and Return presses its OK;
# - wine is warm: a run whose output goes through a pipe takes well under a
#   second (the services of a cold prefix would hold the pipe for 2.5 s);
# - a tone of 2 s played through waveOut takes 2 s to play (the sink plays
#   in real time) and reaches the null sink's monitor.
set -eu
probe=$1
fail() { echo "check_session: $*" >&2; exit 1; }

xdpyinfo | grep -q 'dimensions:[[:space:]]*1280x720 pixels' || fail "the display is not 1280x720"
xdpyinfo | grep -q 'depth of root window:[[:space:]]*24 planes' || fail "the display's depth is not 24"
wm=$(xprop -root _NET_SUPPORTING_WM_CHECK | awk '{print $NF}')
xprop -id "$wm" _NET_WM_NAME | grep -q '"Openbox"' || fail "openbox does not manage the display"

wine "$probe" box </dev/null >/dev/null 2>&1 &
box=$!
i=0
until id=$(xwininfo -root -tree 2>/dev/null | grep -F '"Session probe": (' | awk '{print $1}' | head -1) && [ -n "$id" ]; do
    i=$((i + 1))
    [ $i -lt 200 ] || { kill $box; fail "no message box titled \"Session probe\""; }
    sleep 0.05
done
sleep 0.3
xdotool windowactivate --sync "$id" key Return
i=0
while kill -0 $box 2>/dev/null && [ -n "$(ps -o stat= -p $box | grep -v Z)" ]; do
    i=$((i + 1))
    [ $i -lt 200 ] || { kill $box; fail "Return did not close the message box"; }
    sleep 0.05
done
status=0
wait $box || status=$?
[ "$status" = 41 ] || fail "the box ended with $status, not 41 (OK)"

begin=$(date +%s%N)
out=$(wine "$probe" | tr -d '\r')
took=$((($(date +%s%N) - begin) / 1000000))
[ "$out" = ready ] || fail "the probe printed \"$out\""
echo "a run through a pipe: $took ms"
[ $took -lt 1000 ] || fail "a run through a pipe took $took ms: wine is not warm"

# A sink that plays too fast (as ALSA's null device does) would hand the
# tone's buffer back early; ours plays at the wall clock's pace.
recording=$(mktemp)
parec --raw --format=float32le --rate=44100 --channels=2 --latency-msec=10 -d @DEFAULT_MONITOR@ \
    >"$recording" &
recorder=$!
sleep 0.3
begin=$(date +%s%N)
status=0
wine "$probe" tone 2 </dev/null >/dev/null 2>&1 || status=$?
took=$((($(date +%s%N) - begin) / 1000000))
sleep 0.3
kill $recorder
wait $recorder || true
[ "$status" = 0 ] || { rm -f "$recording"; fail "the tone did not play (status $status)"; }
heard=$(python3 -c '
import array, sys
a = array.array("f"); a.frombytes(open(sys.argv[1], "rb").read())
print("%.3f" % (sum(1 for x in a[0::2] if abs(x) > 0.05) / 44100))' "$recording")
rm -f "$recording"
echo "the 2 s tone took $took ms to play; the monitor heard $heard s of it"
[ $took -ge 2000 ] && [ $took -lt 4000 ] || fail "the 2 s tone took $took ms to play"
python3 -c "import sys; sys.exit($heard < 1)" || fail "the monitor heard $heard s of the 2 s tone"

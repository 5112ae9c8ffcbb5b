#!/bin/sh
# The world the Windows build's tests run in, all of it in one folder (STATE):
# an X display of its own (Xvfb at 1280x720x24, the number Xvfb picks), the
# openbox window manager (keyboard focus), a PulseAudio server with one null
# sink (a sound device that plays in real time, whose monitor parec records),
# the build's own wine prefix and its wineserver, started and warmed up.
#
#   session.sh start STATE    start what is not running yet (again: no-op)
#   session.sh stop STATE     stop all of it
#   session.sh run STATE PROGRAM [ARGS]   PROGRAM under wine in the session
#                             (the tests' emulator; a stopped session is
#                             left out, wine alone is warmed up)
#   session.sh with STATE COMMAND [ARGS]  a native COMMAND in the session's
#                             environment, wine warmed up (tests that drive
#                             wine themselves)
#
# The warm-up matters: the first wine process of a prefix starts wine's
# services, and they keep its standard output. Were that a test's output,
# ctest would wait for them (2.5 s a test, or for ever).
set -eu

command=${1:?start, stop or run}
state=${2:?the session folder}
mkdir -p "$state"
state=$(cd "$state" && pwd)

# What every wine process of the session gets: no Mono or Gecko installer
# dialog (both block), no debugger on a crash (it hangs), no wine chatter.
wine_environment() {
    export WINEPREFIX="$state/prefix"
    export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
    export WINEDEBUG=-all
    export WINEARCH=win64
    [ -f "$state/environment" ] && . "$state/environment"
    return 0
}

# A process that has ended but is not reaped yet (its parent, the shell
# that started it, is gone) counts as ended.
running() { [ -n "$(ps -o stat= -p "$1" 2>/dev/null | grep -v Z)" ]; }
alive() { [ -f "$state/$1.pid" ] && running "$(cat "$state/$1.pid")"; }

# The wineserver of the prefix kept running (-p), then one wine process with
# its streams elsewhere, so that the services it starts hold none of ours.
# The first run also makes the prefix (about 5 s).
warm_up_wine() {
    mkdir -p "$WINEPREFIX"
    wineserver -p </dev/null >/dev/null 2>&1 || true  # already running: fine
    wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}

# Waits up to 5 s for NAME (a process of the session, its log NAME.log) to
# answer CHECK, a shell command; says why not and fails otherwise.
wait_until_ready() {
    name=$1 check=$2
    i=0
    until sh -c "$check" >/dev/null 2>&1; do
        i=$((i + 1))
        if [ $i -gt 100 ] || ! alive "$name"; then
            echo "$name did not start:" >&2
            cat "$state/$name.log" >&2
            return 1
        fi
        sleep 0.05
    done
}

start_display() {
    alive xvfb && return 0
    rm -f "$state/display"
    Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$state/display" \
        </dev/null >"$state/xvfb.log" 2>&1 &
    echo $! >"$state/xvfb.pid"
    wait_until_ready xvfb "[ -s '$state/display' ] && DISPLAY=:\$(cat '$state/display') xdpyinfo"
    DISPLAY=":$(cat "$state/display")" openbox </dev/null >"$state/openbox.log" 2>&1 &
    echo $! >"$state/openbox.pid"
    # openbox owns the screen once it has set _NET_SUPPORTING_WM_CHECK.
    wait_until_ready openbox \
        "DISPLAY=:$(cat "$state/display") xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'"
}

# A server of our own on a socket of our own (no cookie: the socket's folder
# is the access control), with the null sink as its only, default sink.
start_sound() {
    alive pulseaudio && return 0
    mkdir -p "$state/pulse"
    chmod 700 "$state/pulse"
    XDG_RUNTIME_DIR="$state/pulse" HOME="$state/pulse" PULSE_STATE_PATH="$state/pulse" \
        PULSE_RUNTIME_PATH="$state/pulse" pulseaudio -n --daemonize --exit-idle-time=-1 \
        --use-pid-file=yes --log-target=file:"$state/pulseaudio.log" \
        -L module-null-sink \
        -L "module-native-protocol-unix auth-anonymous=1 socket=$state/pulse/socket" \
        </dev/null >/dev/null 2>&1 || {
        echo "pulseaudio did not start:" >&2
        cat "$state/pulseaudio.log" >&2
        return 1
    }
    cp "$state/pulse/pid" "$state/pulseaudio.pid"
    wait_until_ready pulseaudio "PULSE_SERVER='unix:$state/pulse/socket' pactl info"
}

stop_pid() {
    if alive "$1"; then
        pid=$(cat "$state/$1.pid")
        kill "$pid" 2>/dev/null || true
        i=0
        while running "$pid" && [ $i -lt 40 ]; do
            i=$((i + 1))
            sleep 0.05
        done
        kill -9 "$pid" 2>/dev/null || true
    fi
    rm -f "$state/$1.pid"
}

case $command in
start)
    start_display
    start_sound
    cat >"$state/environment" <<EOF
export DISPLAY=:$(cat "$state/display")
export PULSE_SERVER=unix:$state/pulse/socket
EOF
    wine_environment
    # A wine started before the display (a test discovery) has its desktop
    # on no display: it ends, and wine starts again on the session's.
    if [ ! -f "$state/warm" ]; then wineserver -k </dev/null >/dev/null 2>&1 || true; fi
    warm_up_wine
    touch "$state/warm"
    ;;
stop)
    wine_environment
    wineserver -k </dev/null >/dev/null 2>&1 || true
    stop_pid pulseaudio
    stop_pid openbox
    stop_pid xvfb
    rm -f "$state/environment" "$state/display" "$state/warm"
    ;;
run | with)
    shift 2
    if [ -f "$state/environment" ] && ! alive xvfb; then rm -f "$state/environment"; fi
    wine_environment
    warm_up_wine
    if [ "$command" = run ]; then exec wine "$@"; else exec "$@"; fi
    ;;
*)
    echo "session.sh: unknown command $command (start, stop, run, with)" >&2
    exit 2
    ;;
esac

# Sourced by the scripts that run the game on a virtual X display. On being
# sourced it makes $work, a temporary folder, and arranges for it to be
# removed and for every pid in $pids to be killed when the script exits.
#   start_virtual_display N  starts Xvfb on the first free display from :N,
#                            exports DISPLAY and waits until it answers;
#                            $xvfb is its pid. Returns 1 if it never does.
#   start_window_manager S   starts openbox and gives it S seconds.
# Needs Xvfb and xdpyinfo (apt-get install xvfb x11-utils), and openbox for
# the window manager.
work=$(mktemp -d)
pids=""
cleanup() {
    for p in $pids; do kill "$p" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

start_virtual_display() {
    n=$1
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    export DISPLAY=":$n"
    Xvfb "$DISPLAY" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    pids="$pids $xvfb"
    i=0
    until xdpyinfo >/dev/null 2>&1; do
        i=$((i + 1))
        [ $i -gt 50 ] && { echo "$0: Xvfb did not start" >&2; return 1; }
        sleep 0.1
    done
}

start_window_manager() {
    openbox >"$work/openbox.log" 2>&1 &
    pids="$pids $!"
    sleep "$1"
}

#!/bin/sh
# The windowed game's processor use on a virtual X display. Starts Xvfb (and
# openbox when there is one, so the window gets the focus), runs the game with
# the given arguments, lets it settle for two seconds, then samples its user +
# system time (every thread: SDL's audio thread and any GL worker threads
# count) and the X server's over SECONDS of wall time. Prints both as a share
# of one core. Usage:
#   tools/window_cpu.sh VORLUMEN SECONDS [game arguments...]
# The environment passes through, so the renderer can be chosen with
# SDL_RENDER_DRIVER=software or opengl; SDL_AUDIODRIVER defaults to dummy.
# Needs Xvfb and xdpyinfo (apt-get install xvfb x11-utils).
set -u
if [ $# -lt 2 ]; then
    echo "usage: $0 VORLUMEN SECONDS [game arguments...]" >&2
    exit 2
fi
exe=$1
seconds=$2
shift 2
case $seconds in '' | *[!0-9]*) echo "$0: SECONDS must be a whole number, not '$seconds'" >&2; exit 2 ;; esac
for tool in Xvfb xdpyinfo; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$0: no $tool (apt-get install xvfb x11-utils)" >&2; exit 2; }
done
. "$(dirname "$0")/virtual_display.sh"
start_virtual_display 93 || exit 1
command -v openbox >/dev/null 2>&1 && start_window_manager 0.5

: "${SDL_AUDIODRIVER:=dummy}"
export SDL_AUDIODRIVER
"$exe" "$@" >"$work/out" 2>"$work/err" &
game=$!
pids="$pids $game"

ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null; }
now_ms() { date +%s%3N; }
sleep 2
kill -0 "$game" 2>/dev/null || { echo "$0: the game ended at once: $(head -c 300 "$work/err")" >&2; exit 1; }
g0=$(ticks "$game")
x0=$(ticks "$xvfb")
t0=$(now_ms)
sleep "$seconds"
g1=$(ticks "$game")
x1=$(ticks "$xvfb")
t1=$(now_ms)
kill -0 "$game" 2>/dev/null || { echo "$0: the game ended before the $seconds s were up" >&2; exit 1; }
hz=$(getconf CLK_TCK)
awk -v g="$((g1 - g0))" -v x="$((x1 - x0))" -v ms="$((t1 - t0))" -v hz="$hz" 'BEGIN {
    printf "game %.1f %% of one core, X server %.1f %%, over %.1f s\n",
        100 * g / hz / (ms / 1000), 100 * x / hz / (ms / 1000), ms / 1000 }'

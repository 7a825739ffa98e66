#!/bin/sh
# The real program in a window (SDL's dummy video driver, so no display is
# needed) on a machine without an audio device: SDL is pointed at an audio
# driver that does not exist, so opening the sound fails. The game must run
# silent, paced, to its last frame, exit 0, and play exactly the frames the
# headless game plays. Usage: no_audio_device.sh VORLUMEN
set -u
exe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '20 Z tap\n100 Z tap\n130 Right down\n160 Right up\n170 Z tap\n' >"$work/keys.txt"
# The dummy window never has the focus, so the focus pause is turned off.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=no-such-driver \
    "$exe" --frames 180 --seed 3 --no-focus-pause --input "$work/keys.txt" --trace "$work/window.jsonl" \
    >"$work/out" 2>"$work/err"
code=$?
if [ "$code" -ne 0 ]; then
    echo "FAIL: without an audio device the game exited $code: $(head -c 300 "$work/err")"
    exit 1
fi
"$exe" --headless --frames 180 --seed 3 --input "$work/keys.txt" --trace "$work/headless.jsonl" >/dev/null 2>&1
if ! cmp -s "$work/window.jsonl" "$work/headless.jsonl"; then
    echo "FAIL: the silent windowed game played other frames than the headless one"
    exit 1
fi
# One line of its own says so; nothing of the sound libraries' messages.
if [ "$(cat "$work/err")" != "vorlumen: no audio device; playing without sound" ]; then
    echo "FAIL: without an audio device standard error was not the one line saying so:"
    head -c 600 "$work/err"
    exit 1
fi
echo "without an audio device the game ran its 180 frames silent and exited 0"

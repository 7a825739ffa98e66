#!/bin/sh
# The game in a real window, on a virtual X display with a window manager:
# the picture keeps whole-number scaling as the window is resized, F4 and
# Alt+Enter toggle fullscreen (and Alt+Enter's Enter never reaches the game,
# while a plain Enter does), losing focus and minimising stop the frames, a
# tap of Esc pauses and another resumes, holding Esc for a second ends the
# program, and the window's size and fullscreen are saved in the settings file.
# Usage: window_check.sh VORLUMEN. Needs Xvfb, xdpyinfo, openbox, xdotool, xmessage,
# ImageMagick's import and python3; exits 77 (skipped) without them.
set -u
exe=$1
for tool in Xvfb xdpyinfo openbox xdotool xmessage import python3; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: no $tool"; exit 77; }
done
. "$(dirname "$0")/../../tools/virtual_display.sh"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
ok() { echo "ok: $*"; }

start_virtual_display 77 || exit 1
start_window_manager 1

export SDL_AUDIODRIVER=dummy
# The settings file of this run alone.
export XDG_CONFIG_HOME="$work/config"
settings="$XDG_CONFIG_HOME/vorlumen/settings.toml"
"$exe" --seed 1 --trace "$work/t.jsonl" >"$work/out" 2>"$work/err" &
game=$!
pids="$pids $game"
win=""
i=0
while [ -z "$win" ]; do
    i=$((i + 1))
    [ $i -gt 100 ] && { echo "no game window: $(cat "$work/err")"; exit 1; }
    sleep 0.1
    win=$(xdotool search --name 'Vorlumen' 2>/dev/null | head -1)
done
sleep 1

frames() { wc -l <"$work/t.jsonl"; }
room() { tail -1 "$work/t.jsonl" | sed 's/.*"room":"\([a-z0-9_]*\)".*/\1/'; }
size() { xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: \([0-9]*x[0-9]*\).*/\1/p'; }

# check_picture WHAT: the window's content is the 640 x 480 picture at a
# whole-number scale, centred, with pure black bars, and not all black.
check_picture() {
    import -window "$win" -depth 8 "$work/shot.ppm" 2>/dev/null || { fail "$1: cannot capture the window"; return; }
    python3 - "$work/shot.ppm" "$1" <<'EOF' || failures=$((failures + 1))
import sys
data = open(sys.argv[1], 'rb').read()
what = sys.argv[2]
# A binary PPM: P6, width, height, maxval, then the pixels.
fields, pos = [], 0
while len(fields) < 4:
    while data[pos:pos + 1].isspace(): pos += 1
    if data[pos:pos + 1] == b'#':
        pos = data.index(b'\n', pos)
        continue
    end = pos
    while not data[end:end + 1].isspace(): end += 1
    fields.append(data[pos:end]); pos = end
pos += 1
w, h = int(fields[1]), int(fields[2])
px = data[pos:pos + w * h * 3]
s = min(w // 640, h // 480)
if s < 1:
    print(f"FAIL: {what}: window {w}x{h} is smaller than the picture"); sys.exit(1)
ox, oy = (w - 640 * s) // 2, (h - 480 * s) // 2
rows = [px[y * w * 3:(y + 1) * w * 3] for y in range(h)]
bad = []
for y, r in enumerate(rows):
    if y < oy or y >= oy + 480 * s:
        if r.count(0) != len(r): bad.append(f"bar row {y} is not black")
        continue
    if r[:ox * 3].count(0) != ox * 3 or r[(ox + 640 * s) * 3:].count(0) != (w - ox - 640 * s) * 3:
        bad.append(f"row {y}: side bars are not black")
    if (y - oy) % s:
        if r != rows[y - 1]: bad.append(f"row {y} differs from the row above it in its block")
        continue
    inside = r[ox * 3:(ox + 640 * s) * 3]
    for d in range(1, s):
        for c in range(3):
            if inside[c::3 * s] != inside[3 * d + c::3 * s]:
                bad.append(f"row {y}: columns of a block differ"); break
    if len(bad) > 5: break
if not any(c for c in px[oy * w * 3:(oy + 480 * s) * w * 3]):
    bad.append("the picture is all black")
if bad:
    print(f"FAIL: {what}: {w}x{h} at scale {s}: " + "; ".join(bad[:5])); sys.exit(1)
print(f"ok: {what}: {w}x{h}, picture at {s}x from ({ox}, {oy})")
EOF
}

[ "$(size)" = "1280x960" ] || fail "a new window on a 1920x1080 display is $(size), not 1280x960 (twice the picture)"
check_picture "new window"
for geometry in "1000 700" "1500 1000" "700 500" "1919 1041"; do
    # shellcheck disable=SC2086
    xdotool windowsize "$win" $geometry
    sleep 0.7
    check_picture "resized to $geometry"
done

# F4 on and off, then Alt+Enter, on the title screen, where a Z would start the battle.
xdotool windowactivate --sync "$win" 2>/dev/null
xdotool key F4
sleep 1
[ "$(size)" = "1920x1080" ] || fail "F4 did not fill the screen: $(size)"
check_picture "fullscreen"
xdotool key F4
sleep 1
[ "$(size)" != "1920x1080" ] || fail "the second F4 did not leave fullscreen"
xdotool key alt+Return
sleep 1
[ "$(size)" = "1920x1080" ] || fail "Alt+Enter did not fill the screen: $(size)"
[ "$(room)" = "title" ] && ok "Alt+Enter: fullscreen, still on the title" || fail "Alt+Enter reached the game: room $(room)"
xdotool key alt+Return
sleep 1
# The last size the player gave the window, and fullscreen off again, are saved.
grep -q '^scale = 2$' "$settings" && grep -q '^fullscreen = false$' "$settings" &&
    ok "the window's scale and fullscreen were saved" ||
    fail "the settings file does not hold scale 2 and fullscreen off: $(cat "$settings" 2>&1)"

# Losing focus stops the frames, getting it back starts them again.
xmessage -geometry 300x100+0+0 "elsewhere" &
other=$!
pids="$pids $other"
sleep 1
xdotool windowactivate --sync "$(xdotool search --name elsewhere | head -1)" 2>/dev/null
sleep 0.5
a=$(frames)
sleep 1.5
b=$(frames)
[ "$b" -le $((a + 1)) ] && ok "unfocused for 1.5 s: frame $a to $b" ||
    fail "frames ran while the window had lost focus: $a to $b"
xdotool windowactivate --sync "$win" 2>/dev/null
sleep 1
c=$(frames)
[ "$c" -gt $((b + 30)) ] && ok "focused again for 1 s: frame $b to $c" || fail "frames did not resume on focus: $b to $c"
kill "$other" 2>/dev/null

# Minimised: no frames, and next to no processor time.
xdotool windowminimize --sync "$win" 2>/dev/null
sleep 0.5
a=$(frames)
t0=$(awk '{print $14 + $15}' "/proc/$game/stat")
sleep 2
t1=$(awk '{print $14 + $15}' "/proc/$game/stat")
b=$(frames)
[ "$b" -le $((a + 1)) ] && ok "minimised for 2 s: frame $a to $b, $((t1 - t0)) ticks of processor time" ||
    fail "frames ran while minimised: $a to $b"
[ $((t1 - t0)) -le 10 ] || fail "a minimised window used $((t1 - t0)) ticks of processor time in 2 seconds"
xdotool windowactivate --sync "$win" 2>/dev/null
sleep 1
[ "$(frames)" -gt $((b + 30)) ] || fail "frames did not resume after minimising"

# A plain Enter acts as Z: the battle starts.
xdotool key Return
sleep 1
[ "$(room)" = "fight1" ] && ok "Enter started the battle" || fail "Enter did not start the battle: room $(room)"

# Esc: a tap pauses, another resumes, a second's hold ends the program.
xdotool key Escape
sleep 0.5
a=$(frames)
sleep 1
b=$(frames)
kill -0 "$game" 2>/dev/null && ok "a tap of Esc did not end the program" || fail "a tap of Esc ended the program"
[ "$b" -le $((a + 1)) ] && ok "paused by Esc for 1 s: frame $a to $b" || fail "frames ran in the pause menu: $a to $b"
xdotool key Escape
sleep 1
[ "$(frames)" -gt $((b + 30)) ] && ok "a second tap of Esc resumed" || fail "frames did not resume after Esc"
xdotool keydown Escape
sleep 1.5
xdotool keyup Escape 2>/dev/null
sleep 0.5
if kill -0 "$game" 2>/dev/null; then
    fail "holding Esc did not end the program"
else
    wait "$game"
    code=$?
    [ "$code" -eq 0 ] && ok "held Esc ended the program, exit 0" ||
        fail "the program ended by Esc exited $code: $(cat "$work/err")"
fi
grep -Eq '^seed: 1$' "$work/out" || fail "the windowed run did not print its seed: $(cat "$work/out")"

if [ "$failures" -ne 0 ]; then
    echo "$failures window check(s) failed"
    exit 1
fi
echo "all window checks passed"

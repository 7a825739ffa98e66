#!/bin/sh
# Every include points down the layers: a file may include files of its own
# folder's layer or below, never above. The table gives each top-level
# folder its layer; a folder with sources that the table does not list is an
# error too, so a new folder gets its place here. Prints one line per include
# that reaches up, naming the file, the line and the include, and exits 1.
#   check_layers.sh [SOURCE_DIR]
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2

# folder layer: the runtime, the art and sounds, the game's base, the kinds
# in the order they build on each other, the turn scripts, the assembly
# (rooms, battle set-up, turn dispatch), the built-in player and the practice
# tools, the platform (frame driver, command
# line, main, SDL), and what uses all of it.
layers='
runtime 0
assets 1
core 2
heart 3
hazards 4
boss 5
commands 6
screens 7
turns 8
assembly 9
play 10
platform 11
bench 12
desktop 12
tests 12
'

find . \( -name .git -o -name 'build*' -o -name node_modules \) -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.cc' \) -print |
    sed 's#^\./##' | sort |
    xargs awk -v layers="$layers" '
        BEGIN {
            n = split(layers, rows, "\n")
            for (i = 1; i <= n; i++) if (split(rows[i], f, " ") == 2) layer[f[1]] = f[2]
            bad = 0
        }
        FNR == 1 {
            top = FILENAME
            sub(/\/.*/, "", top)
            if (top == FILENAME) top = "."
            if (!(top in layer) && !(top in warned)) {
                print FILENAME ": folder " top " has no layer in tools/check_layers.sh"
                warned[top] = 1
                bad = 1
            }
        }
        /^[ \t]*#[ \t]*include[ \t]*"/ {
            inc = $0
            sub(/^[^"]*"/, "", inc)
            sub(/".*/, "", inc)
            to = inc
            sub(/\/.*/, "", to)
            if (to == inc || !(to in layer) || !(top in layer)) next  # same folder, or not a project path
            if (layer[to] + 0 > layer[top] + 0) {
                print FILENAME ":" FNR ": includes \"" inc "\": " top " (layer " layer[top] ") may not include " \
                    to " (layer " layer[to] ")"
                bad = 1
            }
        }
        END { exit bad }'
status=$?
[ "$status" -eq 0 ] && echo "every include points down the layers"
exit "$status"

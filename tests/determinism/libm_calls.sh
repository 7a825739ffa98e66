#!/bin/sh
# The game's numbers must come out the same on every build, so nothing in
# the game calls the C library's transcendental functions, whose last bit
# differs between libraries: runtime/maths.h has the ones the game uses.
# Lists each call it finds and fails; sqrt, floor, fmod and the like are
# exact everywhere and allowed.
#   libm_calls.sh SOURCE_ROOT
set -u
root=$1
cd "$root" || exit 2
# The game's file names hold no blanks.
# shellcheck disable=SC2046
found=$(grep -HnE '(std::|[^a-z_:.>])(sin|cos|tan|asin|acos|atan|atan2|sinh|cosh|tanh|asinh|acosh|atanh|exp|exp2|expm1|log|log2|log10|log1p|pow|cbrt|hypot|erf|erfc|lgamma|tgamma)[fl]?\(' \
    $(find runtime core heart hazards commands boss turns screens assets desktop -name '*.cpp' -o -name '*.h' |
      grep -v '^runtime/maths\.' | sort) |
    grep -vE 'vl::(sin|cos|tan|atan2|hypot|exp2|tanh)\(' |
    grep -vE '^[^:]+:[0-9]+:\s*//')
if [ -n "$found" ]; then
    echo "FAIL: C library maths in the game (use runtime/maths.h):"
    echo "$found"
    exit 1
fi
echo "no C library transcendental calls in the game"

#!/bin/sh
# A kind whose member is named like a handler but cannot be called as one
# must not compile: each case below declares such a member in a small kind
# and expects the compiler to stop with the handler's message, naming the
# kind. A correct kind with every handler must compile, or the cases prove
# nothing. Usage: kind_handlers.sh CXX SOURCE_DIR
set -u
cxx=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# compile NAME MEMBERS: a kind `Wrong` with MEMBERS, created once; the
# compiler's messages land in $work/NAME.err.
compile() {
    cat >"$work/$1.cpp" <<SNIPPET
#include "core/kind.h"
#include "heart/soul.h"
namespace vl {
class Wrong : public Kind<Wrong> {
public:
    static constexpr KindInfo info{"wrong"};
    $2
};
void make(Game& g) { g.create<Wrong>(0, 0, 0); }
}  // namespace vl
SNIPPET
    "$cxx" -std=c++20 -fsyntax-only -I"$src" "$work/$1.cpp" 2>"$work/$1.err"
}

# rejects NAME MESSAGE MEMBERS
rejects() {
    if compile "$1" "$3"; then
        echo "FAIL: $1 compiled: $3"
        failures=$((failures + 1))
    elif ! grep -q "static assertion failed: $2" "$work/$1.err" || ! grep -q "D = vl::Wrong" "$work/$1.err"; then
        echo "FAIL: $1 failed without naming the handler ('$2') and the kind:"
        head -20 "$work/$1.err"
        failures=$((failures + 1))
    fi
}

rejects step_typo "a kind's step handler" 'void setp(Game&); void step(Game&) const;'
rejects step_overloaded "a kind's step handler" 'void step(Game&); void step(Game&, int);'
rejects draw_mutable "a kind's draw handler" 'void draw(const Game&, Canvas&);'
rejects contact_alone "a kind's contact handler needs: using ContactWith" 'void contact(Game&, Soul&);'
rejects contact_const "a kind's contact handler must be" 'using ContactWith = Soul; void contact(Game&, const Soul&);'
rejects contact_missing "a kind with a ContactWith needs" 'using ContactWith = Soul;'
rejects fields_mutable "a kind's fields" 'void fields(FieldVisitor&);'
rejects removed_const "a kind's removed handler" 'void removed(Game&) const;'

if ! compile complete 'using ContactWith = Soul;
    void create(Game&);
    void step(Game&);
    void end_step(Game&);
    void contact(Game&, Soul&);
    void draw(const Game&, Canvas&) const;
    void draw_overlay(const Game&, Canvas&) const;
    void user(Game&, int);
    void removed(Game&);
    void fields(FieldVisitor&) const;'; then
    echo "FAIL: a kind with every handler rightly declared does not compile:"
    head -20 "$work/complete.err"
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "all handler checks hold"
exit $((failures > 0))

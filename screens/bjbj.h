// bjbj - the colour-cycling background of the battle's second half, with its
// rain of streaks.
#pragma once

#include "core/kind.h"

namespace vl {

class Bjbj : public Kind<Bjbj> {
public:
    static constexpr KindInfo info{"bjbj"};

    double alp = 0;        // alpha of the background; dips a little below 0
    int al = 1;            // 1 rising, 2 falling
    int ti = 0;            // frames at the bottom; carries over between bottoms
    int v = 0;             // length of the current run at the bottom
    int d = 1;             // colour step: 1 magenta, 2 red, 3 white
    Rgb col = colors::white;  // colour drawn this frame, taken before d advances

    void step(Game& g);
    void draw(const Game& g, Canvas& c) const;
    void fields(FieldVisitor& v) const;
};

}  // namespace vl

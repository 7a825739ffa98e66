// bj1_start - one streak of the background's rain: it falls steeply to the
// left and fades out.
#pragma once

#include "core/kind.h"

namespace vl {

class Bj1Start : public Kind<Bj1Start> {
public:
    static constexpr KindInfo info{"bj1_start"};

    // Its alpha is the built-in one, starting at 1.
    double fade = 0.01;  // alpha lost per frame

    void create(Game& g);
    void step(Game& g);
    void draw(const Game& g, Canvas& c) const;
    void fields(FieldVisitor& v) const;
};

}  // namespace vl

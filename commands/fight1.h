// fight1 - the target board of the attack: it unfolds in the dialogue area,
// sends the cursor across it and folds away once the slash is over.
#pragma once

#include "core/kind.h"

namespace vl {

class Fight1 : public Kind<Fight1> {
public:
    static constexpr KindInfo info{"fight1"};

    double xs = 0;    // horizontal scale of the board
    double alp = 0;   // alpha of the board
    double alp1 = 2;  // alpha of its glow; above 1 draws as 1
    int t = 0;        // frames since the board's alpha reached 0.7

    void create(Game& g);
    void step(Game& g);
    void draw(const Game& g, Canvas& c) const;
    void fields(FieldVisitor& v) const;
};

}  // namespace vl

// fight - the FIGHT button and its menu; confirming the target opens the
// target board and hands over to the attack sequence.
#pragma once

#include "core/kind.h"

namespace vl {

class Fight : public Kind<Fight> {
public:
    static constexpr KindInfo info{"fight"};

    bool fig = false;  // the FIGHT menu is open

    void create(Game& g);
    void step(Game& g);
    void draw(const Game& g, Canvas& c) const;
    void fields(FieldVisitor& v) const;
};

}  // namespace vl

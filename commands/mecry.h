// mecry - the MERCY button and its one-line menu, which does nothing.
#pragma once

#include "core/kind.h"

namespace vl {

class Mecry : public Kind<Mecry> {
public:
    static constexpr KindInfo info{"mecry"};

    void create(Game& g);
    void step(Game& g);
    void draw(const Game& g, Canvas& c) const;
};

}  // namespace vl

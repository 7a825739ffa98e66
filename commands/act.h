// act - the ACT button, its three-entry grid menu and what the acts do.
#pragma once

#include "core/kind.h"

namespace vl {

class Act : public Kind<Act> {
public:
    static constexpr KindInfo info{"act"};

    bool act = false;  // the ACT menu is open
    int a = 0;         // 1 while a result text types: the menu can be neither opened nor closed

    void create(Game& g);
    void step(Game& g);
    void draw(const Game& g, Canvas& c) const;
    void fields(FieldVisitor& v) const;
};

// Applies the ACT entry at global.act_select and types its result.
void do_act(Game& g);

}  // namespace vl

// item - the ITEM button, its scrolling inventory menu and what the items do.
#pragma once

#include "core/kind.h"

namespace vl {

class Item : public Kind<Item> {
public:
    static constexpr KindInfo info{"item"};

    bool draw_item = false;  // the ITEM menu is open
    int a = 0;               // 1 while a result text types: the menu can be neither opened nor closed

    void create(Game& g);
    void step(Game& g);
    void draw(const Game& g, Canvas& c) const;
    void fields(FieldVisitor& v) const;
};

// Uses the ITEM entry at global.item_select, removes it and types its result.
void use_item(Game& g);

}  // namespace vl

// kuang - the battle box: eases toward the target rectangle the turns ask
// for, draws the black field and its border, and writes the mask that
// confines masked hazards to its interior.
#pragma once

#include "core/kind.h"

namespace vl {

class Kuang : public Kind<Kuang> {
public:
    static constexpr KindInfo info{"kuang"};

    double width = 0;   // size of the drawn interior; the border lies outside it
    double height = 0;
    double ee = 0;      // hue of the debug overlay
    int ddd = 0;        // 0 while ee rises, 1 while it falls

    void create(Game& g);
    void step(Game& g);
    void draw(const Game& g, Canvas& c) const;
    void fields(FieldVisitor& v) const;
};

}  // namespace vl

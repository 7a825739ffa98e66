// soul - the player's heart: a cursor on the menu side, the hazards' target
// on the battle side, moving in the mode that global.soul selects.
#pragma once

#include "core/kind.h"

namespace vl {

class Soul : public Kind<Soul> {
public:
    static constexpr KindInfo info{"soul"};

    double speed_p = 3;  // walking speed: 3, or 2 while X is held
    int jump = 0;        // 1 = the heart may rise
    int act = 0;         // 1 = the current rise is spent
    double spd = 0;      // remaining rise speed
    int c = 0;           // contact count with the floor line
    int d = 0;           // 1 while a slam gesture is active for the mode
    int a = 0;           // frames since the current slam began (mode 2)

    void create(Game& g);
    void step(Game& g);
    void end_step(Game& g);
    void draw(const Game& g, Canvas& c) const;
    void fields(FieldVisitor& v) const;

private:
    void menu_step(Game& g);
    void free_step(const Input& in);
    void gravity_step(Game& g, int mode);
};

}  // namespace vl

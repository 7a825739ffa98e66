// android_mobilekey - the touch overlay on Android: three action zones on the
// right and a stick on the left, turned into presses and releases of the keys
// the game reads, and drawn over everything in screen coordinates.
#pragma once

#include <array>

#include "core/kind.h"

namespace vl {

class AndroidMobilekey : public Kind<AndroidMobilekey> {
public:
    static constexpr KindInfo info{"android_mobilekey"};

    // Rebuilt from the touches every frame, in the order Z, X, G, right, up,
    // left, down.
    std::array<bool, 7> touched{};
    bool stick_handled = false;

    void create(Game& g);
    void step(Game& g);
    void draw_overlay(const Game& g, Canvas& c) const;
    void fields(FieldVisitor& v) const;

private:
    // Flags the stick's arrows for a touch at (tx, ty) and returns them as
    // its first and second re-press keys (at most two sectors overlap).
    void handle_stick(double tx, double ty, int& first, int& second);
};

}  // namespace vl

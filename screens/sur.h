// sur - the scan-line glitch overlay: each frame it copies the finished
// picture and draws it back row by row, every row shifted sideways at random.
#pragma once

#include <array>

#include "core/kind.h"
#include "runtime/canvas.h"

namespace vl {

class Sur : public Kind<Sur> {
public:
    static constexpr KindInfo info{"sur"};

    // Its 640 x 480 off-screen picture lives in the canvas under this
    // entity's id; the draw handler recreates it whenever it has been lost.
    double limit = 0.5;                           // shift limit of this frame: 10 (torn) or 0.5
    std::array<int, Canvas::kHeight> shifts{};    // sideways shift of each row, drawn in the step

    void step(Game& g);
    void draw(const Game& g, Canvas& c) const;
    void removed(Game& g);
    void fields(FieldVisitor& v) const;
};

}  // namespace vl

// data - the status bar under the box (name, level, HP/KR bars and numbers);
// its end step keeps HP and KR in range.
#pragma once

#include <string>

#include "core/kind.h"

namespace vl {

class Data : public Kind<Data> {
public:
    static constexpr KindInfo info{"data"};

    void end_step(Game& g);
    void draw(const Game& g, Canvas& c) const;
};

// The life number as the bar writes it: its text, and its left edge (x of
// the coloured copy; the shadow lies 4 pixels higher), which moves 5 pixels
// right when the number drops below three digits.
struct KrNumber {
    double x;
    std::string text;
};
KrNumber kr_number(double kr);

}  // namespace vl

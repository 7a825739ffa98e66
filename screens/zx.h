// zx - the closing credits: a white frame, eight lines each in a speech box
// that Z advances, then "loser!" in a message box and the end of the program.
#pragma once

#include "core/kind.h"

namespace vl {

class Zx : public Kind<Zx> {
public:
    static constexpr KindInfo info{"zx"};

    // The current line is global.text_next (8 = all done); global.wait is
    // the debounce the speech boxes respect.
    int cao = 0;        // lead-in count of the current line
    int wait_time = 0;  // frames global.wait has been 1

    void create(Game& g);
    void step(Game& g);
    void draw(const Game& g, Canvas& c) const;
    void fields(FieldVisitor& v) const;
};

}  // namespace vl

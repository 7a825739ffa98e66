// jb_start - the title's decoration, its alpha pulsing gently between 0.3 and 0.5.
#pragma once

#include "core/kind.h"

namespace vl {

class JbStart : public Kind<JbStart> {
public:
    static constexpr KindInfo info{"jb_start"};

    int a = 0;  // frames since the title was entered

    void create(Game& g);
    void step(Game& g);
    void fields(FieldVisitor& v) const;
};

}  // namespace vl

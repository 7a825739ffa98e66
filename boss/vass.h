// vass - the boss figure: legs, body and face, swaying, dodging the blow
// (which advances the turn) and playing the three slam gestures.
#pragma once

#include "core/kind.h"

namespace vl {

class Vass : public Kind<Vass> {
public:
    static constexpr KindInfo info{"vass"};

    double x_1 = 318;    // x of the legs
    double x_2 = 320;    // rest x of body and face; the sway swings around it
    double let_y = 200;  // y of the legs
    double y_1 = 119;    // rest y of the body
    double y_2 = 80;     // rest y of the face
    double body_y = 119; // current y of the body
    double hand_y = 80;  // current y of the face
    int ti = 0;          // sway clock
    int move = 0;        // dodge phase: 0 sliding left, 1 waiting or returning
    int ad = 0;          // dodge wait counter
    int b = 0;           // afterimage counter
    int a = 0;           // latch: one dodge advances the turn once
    int head = 0;        // frame counter of the current gesture

    void create(Game& g);
    void step(Game& g);
    void draw(const Game& g, Canvas& c) const;
    void fields(FieldVisitor& v) const;
};

// The three stacked images of the figure at scale 0.7 (legs, then body and
// face in the frames global.s_body and global.s_act), as the boss and its
// afterimages draw them.
void draw_figure(const Game& g, Canvas& c, double legs_x, double legs_y, double x, double body_y, double face_y,
                 Rgb tint, double alpha);

}  // namespace vl

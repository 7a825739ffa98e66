// The look every command button shares.
#include "commands/button.h"

#include "runtime/assets.h"

namespace vl {

bool button_lit(const Global& gl, int number) {
    return gl.player == 1 && (gl.select == number || gl.button == number);
}

void draw_button(const Game& g, Canvas& c, const Entity& button, int number) {
    const bool lit = button_lit(g.global, number);
    const double scale = lit ? 1.05 : 1;
    c.draw_image(*button.image, lit ? 1 : 0, button.x, button.y, scale, scale);
}

}  // namespace vl

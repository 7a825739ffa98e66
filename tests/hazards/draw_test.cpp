// How hazards show: masked ones only inside the box's interior, cut at its
// edge; bar bones, blasters, beams and spears over the whole screen.
#include <gtest/gtest.h>

#include "core/kuang.h"
#include "hazard_world.h"
#include "hazards/bone.h"
#include "hazards/bone_wall.h"
#include "hazards/gb.h"
#include "hazards/jt.h"

namespace vl::test {
namespace {

Rgb pixel(const Picture& p, double x, double y) {
    const std::size_t i = (static_cast<std::size_t>(y) * Picture::kWidth + static_cast<std::size_t>(x)) * 4;
    return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]};
}

// Pixels of a square around (x, y) that are not the black background.
int drawn_around(const Picture& p, double x, double y, int half) {
    int n = 0;
    for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx)
            if (!(pixel(p, x + dx, y + dy) == colors::black)) ++n;
    return n;
}

using HazardDrawing = HazardWorld;

TEST_F(HazardDrawing, MaskedHazardsShowOnlyInsideTheBox) {
    // Interior from (220, 250) to (420, 390); the white border lies outside it.
    Kuang& box = g().create<Kuang>(320, 320, -2);  // its creation sets the record's target
    box.width = 200;
    box.height = 140;
    g().global.f_w = 200;
    g().global.f_h = 140;

    // A bar bone, grown for a few frames: it shows although it lies outside the box.
    const EntityRef bar = spawn_bone1(g(), {.x = 45, .y = 440, .depth = kDepthUnderBar, .shrink_frame = 100,
                                            .target_length = 6, .mode = 4}).ref();
    s.run(8);

    // Across the top edge (y 220..280), wholly outside, and a wall at x 340..500.
    spawn_bone(g(), {.x = 320, .y = 250, .length = 2, .speed = 0, .direction = 0, .color = colors::orange});
    spawn_bone(g(), {.x = 170, .y = 200, .length = 1, .speed = 0, .direction = 0});
    spawn_bone_wall(g(), {.x = 420, .y = 320, .rotation = 0, .color = colors::cyan, .to_x = 420, .to_y = 320,
                          .rise = 100, .hold = 100, .step = 10, .withdraw = 5});
    const EntityRef gb = spawn_gb11(g(), {.x = 100, .y = 100, .to_x = 100, .to_y = 400, .to_rotation = 0}).ref();
    const EntityRef jt = spawn_jt(g(), {.x = 550, .y = 100, .to_x = 550, .to_y = 100, .charge_bonus = 0,
                                        .depth = kDepthHazardBelow}).ref();
    spawn_light(g(), {.x = 600, .y = 240, .width = 0.5, .length = 1, .rotation = 0, .depth = -221, .direction = -90});
    s.draw = true;
    s.frame();
    const Picture& f = s.canvas.room_frame();

    EXPECT_EQ(pixel(f, 320, 235), colors::black);   // the bone's part above the box is cut
    EXPECT_EQ(pixel(f, 320, 247), colors::white);   // the border keeps its colour
    const Rgb inside = pixel(f, 320, 265);
    EXPECT_EQ(inside.r, 255);                       // tinted orange inside
    EXPECT_LT(inside.b, 100);
    EXPECT_EQ(drawn_around(f, 170, 200, 16), 0);    // a bone outside the box is not drawn at all

    EXPECT_GT(drawn_around(f, 380, 320, 30), 200);  // the wall inside the interior
    EXPECT_EQ(drawn_around(f, 460, 320, 30), 0);    // and nothing of it beyond the border

    EXPECT_GT(drawn_around(f, 45, 440, 6), 20);     // the bar bone
    EXPECT_GT(drawn_around(f, g().get(gb)->x, g().get(gb)->y, 10), 100);
    EXPECT_GT(drawn_around(f, g().get(jt)->x, g().get(jt)->y, 4), 20);
    EXPECT_GT(drawn_around(f, 600, 60, 4), 50);     // the beam runs over the whole screen
    ASSERT_NE(g().get(bar), nullptr);
}

}  // namespace
}  // namespace vl::test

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
    const EntityRef bar = spawn_bone1(g(), 45, 440, 1, 1, 0, colors::white, -11111, 100, 6, 4).ref();
    s.run(8);

    spawn_bone(g(), 320, 250, 2, 1, 1, 0, 0, 0, colors::orange, -111);   // across the top edge: y 220..280
    spawn_bone(g(), 170, 200, 1, 1, 1, 0, 0, 0, colors::white, -111);    // wholly outside
    spawn_bone_wall(g(), 420, 320, 1, 1, 0, colors::cyan, 420, 320, 100, 100, 10, 5, -111, 1);  // x 340..500
    const EntityRef gb = spawn_gb11(g(), 100, 100, 1, 1, 0, 100, 400, 0).ref();
    const EntityRef jt = spawn_jt(g(), 550, 100, 550, 100, 0, -222).ref();
    spawn_light(g(), 600, 240, 0.5, 1, 0, -221, -90);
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

// die_soul - the game-over sequence, from the whole heart to the restart.
#include "screens/die_soul.h"

#include <string>

#include "commands/text.h"
#include "runtime/numeric.h"

namespace vl {

namespace {

struct Flight {
    double vx, vy;      // velocity per frame
    double e1x, e1y;    // first echo, trailing behind
    double e2x, e2y;    // second echo, further behind
};
// Each echo trails on the side opposite to its shard's motion.
constexpr std::array<Flight, 4> kFlights{{
    {-5, +5, +1, -1, +4, -4},
    {-2, -5, +2, +5, +5, +8},
    {+5, +5, -5, -5, -8, -8},
    {+2, -5, -2, +5, -5, +8},
}};

}  // namespace

void DieSoul::create(Game& g) {
    g.global.die = 0;
    for (Shard& s : shards) {
        s.frame = static_cast<int>(g.rng.integer(1, 4));
        s.x = 320;
        s.y = 240;
        s.rotation = g.rng.real(0, 360);
        s.fade = g.rng.real(0.01, 0.04);
    }
    g.play_sound("crack", 0);
    g.stop_sound("bjm");
}

// The phases are tested in order, so the frame that ends one phase also runs
// the next one's block.
void DieSoul::step(Game& g) {
    if (g.global.die == 0) heart_step(g);
    if (g.global.die == 1) shards_step(g);
    if (g.global.die == 2) texts_step(g);
}

void DieSoul::heart_step(Game& g) {
    ++ti;
    if (ti == 50) {
        g.play_sound("die", 0);
        heart_frame = 1;
    }
    if (ti == 100) {
        heart_alpha = 0;
        ti = 0;
        g.global.die = 1;
    }
}

void DieSoul::shards_step(Game& g) {
    heart_alpha = 0;
    if (++shard_frames == 1) g.play_sound("die2", 0);
    for (std::size_t i = 0; i < shards.size(); ++i) {
        shards[i].x += kFlights[i].vx;
        shards[i].y += kFlights[i].vy;
    }
    ++ti;
    for (Shard& s : shards) s.alpha -= s.fade;
    if (ti == 5 || ti == 10 || ti == 15 || ti == 20)
        for (Shard& s : shards) ++s.frame;
    if (ti == 21) ti = 0;
    // Only shard 1 decides: its second echo (alpha + 0.5) is the last mark
    // to vanish, and it vanishes as the texts begin.
    if (approx_le(shards[0].alpha, -0.5)) g.global.die = 2;
}

void DieSoul::texts_step(Game& g) {
    alp_t += 0.01;
    if (approx_ge(alp_t, 0.8)) ++tiit;
    if (tiit == 10)
        spawn_text_last(g, {.x = 100, .y = 360, .text_spd = 4, .fnt = 6, .sound = "voice_boss", .b = 5,
                            .text = "* You loser"});
    if (tiit == 59)
        spawn_text_last(g, {.x = 100, .y = 400, .text_spd = 2, .fnt = 6, .sound = "voice_boss", .b = 3,
                            .text = "* go back to your mother's arms and cry"});
    // A press before the taunts have stood long enough is simply dropped.
    if (tiit >= 144 && g.input.pressed(Key::Z)) g.restart_game();
}

void DieSoul::draw(const Game& g, Canvas& c) const {
    switch (g.global.die) {
    case 0:
        c.draw_image(g.assets().image("die"), heart_frame, 320, 240, 1, 1, 0, colors::white, heart_alpha);
        break;
    case 1: {
        const Image& im = g.assets().image("soul_1");
        for (const Shard& s : shards) c.draw_image(im, s.frame, s.x, s.y, 1, 1, s.rotation, colors::white, s.alpha);
        for (std::size_t i = 0; i < shards.size(); ++i) {
            const Shard& s = shards[i];
            c.draw_image(im, s.frame, s.x + kFlights[i].e1x, s.y + kFlights[i].e1y, 1, 1, s.rotation, colors::white,
                         s.alpha + 0.3);
        }
        for (std::size_t i = 0; i < shards.size(); ++i) {
            const Shard& s = shards[i];
            c.draw_image(im, s.frame, s.x + kFlights[i].e2x, s.y + kFlights[i].e2y, 1, 1, s.rotation, colors::white,
                         s.alpha + 0.5);
        }
        break;
    }
    default:
        c.draw_text(g.assets().font("die"), 100, 100, "Loser", colors::white, alp_t);
        break;
    }
}

void DieSoul::fields(FieldVisitor& v) const {
    v.field("ti", ti);
    v.field("heart_frame", heart_frame);
    v.field("heart_alpha", heart_alpha);
    for (std::size_t i = 0; i < shards.size(); ++i) {
        const std::string n = "shard" + std::to_string(i + 1) + "_";
        const Shard& s = shards[i];
        v.field(n + "frame", s.frame);
        v.field(n + "x", s.x);
        v.field(n + "y", s.y);
        v.field(n + "rotation", s.rotation);
        v.field(n + "alpha", s.alpha);
        v.field(n + "fade", s.fade);
    }
    v.field("shard_frames", shard_frames);
    v.field("alp_t", alp_t);
    v.field("tiit", tiit);
}

}  // namespace vl

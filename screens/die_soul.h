// die_soul - the game-over sequence: the heart cracks, breaks into four
// fading shards, "Loser" fades in, two taunts type out, and Z restarts.
#pragma once

#include <array>

#include "core/kind.h"

namespace vl {

class DieSoul : public Kind<DieSoul> {
public:
    static constexpr KindInfo info{"die_soul"};

    struct Shard {
        int frame = 1;          // frame of soul_1; grows without bound, drawn cyclically
        double x = 320, y = 240;
        double rotation = 0;    // fixed for its life
        double alpha = 1;
        double fade = 0.01;     // alpha lost per frame, fixed for its life
    };

    // The phase is global.die: 0 heart, 1 shards, 2 texts.
    int ti = 0;                 // phase 0's count, then the 21-frame shard cycle
    int heart_frame = 0;        // 0 whole, 1 broken
    double heart_alpha = 1;
    std::array<Shard, 4> shards{};
    int shard_frames = 0;       // frames of phase 1 so far; plays die2 once
    double alp_t = 0;           // title alpha; grows past 1
    int tiit = 0;               // text counter of phase 2

    void create(Game& g);
    void step(Game& g);
    void draw(const Game& g, Canvas& c) const;
    void fields(FieldVisitor& v) const;

private:
    void heart_step(Game& g);
    void shards_step(Game& g);
    void texts_step(Game& g);
};

}  // namespace vl

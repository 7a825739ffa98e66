// Stepping a world of many entities: movers with gravity and animation,
// hazards tested against a target every frame, and a spawner that keeps
// creating and removing them, as a busy attack does.
#include <benchmark/benchmark.h>

#include <cmath>

#include "runtime/assets.h"
#include "runtime/state_hash.h"
#include "runtime/world.h"

namespace {

using namespace vl;

// Every channel and mask cell is filled, so the whole rectangle is opaque white and counts for
// contact. The frames are identical: animation advances the index without changing the picture.
Image block(std::string name, int w, int h, int frames) {
    Image im;
    im.name = std::move(name);
    im.width = w, im.height = h;
    im.xorigin = w / 2.0, im.yorigin = h / 2.0;
    im.playback = 0.25;
    for (int n = 0; n < frames; ++n) {
        Frame f;
        f.width = w, f.height = h;
        f.rgba.assign(static_cast<std::size_t>(w * h * 4), 255);
        f.mask.assign(static_cast<std::size_t>(w * h), 1);
        f.opaque_right = w, f.opaque_bottom = h;
        im.frames.push_back(std::move(f));
    }
    return im;
}

// Follows an ellipse around (320, 240), x from 220 to 420 and y from 180 to 300, one lap taking
// about 126 frames (2 pi / 0.05). Each step overwrites the position it was created at.
struct Target : EntityOf<Target> {
    static constexpr KindInfo info{"target"};
    double t = 0;
    void on_step(World&) override {
        t += 0.05;
        x = 320 + 100 * std::cos(t);
        y = 240 + 60 * std::sin(t);
    }
};

// Flies, falls, spins and wraps around the screen; hurts the target.
struct Shard : EntityOf<Shard> {
    static constexpr KindInfo info{"shard"};
    int hits = 0;
    int life = 0;
    void on_step(World& w) override {
        rotation += 3;
        if (x < 0) x += 640;
        if (x > 640) x -= 640;
        // Only the bottom edge wraps vertically; a shard above the top is left to fall back. The
        // fresh speed drops what gravity built up on the way down.
        if (y > 480) {
            y = 0;
            speed = w.rng.real(1, 3);
        }
        // A life of 60 ends on the 60th step. The test is for exactly 0, so life must be set above
        // 0 at creation: the default 0 would go to -1 and miss it.
        if (--life == 0) w.remove(*this);
    }
    const KindInfo* contact_kind() const override { return &Target::info; }
    void on_contact(World&, Entity&) override { ++hits; }
};

// Keeps the crowd at its size: replaces what expired, a few every frame.
struct Spawner : EntityOf<Spawner> {
    static constexpr KindInfo info{"spawner"};
    int population = 0;
    const Image* image = nullptr;
    void spawn(World& w) {
        auto& s = w.create<Shard>(w.rng.real(0, 640), w.rng.real(0, 480), -111);
        s.image = image;
        s.speed = w.rng.real(0.5, 3);
        s.direction = w.rng.real(0, 360);
        s.gravity = 0.05;
        s.anim_speed = 1;
        s.life = static_cast<int>(w.rng.integer(60, 600));
    }
    void on_step(World& w) override {
        // The shortfall is counted once, before the loop: with 997 shards of 1000 it spawns 3, and
        // on the first step it creates the whole population.
        for (int missing = population - w.count<Shard>(); missing > 0; --missing) spawn(w);
    }
};

// The entities hold plain pointers to images in assets, so assets is declared before world and is
// destroyed after it. Both images are added before their addresses are taken.
struct Bench {
    Assets assets;
    std::unique_ptr<World> world;
    explicit Bench(int population) {
        assets.add(block("shard", 6, 24, 6));
        assets.add(block("target", 16, 16, 1));
        auto rooms = std::make_shared<RoomTable>();
        rooms->add("arena");
        world = std::make_unique<World>(assets, rooms, 1, WorldConfig{});
        world->start();
        auto& t = world->create<Target>(320, 240, -20);
        t.image = &assets.image("target");
        auto& s = world->create<Spawner>(0, 0, 0);
        s.population = population;
        s.image = &assets.image("shard");
        for (int i = 0; i < 120; ++i) frame();  // settle into a steady churn
    }
    void frame() {
        world->begin_frame();
        world->simulate();
        world->end_frame();
    }
};

// Building the world and its warm-up frames stay outside the timed loop.
void BM_StepWorld(benchmark::State& state) {
    Bench b(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        b.frame();
        benchmark::ClobberMemory();
    }
    // Read after the last frame; the target and the spawner are counted along with the shards.
    state.counters["entities"] = static_cast<double>(b.world->entities().size());
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StepWorld)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Copying the whole state, as a rollback or a replay check does.
void BM_CopyWorld(benchmark::State& state) {
    Bench b(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The copy dies at the end of each iteration, so its destruction is timed too.
        World copy(*b.world);
        benchmark::DoNotOptimize(copy.entities().data());
    }
}
BENCHMARK(BM_CopyWorld)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The world is not stepped between iterations, so each one hashes the same state.
void BM_StateHash(benchmark::State& state) {
    Bench b(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(state_hash(*b.world));
}
BENCHMARK(BM_StateHash)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

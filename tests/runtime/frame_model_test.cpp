// The frame model: creation order, creation during a frame, removal during a
// handler, contact before the end-step clamp, motion and animation, depth
// order, and room changes, restarts and the end after the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "assembly/rooms.h"
#include "core/game.h"
#include "runtime/assets.h"
#include "runtime/world.h"
#include "support/session.h"
#include "tests/runtime/fixtures.h"

namespace vl {
namespace {

// Drives a World, and once a whole Game, by hand through single frames and checks what their
// entities saw. Small test entities report from their handlers, either as lines in a shared Log or
// in fields of their own, and the tests compare these with the expected order or numbers. A test
// starts the world, creates and sets up its entities, then calls begin_frame and simulate, which
// runs steps, motion, contacts and end steps. Room changes, restarts and the end of the program
// wait for end_frame, so tests that leave it out see the state as simulate left it.
struct Log {
    std::vector<std::string> lines;
};

// A probe kind that writes what happens to it into a log the test owns.
struct Probe : EntityOf<Probe> {
    static constexpr KindInfo info{"probe"};
    // Both handlers use this without a null check, so it must be set before the next simulate,
    // even in tests that never read the log.
    Log* log = nullptr;
    std::string name;
    bool spawn_child = false;
    bool remove_self = false;
    void on_step(World& w) override {
        log->lines.push_back("step " + name);
        if (spawn_child) {
            // Cleared first so that only one child is made; left set, the next frame's step would
            // create another.
            spawn_child = false;
            // The child misses this frame's steps but not its end steps, so its log has to be set
            // before this handler returns.
            auto& c = w.create<Probe>(0, 0, 0);
            c.log = log;
            c.name = name + ".child";
        }
        if (remove_self) {
            // Removal doesn't cut the handler short: the next line still reads log and name from
            // the removed entity.
            w.remove(*this);
            log->lines.push_back("after remove " + name);
        }
    }
    void on_end_step(World&) override { log->lines.push_back("end " + name); }
};

std::shared_ptr<const RoomTable> two_rooms() {
    // Built through a non-const pointer so rooms can be added, then returned as pointer to const.
    // "a" comes first and is the room the world starts in.
    auto t = std::make_shared<RoomTable>();
    t->add("a");
    t->add("b");
    return t;
}

TEST(FrameModel, StepsInCreationOrderAndNewEntitiesStepNextFrame) {
    Assets assets;
    World w(assets, two_rooms(), 1, {});
    w.start();
    Log log;
    auto& p1 = w.create<Probe>(0, 0, 0);
    p1.log = &log;
    p1.name = "p1";
    p1.spawn_child = true;
    auto& p2 = w.create<Probe>(0, 0, 0);
    p2.log = &log;
    p2.name = "p2";
    w.begin_frame();
    w.simulate();
    // p1 makes the child before p2 has stepped, yet the child's end step follows p2's, since end
    // steps go by creation order too.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"step p1", "step p2", "end p1", "end p2", "end p1.child"}));
    log.lines.clear();
    w.begin_frame();
    w.simulate();
    EXPECT_EQ(log.lines[2], "step p1.child");
}

TEST(FrameModel, RemovedEntityFinishesItsHandlerThenTakesPartInNothing) {
    Assets assets;
    World w(assets, two_rooms(), 1, {});
    w.start();
    Log log;
    auto& p = w.create<Probe>(0, 0, 0);
    p.log = &log;
    p.name = "p";
    p.remove_self = true;
    w.begin_frame();
    w.simulate();
    // There is no "end p": the removal in the step already keeps p out of the same frame's end
    // steps.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"step p", "after remove p"}));
    EXPECT_EQ(w.count<Probe>(), 0);
}

TEST(FrameModel, RoomChangeTakesEffectAfterTheFrame) {
    Assets assets;
    World w(assets, two_rooms(), 1, {});
    w.start();
    w.goto_room("b");
    EXPECT_EQ(w.room(), "a");
    w.end_frame();
    EXPECT_EQ(w.room(), "b");
}

// --- Removal -------------------------------------------------------------

// Removes a victim in its step: the victim must then take part in nothing,
// not even the rest of the phase it was removed in.
struct Remover : EntityOf<Remover> {
    static constexpr KindInfo info{"remover"};
    // A reference to look up, not a pointer: get() gives null once the victim is gone, and the
    // step then does nothing.
    EntityRef victim;
    bool all_probes = false;
    void on_step(World& w) override {
        if (all_probes) w.remove_all<Probe>();
        else if (Entity* v = w.get(victim)) w.remove(*v);
    }
};

TEST(FrameModel, EntityRemovedBeforeItsTurnTakesNoFurtherPart) {
    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "remove_all" : "remove");
        Assets assets;
        World w(assets, test::rooms({"a"}), 1, {});
        w.start();
        Log log;
        // Created before the probe so that it steps first; the other way round, the probe would
        // log its step before being removed.
        auto& r = w.create<Remover>(0, 0, 0);
        auto& p = w.create<Probe>(0, 0, 0);
        p.log = &log;
        p.name = "p";
        r.victim = p.ref();
        r.all_probes = all;
        // Copied before the frame, so the checks below need not touch p after its removal.
        const EntityRef gone = p.ref();
        w.begin_frame();
        w.simulate();
        // The message is evaluated only on failure, when the log has a line, so front() is never
        // called on an empty vector.
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
        EXPECT_EQ(w.get(gone), nullptr);
        EXPECT_EQ(w.find<Probe>(), nullptr);
        // A new entity never takes the removed one's id.
        EXPECT_GT(w.create<Probe>(0, 0, 0).id, gone.id);
    }
}

// --- Contact before the end-step clamp ------------------------------------

// A target that walks right in its step and is clamped back to x <= 100 in
// its end step, like the heart in its box.
struct Target : EntityOf<Target> {
    static constexpr KindInfo info{"target"};
    void on_step(World&) override { x += 5; }
    void on_end_step(World&) override { x = std::min(x, 100.0); }
};

struct Hazard : EntityOf<Hazard> {
    static constexpr KindInfo info{"hazard"};
    std::vector<double> seen;  // the target's x at each contact
    const KindInfo* contact_kind() const override { return &Target::info; }
    // Copies x at the moment of contact, because the end step has pulled the target back by the
    // time simulate returns.
    void on_contact(World&, Entity& other) override { seen.push_back(other.x); }
};

TEST(FrameModel, ContactSeesTheTargetWhereItsStepPutItBeforeTheClamp) {
    Assets assets;
    assets.add(test::block_image("dot", 4, 4, 2, 2));
    World w(assets, test::rooms({"a"}), 1, {});
    w.start();
    auto& t = w.create<Target>(100, 50, 0);
    auto& h = w.create<Hazard>(104, 50, 0);  // covers x 102..105: only the unclamped target reaches it
    // The image is 4 wide and starts 2 left of x. At 100 the target covers 98..101 and misses the
    // hazard; at 105 it covers 103..106 and overlaps it.
    t.image = h.image = &assets.image("dot");
    w.begin_frame();
    w.simulate();
    EXPECT_EQ(h.seen, std::vector<double>{105});
    EXPECT_EQ(t.x, 100);
    // Holds the position from before the step, not the 105 in between.
    EXPECT_EQ(t.xprevious, 100);
}

// --- Motion and animation ---------------------------------------------------

TEST(FrameModel, MotionAddsGravityToTheVelocityThenMoves) {
    Assets assets;
    World w(assets, test::rooms({"a"}), 1, {});
    w.start();
    auto& e = w.create<Probe>(10, 20, 0);
    Log log;
    e.log = &log;
    e.speed = 2;
    e.direction = 0;      // right
    e.gravity = 1;
    e.gravity_direction = 270;  // down
    w.begin_frame();
    w.simulate();
    EXPECT_EQ(e.xprevious, 10);
    EXPECT_EQ(e.yprevious, 20);
    // Velocity (2, 0) plus gravity (0, 1) gives (2, 1), so 10, 20 becomes 12, 21. The next frame's
    // velocity is (2, 2), which leads to 14, 23.
    EXPECT_DOUBLE_EQ(e.x, 12);
    EXPECT_DOUBLE_EQ(e.y, 21);  // the first frame already falls by the gravity
    EXPECT_DOUBLE_EQ(e.speed, std::hypot(2.0, 1.0));
    w.begin_frame();
    w.simulate();
    EXPECT_DOUBLE_EQ(e.x, 14);
    EXPECT_DOUBLE_EQ(e.y, 23);
    EXPECT_DOUBLE_EQ(e.xprevious, 12);

    // A straight mover stays exactly on its row or column.
    auto& left = w.create<Probe>(0, 7, 0);
    left.log = &log;
    left.speed = 3;
    left.direction = 180;
    for (int i = 0; i < 100; ++i) {
        w.begin_frame();
        w.simulate();
    }
    // EXPECT_EQ compares exactly, where EXPECT_DOUBLE_EQ would let a few rounding steps pass: 100
    // frames of 3 to the left must give -300 with nothing left over.
    EXPECT_EQ(left.y, 7);
    EXPECT_EQ(left.x, -300);
}

TEST(FrameModel, AnimationAdvancesBySpeedTimesPlaybackCyclically) {
    // Each frame adds playback * anim_speed to the frame number and wraps it into 0 up to, but not
    // including, frames. From 2.75 with 3 frames, adding 0.5 gives 3.25, which becomes 0.25.
    struct Case {
        double playback, anim_speed, start;
        int frames;
        double after_one, after_two;
    };
    const Case cases[] = {
        {1, 1, 0, 3, 1, 2},
        {0.25, 4, 1, 6, 2, 3},    // speed 4 at playback 0.25 lands exactly on whole frames
        {0.25, 2, 4.5, 6, 5, 5.5},
        {1, 1, 2, 3, 0, 1},       // wraps past the last frame
        {1, -1, 0, 3, 2, 1},      // backwards wraps below 0
        {1, 0.5, 2.75, 3, 0.25, 0.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "playback " << c.playback << " speed " << c.anim_speed);
        Assets assets;
        assets.add(test::block_image("anim", 2, 2, 0, 0, c.frames, c.playback));
        World w(assets, test::rooms({"a"}), 1, {});
        w.start();
        Log log;
        auto& e = w.create<Probe>(0, 0, 0);
        e.log = &log;
        e.image = &assets.image("anim");
        e.anim_speed = c.anim_speed;
        e.frame = c.start;
        w.begin_frame();
        w.simulate();
        EXPECT_DOUBLE_EQ(e.frame, c.after_one);
        w.begin_frame();
        w.simulate();
        EXPECT_DOUBLE_EQ(e.frame, c.after_two);
    }
}

// --- Drawing order ------------------------------------------------------------

struct Painter : EntityOf<Painter> {
    static constexpr KindInfo info{"painter"};
    Log* log = nullptr;
    std::string name;
    bool overlay = false;
    bool has_draw() const override { return true; }
    // The handler is const but may still write to the log, since constness covers the pointer and
    // not what it points to.
    void on_draw(const World&, Canvas&) const override { log->lines.push_back("draw " + name); }
    bool has_draw_overlay() const override { return overlay; }
    void on_draw_overlay(const World&, Canvas&) const override { log->lines.push_back("overlay " + name); }
};

TEST(FrameModel, DrawsLargerDepthFirstTiesInCreationOrderThenTheOverlay) {
    Assets assets;
    World w(assets, test::rooms({"a"}), 1, {});
    w.start();
    Log log;
    auto add = [&](const char* name, double depth, bool overlay = false) {
        auto& p = w.create<Painter>(0, 0, depth);
        p.log = &log;
        p.name = name;
        p.overlay = overlay;
        return &p;
    };
    // Created first but drawn last, so depth must win over creation order.
    add("front", -20, true);
    add("back", 6);
    add("mid1", 0);
    add("mid2", 0);
    // At depth 1 it would come between "back" and "mid1" if it were still drawn; the removal
    // counts without any end_frame.
    Painter* removed = add("removed", 1);
    w.remove(*removed);
    Canvas canvas;
    w.draw(canvas);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"draw back", "draw mid1", "draw mid2", "draw front", "overlay front"}));
}

// Rooms of a few depths and of many, with -0 and 0 as one depth: the order
// is a stable sort's.
TEST(FrameModel, DrawOrderIsAStableSortByDepthHoweverManyDepths) {
    for (int pool : {3, 40}) {
        Assets assets;
        World w(assets, test::rooms({"a"}), 1, {});
        w.start();
        Log log;
        std::vector<std::pair<double, std::string>> made;
        // A fixed seed and plain % instead of a distribution give the same depths with every
        // standard library.
        std::mt19937 rng(static_cast<unsigned>(pool));
        for (int i = 0; i < 120; ++i) {
            const int k = static_cast<int>(rng() % static_cast<unsigned>(pool));
            // k == 0 yields -0 or 0 by the parity of i, and k == 15 also lands on 0 (150 - 150),
            // so zeros from different sources must tie.
            const double depth = k == 0 ? (i % 2 ? -0.0 : 0.0) : k * 10.0 - 150;
            auto& p = w.create<Painter>(0, 0, depth);
            p.log = &log, p.name = std::to_string(i);
            made.emplace_back(depth, "draw " + p.name);
        }
        // made is in creation order, which the stable sort keeps for equal depths; -0 and 0
        // compare equal under >.
        std::stable_sort(made.begin(), made.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<std::string> expected;
        for (const auto& m : made) expected.push_back(m.second);
        Canvas canvas;
        w.draw(canvas);
        EXPECT_EQ(log.lines, expected) << pool << " depths";
    }
}

// --- Rooms, restart and the end ------------------------------------------------

struct Resident : EntityOf<Resident> {
    static constexpr KindInfo info{"resident"};
    // Static because the room table creates residents itself, leaving no moment to hand them a
    // pointer. It must be set before the first one is created.
    static inline std::vector<std::string>* events = nullptr;
    void on_create(World& w) override { events->push_back("create in " + std::string(w.room())); }
    void on_remove(World&) override { events->push_back("remove"); }
};

TEST(FrameModel, RoomChangeRemovesEveryEntityAndCreatesTheNewRoomsAfterTheFrame) {
    std::vector<std::string> events;
    Resident::events = &events;
    auto table = test::rooms({"a"});
    table->add("b").add<Resident>(5, 6, 3).add<Resident>(7, 8, 4);
    Assets assets;
    World w(assets, table, 1, {});
    w.start();
    w.create<Resident>(0, 0, 0);
    // Drops the "create in a" line from the resident just made.
    events.clear();
    w.begin_frame();
    w.goto_room("b");
    w.simulate();
    EXPECT_EQ(w.room(), "a");
    EXPECT_TRUE(events.empty());
    w.end_frame();
    EXPECT_EQ(w.room(), "b");
    // The old resident goes before the new ones come, and room() already says "b" while their
    // creation handlers run.
    EXPECT_EQ(events, (std::vector<std::string>{"remove", "create in b", "create in b"}));
    // An ASSERT, since the next lines index the first two entities.
    ASSERT_EQ(w.count<Resident>(), 2);
    EXPECT_EQ(w.entities()[0]->x, 5);
    EXPECT_EQ(w.entities()[1]->depth, 4);
    // Lets go of the local vector before it goes out of scope.
    Resident::events = nullptr;
}

TEST(FrameModel, RestartAndEndTakeEffectAfterTheFrame) {
    Game g(test::assets(), make_rooms(), 1);
    g.start();
    const std::string first(g.room());
    g.goto_room("gameover");
    g.end_frame();
    ASSERT_EQ(g.room(), "gameover");
    g.global.huihe = 7;
    g.global.HP = 3;

    g.restart_game();
    EXPECT_EQ(g.global.huihe, 7);  // nothing happens until the frame is over
    g.end_frame();
    EXPECT_EQ(g.room(), first);
    // Compares the whole record with a fresh one, not just the two fields changed above.
    EXPECT_EQ(g.global, Global{});

    g.end_program();
    EXPECT_FALSE(g.ended());
    g.end_frame();
    EXPECT_TRUE(g.ended());
}

// The creation handler runs inside create(), so what the creator sets after
// the call wins over the handler's defaults.
struct Defaulted : EntityOf<Defaulted> {
    static constexpr KindInfo info{"defaulted"};
    // Starts at -1 so the test can tell that the handler ran, and that x was already in place when
    // it did.
    int seen_in_create = -1;
    void on_create(World&) override {
        seen_in_create = static_cast<int>(x);
        speed = 4;
    }
};

TEST(FrameModel, CreationHandlerRunsAtOnceAndTheCreatorOverridesIt) {
    Assets assets;
    World w(assets, test::rooms({"a"}), 1, {});
    w.start();
    auto& d = w.create<Defaulted>(12, 0, 0);
    EXPECT_EQ(d.seen_in_create, 12);
    EXPECT_EQ(d.speed, 4);
    d.speed = 1;
    w.begin_frame();
    w.simulate();
    // 12 + 1: with the handler's speed of 4 it would be 16.
    EXPECT_EQ(d.x, 13);
}

}  // namespace
}  // namespace vl

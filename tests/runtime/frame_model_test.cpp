// The frame model: creation order, creation during a frame, removal during a
// handler, depth order and room changes after the frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/assets.h"
#include "runtime/world.h"

namespace vl {
namespace {

struct Log {
    std::vector<std::string> lines;
};

// A probe kind that writes what happens to it into a log the test owns.
struct Probe : EntityOf<Probe> {
    static constexpr KindInfo info{"probe"};
    Log* log = nullptr;
    std::string name;
    bool spawn_child = false;
    bool remove_self = false;
    void on_step(World& w) override {
        log->lines.push_back("step " + name);
        if (spawn_child) {
            spawn_child = false;
            auto& c = w.create<Probe>(0, 0, 0);
            c.log = log;
            c.name = name + ".child";
        }
        if (remove_self) {
            w.remove(*this);
            log->lines.push_back("after remove " + name);
        }
    }
    void on_end_step(World&) override { log->lines.push_back("end " + name); }
};

std::shared_ptr<const RoomTable> two_rooms() {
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

}  // namespace
}  // namespace vl

// The world's storage of its entities: copies made after long churn (swept
// slots reused, several blocks) step like the original and own entities of
// their own; entities with members to let go of are destroyed exactly once
// whichever way they leave (sweep, copy over, move, a copy that fails part
// way); a moved world keeps its entities where they were.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

#include "runtime/assets.h"
#include "runtime/state_hash.h"
#include "runtime/world.h"
#include "tests/runtime/fixtures.h"

namespace vl {
namespace {

// Numbers only: nothing to destroy.
struct Mote : EntityOf<Mote> {
    static constexpr KindInfo info{"mote"};
    int life = 0;
    void on_step(World& w) override {
        x += 1;
        if (--life <= 0) w.remove(*this);
    }
    void describe(FieldVisitor& v) const override { v.field("life", life); }
};

// A text and a share of a token: every living Banner, in any world, holds
// one count of the token, so its use count tells how many were destroyed.
struct Banner : EntityOf<Banner> {
    static constexpr KindInfo info{"banner"};
    std::string text;
    std::shared_ptr<int> token;
    int life = 0;
    void on_step(World& w) override {
        text += '.';
        if (--life <= 0) w.remove(*this);
    }
    void describe(FieldVisitor& v) const override { v.field("text", text), v.field("life", life); }
};

// Big enough that a few fill a block of the storage.
struct Boulder : EntityOf<Boulder> {
    static constexpr KindInfo info{"boulder"};
    std::array<double, 300> load{};
    int life = 0;
    void on_step(World& w) override {
        load[static_cast<std::size_t>(life) % load.size()] += y;
        if (--life <= 0) w.remove(*this);
    }
    void describe(FieldVisitor& v) const override {
        v.field("life", life);
        for (double d : load) v.field("load", d);
    }
};

// A copy of it throws when it is asked to.
struct Brittle : EntityOf<Brittle> {
    static constexpr KindInfo info{"brittle"};
    bool refuse_copy = false;
    Brittle() = default;
    Brittle(const Brittle& other) : EntityOf<Brittle>(other), refuse_copy(other.refuse_copy) {
        if (refuse_copy) throw std::runtime_error("no copies");
    }
};

// Keeps a crowd of the three kinds, of random lifetimes, replenished.
struct Nest : EntityOf<Nest> {
    static constexpr KindInfo info{"nest"};
    std::weak_ptr<int> token;  // handed to its banners, not counted itself
    int population = 0;
    void on_step(World& w) override {
        const int living = w.count<Mote>() + w.count<Banner>() + w.count<Boulder>();
        for (int missing = population - living; missing > 0; --missing) {
            const int life = static_cast<int>(w.rng.integer(1, 40));
            switch (w.rng.integer(0, 9)) {
            case 0: w.create<Boulder>(0, w.rng.real(0, 9), 0).life = life; break;
            case 1:
            case 2:
            case 3: {
                auto& b = w.create<Banner>(0, 0, 0);
                b.text = "a banner long enough to live on the heap";
                b.token = token.lock();
                b.life = life;
                break;
            }
            default: w.create<Mote>(0, 0, 0).life = life;
            }
        }
    }
};

void frame(World& w) {
    w.begin_frame();
    w.simulate();
    w.end_frame();
}

class EntityStorage : public ::testing::Test {
protected:
    Assets assets;
    std::shared_ptr<const RoomTable> rooms = test::rooms({"arena"});
    std::shared_ptr<int> token = std::make_shared<int>(0);

    // A world after `frames` frames of churn around `population` entities.
    World churned(int population, int frames, std::uint64_t seed = 5) {
        World w(assets, rooms, seed, {});
        w.start();
        auto& nest = w.create<Nest>(0, 0, 0);
        nest.token = token;
        nest.population = population;
        for (int i = 0; i < frames; ++i) frame(w);
        return w;
    }
    // Banners alive in every world, by the token.
    long banners() const { return token.use_count() - 1; }
};

int living_banners(const World& w) { return w.count<Banner>(); }

TEST_F(EntityStorage, CopyAfterChurnStepsAlikeAndOwnsEntitiesOfItsOwn) {
    World original = churned(120, 300);
    ASSERT_GT(original.count<Boulder>(), 3);
    World copy(original);
    // And assigned over worlds both smaller and larger than it.
    World over_small = churned(10, 50, 7);
    World over_large = churned(400, 50, 8);
    over_small = original;
    over_large = original;

    std::set<const Entity*> theirs(original.entities().begin(), original.entities().end());
    for (const World* w : {&copy, &over_small, &over_large})
        for (const Entity* e : w->entities()) EXPECT_FALSE(theirs.count(e)) << "an entity shared with the original";

    for (int f = 0; f < 200; ++f) {
        frame(original), frame(copy), frame(over_small), frame(over_large);
        const std::uint64_t h = state_hash(original);
        ASSERT_EQ(state_hash(copy), h) << "copy, frame " << f;
        ASSERT_EQ(state_hash(over_small), h) << "copied over a smaller world, frame " << f;
        ASSERT_EQ(state_hash(over_large), h) << "copied over a larger world, frame " << f;
    }

    // Changing a copy's entity leaves the original's alone.
    Banner* mine = copy.find<Banner>();
    ASSERT_NE(mine, nullptr);
    const Banner* its = static_cast<const Banner*>(original.get(mine->ref()));
    ASSERT_NE(its, nullptr);
    mine->text = "changed";
    mine->x = -1;
    EXPECT_NE(its->text, "changed");
    EXPECT_NE(its->x, -1);
}

TEST_F(EntityStorage, EntitiesWithMembersAreDestroyedExactlyOnce) {
    {
        World w = churned(60, 200);
        EXPECT_EQ(banners(), living_banners(w)) << "swept banners";
        {
            World copy(w);
            World assigned = churned(30, 20, 9);
            assigned = w;
            EXPECT_EQ(banners(), 3 * living_banners(w)) << "copies";
            frame(copy);
            EXPECT_EQ(banners(), living_banners(w) + living_banners(copy) + living_banners(assigned));
        }
        EXPECT_EQ(banners(), living_banners(w)) << "copies gone";

        World moved(std::move(w));
        EXPECT_EQ(banners(), living_banners(moved)) << "a move copies nothing";
        World target = churned(30, 20, 11);
        target = std::move(moved);
        EXPECT_EQ(banners(), living_banners(target)) << "moved over a world";

        // The room entered again removes every entity.
        target.goto_room("arena");
        target.end_frame();
        EXPECT_EQ(banners(), 0);
    }
    EXPECT_EQ(banners(), 0);
}

TEST_F(EntityStorage, ACopyThatFailsPartWayLeavesTheOriginalAndNothingElse) {
    World w = churned(60, 100);
    const long before = banners();
    ASSERT_GT(before, 0);
    w.create<Brittle>(0, 0, 0).refuse_copy = true;  // last, after every banner
    const std::uint64_t h = state_hash(w);

    EXPECT_THROW(World copy(w), std::runtime_error);
    EXPECT_EQ(banners(), before) << "the banners copied before the failure were destroyed";

    World over = churned(80, 30, 3);
    EXPECT_THROW(over = w, std::runtime_error);
    EXPECT_TRUE(over.entities().empty()) << "a world copied over in vain is left without entities";
    EXPECT_EQ(banners(), before);
    EXPECT_EQ(state_hash(w), h);

    w.find<Brittle>()->refuse_copy = false;
    over = w;
    for (int i = 0; i < 50; ++i) frame(w), frame(over);
    EXPECT_EQ(state_hash(over), state_hash(w));
}

TEST_F(EntityStorage, AMovedWorldKeepsItsEntitiesWhereTheyWere) {
    World w = churned(100, 100);
    Mote& mote = w.create<Mote>(3, 4, 0);
    mote.life = 1000;
    const EntityRef ref = mote.ref();
    const std::uint64_t h = state_hash(w);

    World moved(std::move(w));
    EXPECT_EQ(moved.get(ref), &mote);
    EXPECT_EQ(state_hash(moved), h);
    frame(moved);
    EXPECT_EQ(mote.x, 4);

    World target = churned(10, 10, 2);
    target = std::move(moved);
    EXPECT_EQ(target.get(ref), &mote);

    // The moved-from world is empty and works as a world again.
    EXPECT_TRUE(w.entities().empty());
    EXPECT_EQ(w.get(ref), nullptr);
    w = target;
    for (int i = 0; i < 30; ++i) frame(w), frame(target);
    EXPECT_EQ(state_hash(w), state_hash(target));
}

}  // namespace
}  // namespace vl

// The throwaway game that warms a wasm engine's code before the real one
// starts must leave the real game exactly as it would have been.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "platform/warm_up.h"
#include "runtime/state_hash.h"
#include "tests/support/app.h"

namespace vl {
namespace {

// The state hash after each of the real game's first frames, with or
// without the whole warm-up played first (in slices, as the page plays it).
std::vector<std::uint64_t> real_run(bool warm_first) {
    if (warm_first) {
        WarmUp warm_up(test::assets());
        while (warm_up.play(7)) {
        }
        EXPECT_EQ(warm_up.played(), WarmUp::kFrames);
        EXPECT_FALSE(warm_up.play(1));
        EXPECT_EQ(warm_up.played(), WarmUp::kFrames);
    }
    std::ostringstream out;
    auto app = test::prepare(test::options({"--headless", "--debug", "--seed", "1"}), out);
    HeadlessDisplay display(out);
    std::vector<std::uint64_t> hashes;
    for (int i = 0; i < 400 && app->step(display, nullptr, out); ++i) hashes.push_back(state_hash(app->game()));
    return hashes;
}

TEST(WarmUp, LeavesTheRealGameAsItWouldHaveBeen) {
    const auto cold = real_run(false);
    ASSERT_EQ(cold.size(), 400u);
    EXPECT_EQ(real_run(true), cold);
}

}  // namespace
}  // namespace vl

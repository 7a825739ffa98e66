// Samples made from a recipe: nothing is synthesised until something reads
// them, then exactly once however many threads ask at the same moment (the
// audio thread and the mixer's warm-up), and every copy shares the result.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "runtime/assets.h"

namespace vl {
namespace {

TEST(LazySamples, AreMadeOnceOnFirstReadAndSharedByCopies) {
    std::atomic<int> made{0};
    const SoundSamples lazy = SoundSamples::made_by([&] {
        ++made;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // long enough for the others to arrive
        return std::vector<float>{0.25f, -0.5f, 1.0f};
    });
    const SoundSamples copy = lazy;
    EXPECT_TRUE(lazy);
    EXPECT_EQ(made, 0);

    std::vector<std::thread> readers;
    std::vector<const std::vector<float>*> seen(6);
    for (std::size_t i = 0; i < seen.size(); ++i)
        readers.emplace_back([&, i] { seen[i] = &*(i % 2 ? copy : lazy); });
    for (auto& t : readers) t.join();

    EXPECT_EQ(made, 1);
    for (const auto* s : seen) EXPECT_EQ(s, seen[0]);
    EXPECT_EQ(*lazy, (std::vector<float>{0.25f, -0.5f, 1.0f}));
    EXPECT_EQ(lazy->size(), 3u);
}

TEST(LazySamples, GivenSamplesAndNoneReadAsThePointerDid) {
    const SoundSamples ready = std::make_shared<const std::vector<float>>(4, 0.5f);
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->size(), 4u);
    EXPECT_FALSE(SoundSamples());
    EXPECT_FALSE(SoundSamples(std::shared_ptr<const std::vector<float>>()));
    Sound streamed;
    EXPECT_EQ(streamed.seconds(), 0.0);
}

}  // namespace
}  // namespace vl

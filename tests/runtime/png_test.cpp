// PNG files: pictures read back exactly, the same pixels give the same bytes,
// damage is detected, and a file that cannot be written says so.
#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/png.h"

namespace vl {
namespace {

// Generated pictures go through encode_png and decode_png in memory, and through write_png and
// read_png on disk, and must compare equal afterwards. Altered or shortened bytes must fail to
// decode, and a failed write must leave its cause in the caller's string.
PngImage pattern(int w, int h, int channels) {
    PngImage im{w, h, channels, {}};
    // Each byte depends on column, row and channel, so mixed-up positions show. For x 1, y 2, c 1
    // the sum is 37 + 182 + 53 + 3 = 275, stored as 19.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c)
                im.pixels.push_back(static_cast<std::uint8_t>((x * 37 + y * 91 + c * 53 + (x ^ y)) & 0xFF));
    return im;
}

TEST(Png, PicturesReadBackExactly) {
    for (auto [w, h, ch] : {std::tuple{1, 1, 3}, {7, 3, 4}, {640, 480, 3}, {33, 65, 4}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h << "x" << ch);
        const PngImage im = pattern(w, h, ch);
        const auto bytes = encode_png(im);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes, encode_png(im));
        auto back = decode_png(bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, im);
    }
    // This picture needs 2 x 2 x 3 = 12 bytes; refusal is an empty result.
    EXPECT_TRUE(encode_png(PngImage{2, 2, 3, std::vector<std::uint8_t>(11)}).empty());  // too few pixels
    EXPECT_TRUE(encode_png(PngImage{0, 2, 3, {}}).empty());
}

TEST(Png, DamageIsDetected) {
    auto bytes = encode_png(pattern(8, 8, 4));
    // Hits the signature, the height in IHDR, the middle, and the last letter of the IEND type.
    for (std::size_t at : {std::size_t{0}, std::size_t{20}, bytes.size() / 2, bytes.size() - 5}) {
        auto bad = bytes;
        bad[at] ^= 0x40;
        EXPECT_FALSE(decode_png(bad)) << "byte " << at;
    }
    EXPECT_FALSE(decode_png(std::span(bytes).first(bytes.size() - 12)));  // no IEND
}

TEST(Png, UnwritablePathIsReportedWithItsCause) {
    std::string error;
    EXPECT_FALSE(write_png("/nonexistent-dir/x.png", pattern(2, 2, 3), error));
    EXPECT_EQ(error, "/nonexistent-dir/x.png: cannot write: No such file or directory");

    const auto path = (std::filesystem::temp_directory_path() / "vorlumen-png-test.png").string();
    ASSERT_TRUE(write_png(path, pattern(5, 4, 3), error)) << error;
    EXPECT_EQ(read_png(path), pattern(5, 4, 3));
    // No temporary file may remain beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace vl

// The contact sheet is written as a PNG, and a path it cannot write is an
// error that names the file.
#include <gtest/gtest.h>

#include <algorithm>

#include "assets/contact_sheet.h"
#include "runtime/png.h"
#include "support/files.h"

namespace vl {
namespace {

TEST(ContactSheet, WritesEveryImageOnOnePngOrFailsWithExitCode2) {
    const Assets assets = build_assets();
    const test::TempDir dir;
    const std::string path = dir.file("sheet.png");
    ASSERT_EQ(write_contact_sheet(assets, path), 0);
    const auto png = read_png(path);
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(png->width, 1600);
    // Tall enough for a row per handful of images, and not a blank page: the
    // heart's red is somewhere on it.
    EXPECT_GT(png->height, 400);
    bool red = false;
    for (std::size_t i = 0; i + 2 < png->pixels.size(); i += static_cast<std::size_t>(png->channels))
        red = red || (png->pixels[i] == 255 && png->pixels[i + 1] == 0 && png->pixels[i + 2] == 0);
    EXPECT_TRUE(red);

    testing::internal::CaptureStderr();
    EXPECT_EQ(write_contact_sheet(assets, "/nonexistent-dir/sheet.png"), 2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("/nonexistent-dir/sheet.png"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

}  // namespace
}  // namespace vl

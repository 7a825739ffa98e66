// PNG files: 8-bit RGB or RGBA pictures, written for screenshots and contact
// sheets and read back by tests. Encoding is deterministic: the same pixels
// always give the same bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "runtime/output_file.h"

namespace vl {

struct PngImage {
    int width = 0, height = 0;
    int channels = 4;                 // 3 (RGB) or 4 (RGBA)
    std::vector<std::uint8_t> pixels; // rows top to bottom, `channels` bytes a pixel
    bool operator==(const PngImage&) const = default;
};

std::vector<std::uint8_t> encode_png(const PngImage& image);

// Writes the file whole, replacing it only where replace_file may
// (runtime/output_file.h); on failure returns false and sets `error` to one
// line naming the file and the cause.
bool write_png(const std::string& path, const PngImage& image, std::string& error, WriteBytes write = nullptr);

// Decodes 8-bit RGB or RGBA, non-interlaced (what encode_png writes, and what
// most tools write for such pictures). Anything else, or a damaged file, gives
// nothing.
std::optional<PngImage> decode_png(std::span<const std::uint8_t> bytes);
std::optional<PngImage> read_png(const std::string& path);

}  // namespace vl

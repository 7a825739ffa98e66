// PNG encoding and decoding over zlib; where zlib is left out (the web
// build), written with stored deflate blocks and read back only from those.
#include "runtime/png.h"

#if !defined(VORLUMEN_NO_ZLIB)
#include <zlib.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace vl {

namespace {

// Turns pictures into PNG bytes and back, in memory, with thin wrappers for files. Encoding
// filters the rows, packs them into one zlib stream and wraps that in checksummed chunks; decoding
// walks the chunks, joins the packed data, unpacks it and undoes the filters. The checksum and the
// pack and unpack helpers exist in two builds with the same signatures, so the code below them
// does not depend on which is compiled. Failure is reported by an empty result, nothing or false,
// and no exception is thrown for bad data.
constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

std::uint32_t get_u32(const std::uint8_t* p) {
    // Each byte is widened to unsigned before shifting, since a plain uint8_t would be promoted to
    // signed int and a top byte of 0x80 or more would reach the sign bit.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

#if !defined(VORLUMEN_NO_ZLIB)

std::uint32_t chunk_crc(const std::uint8_t* p, std::size_t n) {
    return static_cast<std::uint32_t>(crc32(0, p, static_cast<uInt>(n)));
}

bool pack(const std::vector<std::uint8_t>& raw, std::vector<std::uint8_t>& packed) {
    // compressBound is the worst case for this input, so compress2 has room enough; it then
    // overwrites packed_size with the real length, to which the buffer is trimmed.
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    packed.resize(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return false;
    packed.resize(packed_size);
    return true;
}

// The caller sizes raw to the exact length it expects. A longer stream fails inside uncompress for
// lack of room, and a shorter one is caught by comparing the sizes.
bool unpack(const std::vector<std::uint8_t>& packed, std::vector<std::uint8_t>& raw) {
    uLongf raw_size = static_cast<uLongf>(raw.size());
    return uncompress(raw.data(), &raw_size, packed.data(), static_cast<uLong>(packed.size())) == Z_OK &&
           raw_size == raw.size();
}

#else

std::uint32_t chunk_crc(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is applied only when the bit shifted out is 1.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return c ^ 0xFFFFFFFFu;
}

std::uint32_t adler32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t a = 1, b = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Reducing at every step keeps both sums below 65521, so each fits its 16-bit half of the
        // result. The single byte 97 gives a = 98 and b = 98, hence 0x00620062.
        a = (a + p[i]) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// A zlib stream of stored blocks, at most 65535 bytes each.
bool pack(const std::vector<std::uint8_t>& raw, std::vector<std::uint8_t>& packed) {
    // The two header bytes read as one big-endian number must be a multiple of 31: 0x7801 is
    // 30721, or 31 * 991. unpack tests the same rule.
    packed = {0x78, 0x01};
    std::size_t pos = 0;
    // The body runs at least once, so empty input still gets the final block a stream must have.
    // For 70000 bytes it writes blocks of 65535 and 4465, and only the second carries the
    // last-block flag.
    do {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
        packed.push_back(pos + n == raw.size() ? 1 : 0);
        packed.insert(packed.end(), {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                                     static_cast<std::uint8_t>(~n), static_cast<std::uint8_t>(~n >> 8)});
        packed.insert(packed.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
                      raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
    } while (pos < raw.size());
    put_u32(packed, adler32(raw.data(), raw.size()));
    return true;
}

bool unpack(const std::vector<std::uint8_t>& packed, std::vector<std::uint8_t>& raw) {
    // Six bytes are the two of the header plus the four of the checksum; a low nibble of 8 names
    // deflate.
    if (packed.size() < 6 || (packed[0] & 0x0F) != 8 || ((packed[0] << 8) | packed[1]) % 31 != 0) return false;
    std::size_t pos = 2, out = 0;
    bool last = false;
    while (!last) {
        // Only stored blocks are accepted, so each block header starts on a byte boundary and pos
        // can count whole bytes.
        if (pos + 5 > packed.size() || (packed[pos] & 0x06) != 0) return false;  // stored blocks only
        last = packed[pos] & 1;
        const std::size_t n = packed[pos + 1] | (packed[pos + 2] << 8);
        // The length is followed by its complement, so the two must differ in all 16 bits.
        if ((n ^ (packed[pos + 3] | (packed[pos + 4] << 8))) != 0xFFFF) return false;
        pos += 5;
        // Both ends are checked before the copy: the block must lie inside the input and fit in
        // what is left of raw.
        if (pos + n > packed.size() || out + n > raw.size()) return false;
        std::memcpy(raw.data() + out, packed.data() + pos, n);
        pos += n;
        out += n;
    }
    return out == raw.size() && pos + 4 <= packed.size() &&
           get_u32(packed.data() + pos) == adler32(raw.data(), raw.size());
}

#endif

void put_chunk(std::vector<std::uint8_t>& out, const char type[4], const std::uint8_t* data, std::size_t n) {
    put_u32(out, static_cast<std::uint32_t>(n));
    // An index rather than a pointer, because the inserts below may reallocate out. The checksum
    // starts here, covering the type and the data but not the length.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (n) out.insert(out.end(), data, data + n);
    put_u32(out, chunk_crc(out.data() + start, n + 4));
}

bool valid_shape(const PngImage& im) {
    return im.width > 0 && im.height > 0 && (im.channels == 3 || im.channels == 4) &&
           im.pixels.size() == static_cast<std::size_t>(im.width) * im.height * im.channels;
}

// Picks the neighbour closest to a + b - c. Ties go to a, then b, and that order must stay or
// files from other encoders decode wrongly. With a = 10, b = 20, c = 12 the estimate is 18, the
// distances are 8, 2 and 6, and b wins.
int paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

}  // namespace

std::vector<std::uint8_t> encode_png(const PngImage& im) {
    // Checking the pixel count here is what lets the row loop index without further bounds tests.
    if (!valid_shape(im)) return {};
    const std::size_t stride = static_cast<std::size_t>(im.width) * im.channels;

    // Each row is stored with the "sub" filter (a pixel minus its left
    // neighbour): flat runs of pixel art become runs of zeros.
    std::vector<std::uint8_t> raw;
    raw.reserve((stride + 1) * im.height);
    for (int y = 0; y < im.height; ++y) {
        const std::uint8_t* row = im.pixels.data() + stride * y;
        raw.push_back(1);
        for (std::size_t i = 0; i < stride; ++i) {
            std::uint8_t left = i >= static_cast<std::size_t>(im.channels) ? row[i - im.channels] : 0;
            // The difference wraps modulo 256 and the decoder's addition wraps back: 5 after 250
            // is stored as 11, and 11 + 250 = 261 becomes 5 again.
            raw.push_back(static_cast<std::uint8_t>(row[i] - left));
        }
    }
    std::vector<std::uint8_t> packed;
    if (!pack(raw, packed)) return {};

    std::vector<std::uint8_t> out(std::begin(kSignature), std::end(kSignature));
    std::vector<std::uint8_t> header;
    put_u32(header, static_cast<std::uint32_t>(im.width));
    put_u32(header, static_cast<std::uint32_t>(im.height));
    header.push_back(8);                            // bits per channel
    header.push_back(im.channels == 4 ? 6 : 2);     // RGBA or RGB
    header.push_back(0);                            // deflate
    header.push_back(0);                            // adaptive filtering
    header.push_back(0);                            // not interlaced
    put_chunk(out, "IHDR", header.data(), header.size());
    put_chunk(out, "IDAT", packed.data(), packed.size());
    put_chunk(out, "IEND", nullptr, 0);
    return out;
}

bool write_png(const std::string& path, const PngImage& image, std::string& error, WriteBytes write) {
    auto bytes = encode_png(image);
    // An encoded picture always holds at least the signature, so empty can only mean failure; the
    // target file has not been touched yet.
    if (bytes.empty()) {
        error = path + ": cannot encode a " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                " picture";
        return false;
    }
    return replace_file(path, bytes, error, write);
}

std::optional<PngImage> decode_png(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return std::nullopt;
    PngImage im;
    std::vector<std::uint8_t> packed;
    bool have_header = false, have_end = false;
    // Twelve bytes are a chunk's fixed cost: length, type and checksum. This condition also keeps
    // the subtraction in the next check from going below zero.
    for (std::size_t pos = 8; pos + 12 <= bytes.size() && !have_end;) {
        const std::uint32_t n = get_u32(bytes.data() + pos);
        // Compared against the bytes left rather than by adding n to pos, so a huge length cannot
        // overflow the sum.
        if (n > bytes.size() - pos - 12) return std::nullopt;
        const std::uint8_t* type = bytes.data() + pos + 4;
        const std::uint8_t* data = type + 4;
        if (chunk_crc(type, n + 4) != get_u32(data + n)) return std::nullopt;
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (n != 13) return std::nullopt;
            const std::uint32_t w = get_u32(data), h = get_u32(data + 4);
            // The size limit bounds the buffers allocated below: 16384 x 16384 RGBA is 1 GiB of
            // pixels.
            if (w == 0 || h == 0 || w > 16384 || h > 16384) return std::nullopt;
            if (data[8] != 8 || (data[9] != 2 && data[9] != 6) || data[10] != 0 || data[11] != 0 || data[12] != 0)
                return std::nullopt;
            im.width = static_cast<int>(w);
            im.height = static_cast<int>(h);
            im.channels = data[9] == 6 ? 4 : 3;
            have_header = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // One zlib stream may be split over several IDAT chunks at arbitrary points, so the
            // pieces are joined before unpacking.
            packed.insert(packed.end(), data, data + n);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            have_end = true;
        }
        // Chunks of other types are skipped, though their checksum has already been verified.
        pos += 12 + n;
    }
    if (!have_header || !have_end) return std::nullopt;

    const std::size_t stride = static_cast<std::size_t>(im.width) * im.channels;
    // One extra byte per row holds its filter type. unpack demands exactly this size, so data that
    // is too short or too long for the header's dimensions is rejected.
    std::vector<std::uint8_t> raw((stride + 1) * im.height);
    if (!unpack(packed, raw)) return std::nullopt;

    im.pixels.resize(stride * im.height);
    const int bpp = im.channels;
    for (int y = 0; y < im.height; ++y) {
        const std::uint8_t filter = raw[(stride + 1) * y];
        const std::uint8_t* src = raw.data() + (stride + 1) * y + 1;
        std::uint8_t* row = im.pixels.data() + stride * y;
        // Points at the row above as already decoded, not at its filtered bytes, so rows must be
        // processed top to bottom.
        const std::uint8_t* up = y > 0 ? row - stride : nullptr;
        for (std::size_t i = 0; i < stride; ++i) {
            // Neighbours outside the picture count as 0. The left one is a whole pixel back, so
            // each channel is predicted from its own kind.
            int a = i >= static_cast<std::size_t>(bpp) ? row[i - bpp] : 0;
            int b = up ? up[i] : 0;
            int c = (up && i >= static_cast<std::size_t>(bpp)) ? up[i - bpp] : 0;
            int pred = 0;
            switch (filter) {
                case 0: pred = 0; break;
                case 1: pred = a; break;
                case 2: pred = b; break;
                // The sum is taken in int, so it does not wrap: 200 and 101 average to 150.
                case 3: pred = (a + b) / 2; break;
                case 4: pred = paeth(a, b, c); break;
                default: return std::nullopt;
            }
            row[i] = static_cast<std::uint8_t>(src[i] + pred);
        }
    }
    return im;
}

std::optional<PngImage> read_png(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives the same empty result as a damaged one.
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decode_png(bytes);
}

}  // namespace vl

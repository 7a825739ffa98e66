// The registry of images, fonts and sounds by the names (and, for images and
// fonts, the numbers) the game uses. It is built once at start-up from data
// compiled into the binary and never changes afterwards; worlds hold a const
// pointer to it, so copying a world does not copy the art.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vl {

// One animation frame: straight (not premultiplied) RGBA, 4 bytes a pixel,
// rows top to bottom. `mask` has one byte a pixel, 1 where the pixel is part
// of the collision shape (its alpha is above zero).
struct Frame {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    std::vector<std::uint8_t> mask;
    // Bounding box of the opaque pixels, in frame pixels, right/bottom
    // exclusive; empty (left == right) for a fully transparent frame.
    int opaque_left = 0, opaque_top = 0, opaque_right = 0, opaque_bottom = 0;
    // One a row: the first row with the same bytes (the row itself when no
    // row above has them), so a draw writes rows alike together without
    // comparing them: art made larger than its pixels repeats each row, a
    // dithered background a few rows all the way down. Empty until
    // note_repeated_rows.
    std::vector<std::int32_t> first_alike;
    // Every row has the same bytes (a beam's strip): a texel depends on its
    // column alone. Set by note_repeated_rows.
    bool rows_alike = false;
    // Where every row is one colour (a streak of light fading down its
    // length), the colours, one a row and then the last seven times more, so
    // eight can be read from any row: a turned draw then looks a texel up by
    // its row alone, its colour shaded once for the draw. Empty otherwise,
    // and until note_repeated_rows.
    std::vector<std::int32_t> row_colours;
};

// Fills in f.first_alike and f.row_colours; the registry does so for every
// frame it is given.
void note_repeated_rows(Frame& f);

struct Image {
    std::string name;
    int number = -1;           // registry order; image 0 is the pointer image
    int width = 0, height = 0; // every frame has this size
    double xorigin = 0, yorigin = 0;
    double playback = 1;       // frames advanced per game frame at animation speed 1
    std::vector<Frame> frames;
    int frame_count() const { return static_cast<int>(frames.size()); }
    // The frame shown for a (possibly fractional, possibly out-of-range)
    // animation index: whole part, wrapped cyclically.
    const Frame& frame_at(double index) const;
};

struct Glyph {
    int width = 0, height = 0;
    int xoffset = 0, yoffset = 0;  // from the pen position (top of the line)
    int advance = 0;
    std::vector<std::uint8_t> coverage;  // width * height, 0..255
};

struct Font {
    std::string name;
    int number = -1;  // -1 for fonts reached only by name
    int line_height = 0;
    std::unordered_map<char32_t, Glyph> glyphs;
    // The glyph drawn for a character; U+200B has an empty glyph of no
    // advance, and a character the font lacks draws as '?'.
    const Glyph& glyph(char32_t c) const;
};

// A play of a sound: produces mono samples at 44100 Hz until it ends.
class SoundVoice {
public:
    virtual ~SoundVoice() = default;
    // Writes up to n samples in [-1, 1]; returns how many were written. Fewer
    // than n means the sound has ended.
    virtual std::size_t render(float* out, std::size_t n) = 0;
};

// The samples of a sound that keeps them: given at once, or made from a
// recipe the first time anything reads them (a run without sound never pays
// for synthesis). Making them is thread-safe and happens once; every copy
// shares them.
class SoundSamples {
public:
    SoundSamples() = default;
    SoundSamples(std::shared_ptr<const std::vector<float>> ready);  // NOLINT: converts as the pointer did
    static SoundSamples made_by(std::function<std::vector<float>()> recipe);

    // Whether the sound keeps samples at all (ready or still to be made).
    explicit operator bool() const { return static_cast<bool>(state_); }
    const std::vector<float>& operator*() const;
    const std::vector<float>* operator->() const { return &**this; }

private:
    struct State;
    std::shared_ptr<State> state_;
};

struct Sound {
    std::string name;
    static constexpr int kSampleRate = 44100;
    // Short effects keep their samples; long pieces (the music) are rendered
    // while they play, by a voice made for each play.
    SoundSamples samples;
    std::function<std::unique_ptr<SoundVoice>()> stream;
    double gain = 1.0;
    double seconds() const;
};

class Assets {
public:
    void add(Image image);
    void add(Font font);
    void add(Sound sound);

    // Lookups of names the code uses; a missing name is a programming error
    // and throws std::logic_error naming it.
    const Image& image(std::string_view name) const;
    const Image& image(int number) const;
    const Image* find_image(std::string_view name) const;
    const Font& font(int number) const;
    const Font& font(std::string_view name) const;
    const Sound* find_sound(std::string_view name) const;

    const std::vector<Image>& images() const { return images_; }
    const std::vector<Font>& fonts() const { return fonts_; }
    const std::vector<Sound>& sounds() const { return sounds_; }

private:
    std::vector<Image> images_;
    std::vector<Font> fonts_;
    std::vector<Sound> sounds_;
    std::map<std::string, std::size_t, std::less<>> image_by_name_, font_by_name_, sound_by_name_;
    std::map<int, std::size_t> font_by_number_;
};

// The game's built-in assets (defined under assets/).
Assets build_assets();

}  // namespace vl

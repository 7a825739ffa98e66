// Registry bookkeeping: ordered storage with lookups by name and number.
#include "runtime/assets.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace vl {

// The index is floored, reduced by fmod and lifted by n if negative: with 3 frames, 7.9 gives 7,
// then 1, while -0.5 gives -1, then 2. NaN and infinities show frame 0.
const Frame& Image::frame_at(double index) const {
    if (frames.empty()) throw std::logic_error("image '" + name + "' has no frames");
    // Wrap in floating point first, so a huge or non-numeric index never
    // reaches an integer conversion it does not fit.
    const double n = static_cast<double>(frames.size());
    double w = std::isfinite(index) ? std::fmod(std::floor(index), n) : 0.0;
    if (w < 0) w += n;
    std::size_t i = static_cast<std::size_t>(w);
    if (i >= frames.size()) i = 0;
    return frames[i];
}

// The fallback is a function-local static, so the reference returned stays valid even for a font
// without '?'.
const Glyph& Font::glyph(char32_t c) const {
    if (auto it = glyphs.find(c); it != glyphs.end()) return it->second;
    if (auto it = glyphs.find(U'?'); it != glyphs.end()) return it->second;
    static const Glyph empty{};  // immutable
    return empty;
}

// Copies of a SoundSamples point to one State, so they share the flag as well as the samples, and
// a recipe run through one copy serves them all.
struct SoundSamples::State {
    std::once_flag made;
    std::function<std::vector<float>()> recipe;
    std::shared_ptr<const std::vector<float>> samples;
};

// A null pointer leaves state_ empty, so the object tests false, as a default-made one does.
SoundSamples::SoundSamples(std::shared_ptr<const std::vector<float>> ready) {
    if (!ready) return;
    state_ = std::make_shared<State>();
    // Storing through call_once uses up the flag; otherwise the first read would call the empty
    // recipe, which throws.
    std::call_once(state_->made, [&] { state_->samples = std::move(ready); });
}

SoundSamples SoundSamples::made_by(std::function<std::vector<float>()> recipe) {
    SoundSamples s;
    s.state_ = std::make_shared<State>();
    s.state_->recipe = std::move(recipe);
    return s;
}

// Needs a non-null state_, so test the object first. Threads that arrive during the making wait
// for it; if the recipe throws, the flag stays unset and the next read tries again.
const std::vector<float>& SoundSamples::operator*() const {
    State& st = *state_;
    std::call_once(st.made, [&] {
        st.samples = std::make_shared<const std::vector<float>>(st.recipe());
        // Frees whatever the recipe captured, as it is not called again.
        st.recipe = nullptr;
    });
    return *st.samples;
}

// Asking for the length makes the samples if they are not made yet. 22050 samples give 0.5; a
// sound that keeps none gives 0.
double Sound::seconds() const {
    return samples ? static_cast<double>(samples->size()) / kSampleRate : 0.0;
}

void note_repeated_rows(Frame& f) {
    const std::size_t h = static_cast<std::size_t>(std::max(f.height, 0));
    const std::size_t row = static_cast<std::size_t>(std::max(f.width, 0)) * 4;
    f.first_alike.clear();
    f.rows_alike = false;
    f.row_colours.clear();
    // A buffer of the wrong size leaves the notes cleared, and Canvas::draw_image then passes no
    // first_alike.
    if (f.rgba.size() != row * h) return;
    bool uniform = h > 0 && row > 0;
    // Each pixel is compared with the one to its left, except at a row's start, where that would
    // be the end of the row above.
    for (std::size_t i = 4; i < f.rgba.size() && uniform; i += 4)
        if (i % row != 0) uniform = std::memcmp(&f.rgba[i], &f.rgba[i - 4], 4) == 0;
    if (uniform) {
        // With 5 rows there are 12 entries, and entries 5 to 11 repeat row 4.
        f.row_colours.resize(h + 7);
        for (std::size_t y = 0; y < h + 7; ++y) std::memcpy(&f.row_colours[y], &f.rgba[std::min(y, h - 1) * row], 4);
    }
    // Rows sorted by a hash of their bytes, then by place: rows alike lie
    // together, the first of them ahead, and only rows of one hash are
    // compared, each with the first rows of the others alike.
    std::vector<std::pair<std::size_t, std::int32_t>> keys(h);
    for (std::size_t y = 0; y < h; ++y)
        keys[y] = {std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(&f.rgba[y * row]), row)),
                   static_cast<std::int32_t>(y)};
    std::sort(keys.begin(), keys.end());
    f.first_alike.resize(h);
    for (std::size_t k = 0; k < h; ++k) {
        const auto y = static_cast<std::size_t>(keys[k].second);
        f.first_alike[y] = static_cast<std::int32_t>(y);
        // Rows A B A B give 0 1 0 1. Comparing the bytes keeps rows that merely share a hash
        // apart.
        for (std::size_t j = k; j > 0 && keys[j - 1].first == keys[k].first; --j) {
            const auto other = static_cast<std::size_t>(keys[j - 1].second);
            if (static_cast<std::size_t>(f.first_alike[other]) == other &&
                std::memcmp(&f.rgba[y * row], &f.rgba[other * row], row) == 0) {
                f.first_alike[y] = static_cast<std::int32_t>(other);
                break;
            }
        }
    }
    f.rows_alike = h > 0 && std::all_of(f.first_alike.begin(), f.first_alike.end(), [](std::int32_t y) { return y == 0; });
}

// Any number the image came with is replaced by its place in the registry. A repeated name leads
// to the later image; the earlier one is still found by number.
void Assets::add(Image image) {
    for (Frame& f : image.frames) note_repeated_rows(f);
    image.number = static_cast<int>(images_.size());
    // Indices are kept, not pointers, because a growing vector moves its elements; references
    // handed out earlier do not survive a later add.
    image_by_name_[image.name] = images_.size();
    images_.push_back(std::move(image));
}

void Assets::add(Font font) {
    font_by_name_[font.name] = fonts_.size();
    // Unlike an image, a font keeps its own number, which need not match its place in fonts_.
    if (font.number >= 0) font_by_number_[font.number] = fonts_.size();
    fonts_.push_back(std::move(font));
}

void Assets::add(Sound sound) {
    sound_by_name_[sound.name] = sounds_.size();
    sounds_.push_back(std::move(sound));
}

const Image& Assets::image(std::string_view name) const {
    if (auto* im = find_image(name)) return *im;
    throw std::logic_error("no image named '" + std::string(name) + "'");
}

const Image& Assets::image(int number) const {
    if (number < 0 || number >= static_cast<int>(images_.size()))
        throw std::logic_error("no image number " + std::to_string(number));
    return images_[static_cast<std::size_t>(number)];
}

const Image* Assets::find_image(std::string_view name) const {
    // The map's transparent comparison lets a string_view be looked up without building a string.
    auto it = image_by_name_.find(name);
    return it == image_by_name_.end() ? nullptr : &images_[it->second];
}

const Font& Assets::font(int number) const {
    auto it = font_by_number_.find(number);
    if (it == font_by_number_.end()) throw std::logic_error("no font number " + std::to_string(number));
    return fonts_[it->second];
}

const Font& Assets::font(std::string_view name) const {
    auto it = font_by_name_.find(name);
    if (it == font_by_name_.end()) throw std::logic_error("no font named '" + std::string(name) + "'");
    return fonts_[it->second];
}

// Returns null for an unknown name instead of throwing, so the caller must check.
const Sound* Assets::find_sound(std::string_view name) const {
    auto it = sound_by_name_.find(name);
    return it == sound_by_name_.end() ? nullptr : &sounds_[it->second];
}

}  // namespace vl

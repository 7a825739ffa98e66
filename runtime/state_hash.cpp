// The state hash: every value is folded into one 64-bit word, in a fixed
// order, with a tag before each entity so that a field moving from one
// entity to the next changes the hash.
#include "runtime/state_hash.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "runtime/assets.h"
#include "runtime/real_text.h"

namespace vl {

namespace {

std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

class Hasher final : public FieldVisitor {
public:
    // Each step is a bijection of the running value, so two states that
    // differ in a single word always hash differently; the final mix spreads
    // the last words over every bit.
    void word(std::uint64_t v) { h_ = std::rotl(h_ ^ v, 23) * 0x9E3779B97F4A7C15ull; }
    void real(double v) {
        if (v == 0) v = 0;
        if (std::isnan(v)) v = std::numeric_limits<double>::quiet_NaN();
        word(bits_of(v));
    }
    void text(std::string_view s) {
        word(s.size());
        for (std::size_t i = 0; i < s.size(); i += 8) {
            std::uint64_t w = 0;
            std::memcpy(&w, s.data() + i, std::min<std::size_t>(8, s.size() - i));
            word(w);
        }
    }

    // Field names are left out: every kind lists its fields in a fixed order.
    using FieldVisitor::field;
    void field(std::string_view, double v) override { real(v); }
    void field(std::string_view, int v) override { word(static_cast<std::uint64_t>(static_cast<std::int64_t>(v))); }
    void field(std::string_view, bool v) override { word(v ? 1 : 2); }
    void field(std::string_view, std::string_view v) override { text(v); }
    void field(std::string_view, Rgb v) override {
        word((static_cast<std::uint64_t>(v.r & 0xFFFF) << 32) | (static_cast<std::uint64_t>(v.g & 0xFFFF) << 16) |
             static_cast<std::uint64_t>(v.b & 0xFFFF));
    }
    void field(std::string_view, const std::vector<std::string>& v) override {
        word(v.size());
        for (const auto& s : v) text(s);
    }

    std::uint64_t value() const { return mix(h_); }

private:
    std::uint64_t h_ = 0x243F6A8885A308D3ull;
};

}  // namespace

std::uint64_t state_hash(const World& world) {
    Hasher h;
    h.word(world.frame());
    h.text(world.room());
    h.word(world.ended());

    // The generator's state is private; four draws from a copy pin it down.
    Random rng = world.rng;
    for (int i = 0; i < 4; ++i) h.word(rng.next_u64());

    for (int k = 0; k < kKeyCount; ++k) {
        const Key key = static_cast<Key>(k);
        const Input& in = world.input;
        h.word((in.held(key) ? 1u : 0u) | (in.pressed(key) ? 2u : 0u) | (in.released(key) ? 4u : 0u));
    }
    for (int i = 0; i < kTouchPoints; ++i) {
        const Touch& t = world.input.touch(i);
        h.word((t.down ? 1u : 0u) | (t.pressed ? 2u : 0u));
        h.real(t.x);
        h.real(t.y);
    }

    const View& v = world.view;
    for (double d : {v.cam_x, v.cam_y, v.cam_w, v.cam_h, v.angle, v.port_x, v.port_y}) h.real(d);
    h.text(world.caption());
    h.word(static_cast<std::uint64_t>(world.pointer_image()));
    const WorldConfig& c = world.config();
    h.word((c.debug ? 1u : 0u) | (static_cast<std::uint64_t>(c.platform) << 1) |
           (static_cast<std::uint64_t>(c.fps) << 8));

    world.describe_state(h);

    h.word(world.entities().size());
    for (const auto& e : world.entities()) {
        h.word(0xE7E7E7E7ull);
        h.text(e->kind().name);
        h.word(e->id);
        h.word(e->removed());
        visit_builtins(
            *e, [&](std::string_view, double v) { h.real(v); },
            [&](std::string_view, const Image* image) {
                h.text(image ? std::string_view(image->name) : std::string_view("\x01none"));
            });
        e->describe(h);
    }
    return h.value();
}

}  // namespace vl

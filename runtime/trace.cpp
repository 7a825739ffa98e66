// Trace lines as JSON text.
#include "runtime/trace.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "runtime/assets.h"
#include "runtime/real_text.h"
#include "runtime/text.h"

namespace vl {

// Builds one JSON object as text for the run's header and one for each frame, by appending to a
// single string from left to right. The frame function writes the brackets and the fixed keys
// itself, and hands the variable parts to a field visitor through which the world and its entities
// describe themselves. Strings and reals go through the same two helpers throughout, so escaping
// and number format are decided in one place. A kind filter limits which entities are listed in
// full, but not which are counted. The returned text has no line break at its end.
bool TraceKinds::includes(std::string_view kind) const {
    return all || std::find(names.begin(), names.end(), kind) != names.end();
}

void json_string(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    for (std::size_t pos = 0; pos < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[pos]);
        if (c >= 0x80) {
            // Characters pass through as UTF-8; a malformed byte becomes U+FFFD
            // so the line stays valid JSON.
            std::size_t start = pos;
            // Moves pos on by at least one byte even for bad input, so the loop ends. A text cut
            // off after E2 82 gives two replacement characters, one for each byte.
            char32_t cp = next_char(s, pos);
            // A U+FFFD that was really in the text has these same three bytes, so it needs no
            // separate case.
            if (cp == U'\uFFFD') out += "\xEF\xBF\xBD";
            else out.append(s.substr(start, pos - start));
            continue;
        }
        ++pos;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\u00";
                    out.push_back(kHex[c >> 4]);
                    out.push_back(kHex[c & 15]);
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
    }
    out.push_back('"');
}

void json_number(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    if (v == 0) v = 0;  // -0 and 0 print alike
    char buf[32];
    auto [end, ec] = real_to_chars(buf, buf + sizeof buf, v);
    out.append(buf, ec == std::errc{} ? end : buf);
}

namespace {

// The longest value has 20 characters with its sign, so the buffer always suffices and the error
// code is not looked at.
void json_int(std::string& out, long long v) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, end);
}

// Kept apart from the signed version because a seed or id above 2^63 - 1 would turn negative
// there.
void json_uint(std::string& out, std::uint64_t v) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, end);
}

// Writes `"name":value` pairs, comma-separated, into an open object.
class JsonFields final : public FieldVisitor {
public:
    explicit JsonFields(std::string& out) : out_(out) {}
    using FieldVisitor::field;
    void field(std::string_view name, double v) override {
        key(name);
        json_number(out_, v);
    }
    void field(std::string_view name, int v) override {
        key(name);
        json_int(out_, v);
    }
    void field(std::string_view name, bool v) override {
        key(name);
        out_ += v ? "true" : "false";
    }
    void field(std::string_view name, std::string_view v) override {
        key(name);
        json_string(out_, v);
    }
    void field(std::string_view name, Rgb v) override {
        key(name);
        out_.push_back('[');
        json_int(out_, v.r);
        out_.push_back(',');
        json_int(out_, v.g);
        out_.push_back(',');
        json_int(out_, v.b);
        out_.push_back(']');
    }
    void field(std::string_view name, const std::vector<std::string>& v) override {
        key(name);
        out_.push_back('[');
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i) out_.push_back(',');
            json_string(out_, v[i]);
        }
        out_.push_back(']');
    }
    void null_field(std::string_view name) {
        key(name);
        out_ += "null";
    }

private:
    // Must run before each value: it writes the comma that separates this pair from the one
    // before. The flag belongs to the visitor, so every JSON object needs a new one.
    void key(std::string_view name) {
        if (!first_) out_.push_back(',');
        first_ = false;
        json_string(out_, name);
        out_.push_back(':');
    }
    std::string& out_;
    bool first_ = true;
};

// Relies on visit_builtins passing the placement numbers before any other property. Those go
// straight into the entity's object; the rest, and then the kind's own fields, go into the nested
// "fields" object.
void entity_json(std::string& out, const Entity& e) {
    out += "{\"kind\":";
    json_string(out, e.kind().name);
    out += ",\"id\":";
    json_uint(out, e.id);
    JsonFields f(out);
    int placed = 0;
    visit_builtins(
        e,
        [&](std::string_view name, double v) {
            if (placed == kPlacementFields) {
                f.field(name, v);
                return;
            }
            out += ',';
            json_string(out, name);
            out += ':';
            json_number(out, v);
            // The last placement number opens the nested object. The visitor has written nothing
            // yet, so its first pair rightly gets no comma.
            if (++placed == kPlacementFields) out += ",\"fields\":{";
        },
        [&](std::string_view name, const Image* image) {
            if (image) f.field(name, std::string_view(image->name));
            else f.null_field(name);
        });
    e.describe(f);
    // Closes "fields" and then the entity.
    out += "}}";
}

}  // namespace

std::string trace_header(std::uint64_t seed, int fps) {
    std::string out = "{\"seed\":";
    json_uint(out, seed);
    out += ",\"fps\":";
    json_int(out, fps);
    out += ",\"version\":";
    json_string(out, VORLUMEN_VERSION);
    out += "}";
    return out;
}

std::string trace_frame(const World& world, const TraceKinds& kinds, const std::vector<SoundEvent>& sounds,
                        const std::vector<std::string>& messages) {
    std::string out;
    out.reserve(1024);
    out += "{\"frame\":";
    json_uint(out, world.frame());
    out += ",\"room\":";
    json_string(out, world.room());

    out += ",\"global\":{";
    {
        JsonFields f(out);
        world.describe_state(f);
    }
    out += "}";

    std::map<std::string_view, int> counts;
    // The list can still hold removed entities that await the sweep, so they are skipped here and
    // in the listing below.
    for (const auto& e : world.entities())
        if (!e->removed()) ++counts[e->kind().name];
    out += ",\"counts\":{";
    bool first = true;
    for (const auto& [name, n] : counts) {
        if (!first) out.push_back(',');
        first = false;
        json_string(out, name);
        out.push_back(':');
        json_int(out, n);
    }
    out += "}";

    // Walks the sounds twice, so order is kept within each list but not between them: play a, stop
    // b, play c gives "sounds":["a","c"] and "stopped":["b"]. Priorities are not written.
    for (auto type : {SoundEvent::Type::Play, SoundEvent::Type::Stop}) {
        out += type == SoundEvent::Type::Play ? ",\"sounds\":[" : ",\"stopped\":[";
        first = true;
        for (const auto& s : sounds) {
            if (s.type != type) continue;
            if (!first) out.push_back(',');
            first = false;
            json_string(out, s.name);
        }
        out += "]";
    }

    out += ",\"view\":{";
    {
        JsonFields f(out);
        const View& v = world.view;
        f.field("cam_x", v.cam_x);
        f.field("cam_y", v.cam_y);
        f.field("cam_w", v.cam_w);
        f.field("cam_h", v.cam_h);
        f.field("angle", v.angle);
        f.field("port_x", v.port_x);
        f.field("port_y", v.port_y);
    }
    out += "}";

    out += ",\"entities\":[";
    first = true;
    // With no kinds chosen the walk is skipped, yet the array is still written, empty.
    if (kinds.all || !kinds.names.empty()) {
        for (const auto& e : world.entities()) {
            if (e->removed() || !kinds.includes(e->kind().name)) continue;
            if (!first) out.push_back(',');
            first = false;
            entity_json(out, *e);
        }
    }
    out += "]";

    // The key is left out when no box was shown, whereas a box with empty text still writes it.
    if (!messages.empty()) {
        // Several boxes in one frame (the game shows at most one) are joined
        // by line breaks, in the order they were shown.
        std::string text;
        for (std::size_t i = 0; i < messages.size(); ++i) {
            if (i) text.push_back('\n');
            text += messages[i];
        }
        out += ",\"message\":";
        // Escapes the joining line breaks, so the frame stays on one line.
        json_string(out, text);
    }
    out += "}";
    return out;
}

}  // namespace vl

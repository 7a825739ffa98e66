// The size of a game state as the bytes of its values: every field of the
// shared record and of every entity (texts and lists by their length), the
// entities' built-in properties, the caption and the requests waiting for
// the platform. A state that keeps growing while the game goes round shows
// here long before it shows in the memory of the process.
#pragma once

#include <cstddef>

#include "runtime/world.h"

namespace vl::test {

class StateSize final : public FieldVisitor {
public:
    using FieldVisitor::field;
    void field(std::string_view, double) override { bytes += 8; }
    void field(std::string_view, int) override { bytes += 8; }
    void field(std::string_view, bool) override { bytes += 8; }
    void field(std::string_view, std::string_view v) override { bytes += 8 + v.size(); }
    void field(std::string_view, Rgb) override { bytes += 8; }
    void field(std::string_view, const std::vector<std::string>& v) override {
        bytes += 8;
        for (const auto& s : v) bytes += 8 + s.size();
    }
    std::size_t bytes = 0;
};

inline std::size_t state_size(const World& w) {
    // Fifteen built-in reals, the id, the kind and the image an entity.
    constexpr std::size_t kEntityBase = 18 * 8;
    StateSize s;
    w.describe_state(s);
    for (const auto& e : w.entities()) {
        s.bytes += kEntityBase;
        e->describe(s);
    }
    s.bytes += w.caption().size();
    for (const auto& e : w.sounds()) s.bytes += 16 + e.name.size();
    return s.bytes;
}

}  // namespace vl::test

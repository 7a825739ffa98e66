// sur - the scan-line glitch overlay.
#include "screens/sur.h"

#include <cmath>
#include <cstdint>

#include "screens/on_top.h"

namespace vl {

void Sur::step(Game& g) {
    depth = kDepthOnTop;
    // About one frame in five (11 chances in 51) tears by up to 10 pixels.
    limit = g.rng.integer(0, 50) >= 40 ? 10 : 0.5;
    // Whole shifts between the bounds rounded outward, so a weak frame
    // shimmers by at most one pixel instead of standing perfectly still.
    const auto lo = static_cast<long long>(std::floor(-limit));
    const auto hi = static_cast<long long>(std::ceil(limit));
    for (int& s : shifts) s = static_cast<int>(g.rng.integer(lo, hi));
}

void Sur::draw(const Game&, Canvas& c) const {
    if (!c.surface_exists(id)) c.surface_create(id);
    c.surface_copy_frame(id);
    // The copy goes over the unshifted frame, which shows at a shifted row's ends.
    for (int row = 0; row < Canvas::kHeight; ++row)
        c.surface_draw_row(id, row, shifts[static_cast<std::size_t>(row)], row);
}

void Sur::removed(Game& g) { g.release_surface(id); }

void Sur::fields(FieldVisitor& v) const {
    v.field("limit", limit);
    // The shifts enter the state as one number; they are redrawn every step.
    std::uint32_t h = 2166136261u;
    for (int s : shifts) h = (h ^ static_cast<std::uint32_t>(s + 16)) * 16777619u;
    v.field("shifts", static_cast<int>(h & 0x7fffffff));
}

}  // namespace vl

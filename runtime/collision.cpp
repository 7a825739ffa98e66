// Per-pixel collision tests on transformed image masks.
//
// A room point p lies on the entity's shape when the frame pixel it maps back
// to is opaque:  local = origin + S^-1 * R(-rotation) * (p - position).
// Pixels are sampled at their centres, the same rule the renderer uses to
// decide which screen pixels an image covers.
#include "runtime/collision.h"

#include <algorithm>
#include <cmath>

#include "runtime/assets.h"
#include "runtime/numeric.h"

namespace vl {
namespace {

struct Placement {
    const Frame* frame = nullptr;
    double ox = 0, oy = 0, x = 0, y = 0;
    double c = 1, s = 0;        // cos, sin of the rotation
    double ixs = 0, iys = 0;    // inverse scales
    bool valid = false;
};

Placement placement_of(const Entity& e) {
    Placement p;
    if (!e.image || e.image->frames.empty() || e.xscale == 0 || e.yscale == 0) return p;
    p.frame = &e.image->frame_at(e.frame);
    if (p.frame->opaque_right <= p.frame->opaque_left) return p;
    p.ox = e.image->xorigin;
    p.oy = e.image->yorigin;
    p.x = e.x;
    p.y = e.y;
    double r = deg_to_rad(e.rotation);
    p.c = std::cos(r);
    p.s = std::sin(r);
    p.ixs = 1.0 / e.xscale;
    p.iys = 1.0 / e.yscale;
    p.valid = true;
    return p;
}

bool covers(const Placement& p, double px, double py) {
    double dx = px - p.x, dy = py - p.y;
    // R(-theta) in y-down screen space
    double ux = p.c * dx - p.s * dy;
    double uy = p.s * dx + p.c * dy;
    double lx = p.ox + ux * p.ixs;
    double ly = p.oy + uy * p.iys;
    if (lx < 0 || ly < 0) return false;
    int ix = static_cast<int>(lx), iy = static_cast<int>(ly);
    const Frame& f = *p.frame;
    if (ix >= f.width || iy >= f.height) return false;
    return f.mask[static_cast<std::size_t>(iy) * static_cast<std::size_t>(f.width) + static_cast<std::size_t>(ix)] != 0;
}

Rect box_of(const Placement& p) {
    if (!p.valid) return {};
    const Frame& f = *p.frame;
    const double xs[2] = {static_cast<double>(f.opaque_left), static_cast<double>(f.opaque_right)};
    const double ys[2] = {static_cast<double>(f.opaque_top), static_cast<double>(f.opaque_bottom)};
    Rect r{1e300, 1e300, -1e300, -1e300};
    for (double lx : xs)
        for (double ly : ys) {
            double sx = (lx - p.ox) / p.ixs, sy = (ly - p.oy) / p.iys;
            // R(theta): (x, y) -> (x cos + y sin, -x sin + y cos)
            double wx = p.x + p.c * sx + p.s * sy;
            double wy = p.y - p.s * sx + p.c * sy;
            r.left = std::min(r.left, wx);
            r.right = std::max(r.right, wx);
            r.top = std::min(r.top, wy);
            r.bottom = std::max(r.bottom, wy);
        }
    return r;
}

}  // namespace

Rect bounding_box(const Entity& e) { return box_of(placement_of(e)); }

bool rects_overlap(const Rect& a, const Rect& b) {
    if (a.empty() || b.empty()) return false;
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool shape_contains(const Entity& e, double px, double py) {
    Placement p = placement_of(e);
    return p.valid && covers(p, px, py);
}

bool shapes_overlap(const Entity& a, const Entity& b) {
    Placement pa = placement_of(a), pb = placement_of(b);
    if (!pa.valid || !pb.valid) return false;
    Rect ra = box_of(pa), rb = box_of(pb);
    if (!rects_overlap(ra, rb)) return false;
    // Every pixel centre in the overlap of the two boxes.
    int x0 = static_cast<int>(std::floor(std::max(ra.left, rb.left)));
    int x1 = static_cast<int>(std::ceil(std::min(ra.right, rb.right)));
    int y0 = static_cast<int>(std::floor(std::max(ra.top, rb.top)));
    int y1 = static_cast<int>(std::ceil(std::min(ra.bottom, rb.bottom)));
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) {
            double cx = px + 0.5, cy = py + 0.5;
            if (covers(pa, cx, cy) && covers(pb, cx, cy)) return true;
        }
    return false;
}

bool segment_touches(const Entity& e, double x1, double y1, double x2, double y2) {
    Placement p = placement_of(e);
    if (!p.valid) return false;
    Rect r = box_of(p);
    // Clip the segment to the shape's box (Liang-Barsky), then walk it in
    // quarter-pixel steps.
    double t0 = 0, t1 = 1, dx = x2 - x1, dy = y2 - y1;
    const double pq[4][2] = {{-dx, x1 - r.left}, {dx, r.right - x1}, {-dy, y1 - r.top}, {dy, r.bottom - y1}};
    for (const auto& [pp, qq] : pq) {
        if (pp == 0) {
            if (qq < 0) return false;
        } else {
            double t = qq / pp;
            if (pp < 0) t0 = std::max(t0, t);
            else t1 = std::min(t1, t);
        }
    }
    if (t0 > t1) return false;
    double len = std::hypot(dx, dy) * (t1 - t0);
    int steps = std::max(1, static_cast<int>(std::ceil(len * 4)));
    for (int i = 0; i <= steps; ++i) {
        double t = t0 + (t1 - t0) * i / steps;
        if (covers(p, x1 + dx * t, y1 + dy * t)) return true;
    }
    return false;
}

}  // namespace vl

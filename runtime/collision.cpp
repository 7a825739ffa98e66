// Per-pixel collision tests on transformed image masks.
//
// A room point lies on the entity's shape when the frame texel it maps back
// to is opaque; the mapping is the renderer's own (Placement), and pixels are
// sampled at their centres, so a shape covers exactly the pixels its image
// paints.
#include "runtime/collision.h"

#include <algorithm>
#include <cmath>

#include "runtime/assets.h"
#include "runtime/maths.h"
#include "runtime/numeric.h"
#include "runtime/raster_transform.h"

namespace vl {
namespace {

// An entity's current frame, placed as the renderer places it.
using Shape = PlacedShape;

Rect box_of(const Shape& p);

Shape shape_of(const Entity& e) {
    Shape p;
    p.x = e.x, p.y = e.y, p.xscale = e.xscale, p.yscale = e.yscale, p.rotation = e.rotation;
    p.anim_frame = e.frame, p.image = e.image;
    if (!e.image || e.image->frames.empty() || !std::isfinite(e.frame)) return p;
    // One frame is every index's frame.
    p.frame = e.image->frames.size() == 1 ? &e.image->frames[0] : &e.image->frame_at(e.frame);
    if (p.frame->opaque_right <= p.frame->opaque_left) return p;
    p.valid = p.at.set(e.x, e.y, e.image->xorigin, e.image->yorigin, e.xscale, e.yscale, e.rotation);
    if (p.valid) p.box = box_of(p);
    return p;
}

bool covers(const Shape& p, double px, double py) {
    const Frame& f = *p.frame;
    int ix, iy;
    if (!p.at.texel_at(px, py, f.width, f.height, ix, iy)) return false;
    return f.mask[static_cast<std::size_t>(iy) * static_cast<std::size_t>(f.width) + static_cast<std::size_t>(ix)] != 0;
}

Rect box_of(const Shape& p) {
    if (!p.valid) return {};
    const Frame& f = *p.frame;
    const double xs[2] = {static_cast<double>(f.opaque_left), static_cast<double>(f.opaque_right)};
    const double ys[2] = {static_cast<double>(f.opaque_top), static_cast<double>(f.opaque_bottom)};
    Rect r{1e300, 1e300, -1e300, -1e300};
    for (double lx : xs)
        for (double ly : ys) {
            double wx, wy;
            p.at.world(lx, ly, wx, wy);
            r.left = std::min(r.left, wx);
            r.right = std::max(r.right, wx);
            r.top = std::min(r.top, wy);
            r.bottom = std::max(r.bottom, wy);
        }
    return r;
}

}  // namespace

PlacedShape placed_shape(const Entity& e) { return shape_of(e); }

Rect bounding_box(const Entity& e) { return shape_of(e).box; }

bool rects_overlap(const Rect& a, const Rect& b) {
    if (a.empty() || b.empty()) return false;
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool shape_contains(const Entity& e, double px, double py) { return shape_contains(shape_of(e), px, py); }

bool shape_contains(const PlacedShape& p, double px, double py) { return p.valid && covers(p, px, py); }

bool shapes_overlap(const Entity& a, const Entity& b) { return shapes_overlap(shape_of(a), shape_of(b)); }

bool shapes_overlap(const PlacedShape& pa, const PlacedShape& pb) {
    if (!pa.valid || !pb.valid) return false;
    const Rect& ra = pa.box;
    const Rect& rb = pb.box;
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
    Shape p = shape_of(e);
    if (!p.valid) return false;
    const Rect r = p.box;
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
    double len = vl::hypot(dx, dy) * (t1 - t0);
    int steps = std::max(1, static_cast<int>(std::ceil(len * 4)));
    for (int i = 0; i <= steps; ++i) {
        double t = t0 + (t1 - t0) * i / steps;
        if (covers(p, x1 + dx * t, y1 + dy * t)) return true;
    }
    return false;
}

}  // namespace vl

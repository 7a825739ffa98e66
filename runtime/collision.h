// Collision shapes: every image frame's shape is its opaque pixels (a
// per-pixel mask), placed by the entity's origin, scales and rotation exactly
// as the renderer places the drawn pixels, so a hazard hurts only where it is
// drawn and a rotated bone only where the bone is.
#pragma once

#include "runtime/entity.h"
#include "runtime/raster_transform.h"

namespace vl {

struct Frame;

struct Rect {
    double left = 0, top = 0, right = 0, bottom = 0;  // right/bottom exclusive
    bool empty() const { return right <= left || bottom <= top; }
};

// The axis-aligned box around the entity's shape in room pixels (empty when
// it has no image or a zero scale).
Rect bounding_box(const Entity& e);
bool rects_overlap(const Rect& a, const Rect& b);

// Whether the two entities' shapes share a pixel.
bool shapes_overlap(const Entity& a, const Entity& b);

// An entity's shape placed where it stands, worked out once to be tested
// against many others; it holds until the entity's position, scales,
// rotation, image or frame change (still_fits tells).
struct PlacedShape {
    const Frame* frame = nullptr;
    Placement at;
    Rect box;
    bool valid = false;
    // What the placement was made from.
    double x = 0, y = 0, xscale = 0, yscale = 0, rotation = 0, anim_frame = 0;
    const Image* image = nullptr;
    bool still_fits(const Entity& e) const {
        return e.x == x && e.y == y && e.xscale == xscale && e.yscale == yscale && e.rotation == rotation &&
               e.frame == anim_frame && e.image == image;
    }
};
PlacedShape placed_shape(const Entity& e);
bool shapes_overlap(const PlacedShape& a, const PlacedShape& b);

// Whether the segment from (x1, y1) to (x2, y2) touches the entity's shape.
bool segment_touches(const Entity& e, double x1, double y1, double x2, double y2);

// Whether the entity's shape covers the room point (px, py); the placed
// form for many points on one shape.
bool shape_contains(const Entity& e, double px, double py);
bool shape_contains(const PlacedShape& p, double px, double py);

}  // namespace vl

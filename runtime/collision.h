// Collision shapes: every image frame's shape is its opaque pixels (a
// per-pixel mask), placed by the entity's origin, scales and rotation exactly
// as the renderer places the drawn pixels, so a hazard hurts only where it is
// drawn and a rotated bone only where the bone is.
#pragma once

#include "runtime/entity.h"

namespace vl {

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

// Whether the segment from (x1, y1) to (x2, y2) touches the entity's shape.
bool segment_touches(const Entity& e, double x1, double y1, double x2, double y2);

// Whether the entity's shape covers the room point (px, py).
bool shape_contains(const Entity& e, double px, double py);

}  // namespace vl

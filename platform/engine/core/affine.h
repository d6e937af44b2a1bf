// The plane maths of the scene tree: 2D affine transforms, and the one a
// node's position, scale, rotation and anchor make.
#pragma once

#include "platform/engine/core/base.h"

namespace eng {

// 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // This after r.
    Affine operator*(const Affine& r) const {
        return {a * r.a + c * r.b, b * r.a + d * r.b,        a * r.c + c * r.d,
                b * r.c + d * r.d, a * r.tx + c * r.ty + tx, b * r.tx + d * r.ty + ty};
    }
    Affine inverse() const;
    // Bit for bit the same six numbers (-0 and 0 differ).
    bool sameAs(const Affine& o) const;
};

// Scale, then a clockwise turn of `degrees` in a y-up space, with `anchor`
// (in the node's own units) placed at `position`. A turn of whole quarters is
// exact, and no turn at all costs no trigonometry.
Affine localTransform(Vec2 position, float scaleX, float scaleY, float degrees, Vec2 anchor);

}  // namespace eng

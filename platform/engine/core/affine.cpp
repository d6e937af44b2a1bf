#include "platform/engine/core/affine.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace eng {

namespace {

// The quarter-turn test needs fmod only where the sine or cosine is near 0;
// far turns lose too much precision in radians for that shortcut.
bool mayBeQuarterTurn(float degrees, float cosR, float sinR) {
    return std::fabs(degrees) >= 1e5f || std::fabs(cosR) < 1e-2f || std::fabs(sinR) < 1e-2f;
}

}  // namespace

bool Affine::sameAs(const Affine& o) const { return std::memcmp(this, &o, sizeof(Affine)) == 0; }

Affine Affine::inverse() const {
    const float det = a * d - b * c;
    if (det == 0) return Affine{0, 0, 0, 0, 0, 0};
    const float inv = 1.0f / det;
    Affine m;
    m.a = d * inv;
    m.b = -b * inv;
    m.c = -c * inv;
    m.d = a * inv;
    m.tx = (c * ty - d * tx) * inv;
    m.ty = (b * tx - a * ty) * inv;
    return m;
}

Affine localTransform(Vec2 position, float scaleX, float scaleY, float degrees, Vec2 anchor) {
    // -0 keeps its signed sine.
    float cosR = 1, sinR = 0;
    if (degrees != 0 || std::signbit(degrees)) {
        const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
        cosR = std::cos(radians);
        sinR = std::sin(radians);
        if (mayBeQuarterTurn(degrees, cosR, sinR) && std::fmod(degrees, 90.0f) == 0) {
            cosR = std::round(cosR);
            sinR = std::round(sinR);
        }
    }
    Affine m;
    m.a = scaleX * cosR;
    m.b = -scaleX * sinR;
    m.c = scaleY * sinR;
    m.d = scaleY * cosR;
    m.tx = position.x - (m.a * anchor.x + m.c * anchor.y);
    m.ty = position.y - (m.b * anchor.x + m.d * anchor.y);
    return m;
}

}  // namespace eng

// Drawing an emitter: one quad per live particle, in the parent's space.
//
// The particles are drawn in batches: the arithmetic of a batch runs down
// plain arrays (the compiler vectorises it), the sines and cosines are taken
// one by one, and the finished quads are then appended in order. Each value
// is worked out with the same operations, in the same order, as a particle at
// a time would.
#include <algorithm>
#include <bit>  // std::endian
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/engine/graph/draw_list.h"
#include "platform/engine/particles/particle_textures.h"
#include "platform/engine/particles/particles.h"
#include "platform/engine/particles/particles_bits.h"

namespace eng {

using detail::choose;
using detail::emitterTextureHandle;

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr size_t kBatch = 64;

// std::clamp(v, 0, 1), NaN and -0 included.
float clamp01(float v) { return choose(v < 0.0f, 0.0f, choose(1.0f < v, 1.0f, v)); }

// lround(clamp01(v) * 255) without the library call, for v no more than 1
// (every value drawn here is a product of numbers from 0 to 1, and tint/255).
// NaN gives 0, as the library's rounding does once cut to a byte.
int32_t toByte(float v) {
    const float x = choose(v > 0.0f, v, 0.0f) * 255.0f;
    const int32_t whole = static_cast<int32_t>(x);
    return whole + static_cast<int32_t>(x - static_cast<float>(whole) >= 0.5f);
}

static_assert(offsetof(Vertex, g) == offsetof(Vertex, r) + 1 &&
                  offsetof(Vertex, b) == offsetof(Vertex, r) + 2 &&
                  offsetof(Vertex, a) == offsetof(Vertex, r) + 3,
              "a vertex's colour bytes lie together");

// Four colour bytes as one word, laid out in memory as r, g, b, a.
uint32_t packedColour(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    if constexpr (std::endian::native == std::endian::little)
        return r | g << 8 | b << 16 | a << 24;
    else
        return r << 24 | g << 16 | b << 8 | a;
}

// What is the same for every particle of one emitter's draw.
struct DrawSetup {
    Affine local;     // the emitter in its parent
    Affine toScreen;  // the parent's space to screen pixels
    float opacity = 1, sizeScale = 1;
    float tintR = 255, tintG = 255, tintB = 255;
    bool premultiply = false;
};

// One batch of particles on their way to quads.
struct Batch {
    float half[kBatch], turn[kBatch], cx[kBatch], cy[kBatch];
    float cosine[kBatch], sine[kBatch];
    int32_t alpha[kBatch];
    uint32_t rgba[kBatch];  // the vertex colour bytes r, g, b, a as they lie in memory
    float x[4][kBatch], y[4][kBatch];
    // Not `half > 0`: a NaN size is drawn, as it always was.
    bool shown(size_t j) const { return alpha[j] != 0 && !(half[j] <= 0); }
};

// Colour, size, turn and centre of particles [first, first + count).
void shadeAndPlace(const DrawSetup& s, const ParticlePool& pool, size_t first, size_t count, Batch& out) {
    using P = ParticlePool;
    const float* px = pool[P::PosX] + first;
    const float* py = pool[P::PosY] + first;
    const float* sx = pool[P::StartX] + first;
    const float* sy = pool[P::StartY] + first;
    const float* red = pool[P::Red] + first;
    const float* green = pool[P::Green] + first;
    const float* blue = pool[P::Blue] + first;
    const float* alphas = pool[P::Alpha] + first;
    const float* sizes = pool[P::Size] + first;
    const float* rotations = pool[P::Rotation] + first;
    const Affine& m = s.local;
    for (size_t j = 0; j < count; ++j) {
        const float a = clamp01(alphas[j]) * s.opacity;
        out.alpha[j] = toByte(a);
        out.half[j] = sizes[j] * s.sizeScale * 0.5f;
        const float k = choose(s.premultiply, a, 1.0f);
        const auto r = static_cast<uint32_t>(toByte(clamp01(red[j]) * s.tintR / 255.0f * k));
        const auto g = static_cast<uint32_t>(toByte(clamp01(green[j]) * s.tintG / 255.0f * k));
        const auto b = static_cast<uint32_t>(toByte(clamp01(blue[j]) * s.tintB / 255.0f * k));
        out.rgba[j] = packedColour(r, g, b, static_cast<uint32_t>(out.alpha[j]));
        // The emitter's scale and rotation shape each particle's path from
        // where it was emitted; the emitter's later moves do not.
        out.cx[j] = sx[j] + (m.a * px[j] + m.c * py[j]);
        out.cy[j] = sy[j] + (m.b * px[j] + m.d * py[j]);
        out.turn[j] = -rotations[j] * kDegToRad;  // clockwise positive
    }
}

// The turns' cosines and sines. No turn at all needs no trigonometry: the
// cosine of a zero is 1 and its sine the zero itself.
void takeTurns(size_t count, Batch& out) {
    for (size_t j = 0; j < count; ++j) {
        const float turn = out.turn[j];
        if (turn == 0) {
            out.cosine[j] = 1.0f;
            out.sine[j] = turn;
        } else {
            out.cosine[j] = std::cos(turn);
            out.sine[j] = std::sin(turn);
        }
    }
}

// The four corners on screen.
void cornersOnScreen(const Affine& m, size_t count, Batch& out) {
    for (size_t j = 0; j < count; ++j) {
        // Half-diagonal axes: ax turned, ay a quarter turn further.
        const float axX = out.cosine[j] * out.half[j], axY = out.sine[j] * out.half[j];
        const float ayX = -axY, ayY = axX;
        const float leftX = out.cx[j] - axX, leftY = out.cy[j] - axY;
        const float rightX = out.cx[j] + axX, rightY = out.cy[j] + axY;
        const float cornerX[4] = {leftX + ayX, leftX - ayX, rightX + ayX, rightX - ayX};
        const float cornerY[4] = {leftY + ayY, leftY - ayY, rightY + ayY, rightY - ayY};
        for (int c = 0; c < 4; ++c) {
            out.x[c][j] = m.a * cornerX[c] + m.c * cornerY[c] + m.tx;
            out.y[c][j] = m.b * cornerX[c] + m.d * cornerY[c] + m.ty;
        }
    }
}

// Room for `more` quads, growing geometrically so a frame of many emitters
// does not reallocate once per emitter.
void makeRoom(std::vector<Quad>& quads, size_t more) {
    const size_t needed = quads.size() + more;
    if (needed > quads.capacity()) quads.reserve(std::max(needed, 2 * quads.capacity()));
}

// The quads of the batch's shown particles, made ready in `staged` (which
// holds the emitter's texture, blending and texture corners already) and
// appended in one copy: building them in place in the list, a few bytes at a
// time, waits on memory far more.
void appendShown(const Batch& in, size_t count, Quad* staged, std::vector<Quad>& quads) {
    size_t shown = 0;
    for (size_t j = 0; j < count; ++j) {
        if (!in.shown(j)) continue;
        Quad& q = staged[shown++];
        for (int c = 0; c < 4; ++c) {
            q.v[c].x = in.x[c][j];
            q.v[c].y = in.y[c][j];
            std::memcpy(reinterpret_cast<unsigned char*>(&q.v[c]) + offsetof(Vertex, r), &in.rgba[j], 4);
        }
    }
    quads.insert(quads.end(), staged, staged + shown);
}

}  // namespace

void ParticleSystem::draw(DrawContext& ctx) {
    if (particles_.empty() || !texture_) return;
    DrawSetup s;
    // Particles live in the parent's space: drawTransform() is this node's,
    // so the local part is taken off again.
    s.local = nodeToParentTransform();
    s.toScreen = ctx.designToScreen * drawTransform() * s.local.inverse();
    const BlendMode blend = blendModeFor(config_.blend);
    const TextureHandle handle = emitterTextureHandle(*texture_);
    const Color4B tint = displayedColor();
    s.opacity = static_cast<float>(tint.a) / 255.0f;
    s.premultiply = blend == BlendMode::Premultiplied;
    s.sizeScale = std::sqrt(std::abs(s.local.a * s.local.d - s.local.b * s.local.c));
    s.tintR = tint.r;
    s.tintG = tint.g;
    s.tintB = tint.b;

    Quad blank;
    blank.texture = handle;
    blank.blend = blend;
    const float us[4] = {0, 0, 1, 1}, vs[4] = {0, 1, 0, 1};
    for (int c = 0; c < 4; ++c) blank.v[c] = Vertex{0, 0, us[c], vs[c], 0, 0, 0, 0};

    const size_t n = particles_.size();
    makeRoom(ctx.quads, n);
    Batch batch;
    Quad staged[kBatch];
    std::fill(staged, staged + kBatch, blank);
    for (size_t first = 0; first < n; first += kBatch) {
        const size_t count = std::min(kBatch, n - first);
        shadeAndPlace(s, particles_, first, count, batch);
        takeTurns(count, batch);
        cornersOnScreen(s.toScreen, count, batch);
        appendShown(batch, count, staged, ctx.quads);
    }
}

}  // namespace eng

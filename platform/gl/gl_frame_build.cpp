// Building a frame: the quads turned into instances (or, where they do not
// fit one, a vertex stream), cut into runs of one texture, blend, filter and
// form, large pictures drawn as their visible spans.
#include <cmath>
#include <cstring>
#include <numbers>

#include "gl_device_state.h"

namespace gl {

void GlRenderDevice::State::appendQuad(const eng::Quad& q, const Picture* picture) {
    const UvRect uv = picture ? picture->uv : UvRect{0.5f, 0.5f, 0.5f, 0.5f};
    const float du = uv.u1 - uv.u0, dv = uv.v1 - uv.v0;
    for (const eng::Vertex& v : q.v) {
        vertices.push_back(GlVertex{v.x, v.y, uv.u0 + v.u * du, uv.v0 + v.v * dv, v.r, v.g, v.b, v.a});
    }
}

void GlRenderDevice::State::appendInstance(const eng::Quad& q, const Picture* picture) {
    const UvRect uv = picture ? picture->uv : UvRect{0.5f, 0.5f, 0.5f, 0.5f};
    const float du = uv.u1 - uv.u0, dv = uv.v1 - uv.v0;
    const eng::Vertex &tl = q.v[0], &bl = q.v[1], &tr = q.v[2], &br = q.v[3];
    // The texture coordinates as appendQuad computes them, corner by corner.
    instances.push_back(GlInstance{{tl.x, tl.y},
                                   {bl.x, bl.y},
                                   {tr.x, tr.y},
                                   {br.x, br.y},
                                   uv.u0 + tl.u * du,
                                   uv.v0 + tl.v * dv,
                                   uv.u0 + tr.u * du,
                                   uv.v0 + bl.v * dv,
                                   tl.r,
                                   tl.g,
                                   tl.b,
                                   tl.a});
}

namespace {

struct CosSin {
    float c, s;
};

// The cosine and sine of a clockwise turn in degrees. Whole quarter turns come
// off first (exactly: a sprite turned by them stays upright, on whole pixels
// where it was), the rest goes through short series that hold float precision
// within half a quarter turn: far cheaper than the C library's pair.
CosSin turnOf(float degrees) {
    const float quarters = std::nearbyint(degrees / 90.0f);
    if (!(std::abs(quarters) < 1e6f)) {
        const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
        return {std::cos(radians), std::sin(radians)};
    }
    const double x = static_cast<double>(degrees - quarters * 90.0f) * (std::numbers::pi / 180.0);
    const double x2 = x * x;
    const double s = x * (1 + x2 * (-1.0 / 6 + x2 * (1.0 / 120 + x2 * (-1.0 / 5040 + x2 * (1.0 / 362880)))));
    const double c =
        1 + x2 * (-0.5 + x2 * (1.0 / 24 + x2 * (-1.0 / 720 + x2 * (1.0 / 40320 - x2 * (1.0 / 3628800)))));
    const auto fc = static_cast<float>(c), fs = static_cast<float>(s);
    switch (static_cast<int>(quarters) & 3) {
        case 1:
            return {-fs, fc};
        case 2:
            return {-fc, -fs};
        case 3:
            return {fs, -fc};
        default:
            return {fc, fs};
    }
}

}  // namespace

void GlRenderDevice::State::appendTurned(const eng::TurnedQuad& t, const Picture* picture) {
    const UvRect uv = picture ? picture->uv : UvRect{0.5f, 0.5f, 0.5f, 0.5f};
    const float du = uv.u1 - uv.u0, dv = uv.v1 - uv.v0;
    // Far turns come back within one turn, where the GPU's sine and cosine
    // keep their precision.
    const float degrees =
        std::abs(t.degrees) < 360 ? t.degrees : t.degrees - 360.0f * std::nearbyint(t.degrees / 360.0f);
    turned.push_back(GlTurned{{t.a, t.b, t.c, t.d},
                              {t.tx, t.ty, t.x, t.y},
                              {degrees, t.scaleX, t.scaleY},
                              {t.x0, t.y0, t.x1, t.y1},
                              {uv.u0 + t.u0 * du, uv.v0 + t.v0 * dv, uv.u0 + t.u1 * du, uv.v0 + t.v1 * dv},
                              t.r,
                              t.g,
                              t.b8,
                              t.alpha});
}

void GlRenderDevice::State::appendTurnedVertices(const eng::TurnedQuad& t, const Picture* picture) {
    const UvRect uv = picture ? picture->uv : UvRect{0.5f, 0.5f, 0.5f, 0.5f};
    const float du = uv.u1 - uv.u0, dv = uv.v1 - uv.v0;
    const CosSin turn = turnOf(t.degrees);
    const eng::Affine m = eng::turnedToScreen(t, turn.c, turn.s);
    const float a = m.a, b = m.b, c = m.c, d = m.d, tx = m.tx, ty = m.ty;
    const float u0 = uv.u0 + t.u0 * du, v0 = uv.v0 + t.v0 * dv, u1 = uv.u0 + t.u1 * du,
                v1 = uv.v0 + t.v1 * dv;
    const float ax0 = a * t.x0, ax1 = a * t.x1, cy0 = c * t.y0, cy1 = c * t.y1;
    const float bx0 = b * t.x0, bx1 = b * t.x1, dy0 = d * t.y0, dy1 = d * t.y1;
    vertices.push_back(GlVertex{ax0 + cy1 + tx, bx0 + dy1 + ty, u0, v0, t.r, t.g, t.b8, t.alpha});
    vertices.push_back(GlVertex{ax0 + cy0 + tx, bx0 + dy0 + ty, u0, v1, t.r, t.g, t.b8, t.alpha});
    vertices.push_back(GlVertex{ax1 + cy1 + tx, bx1 + dy1 + ty, u1, v0, t.r, t.g, t.b8, t.alpha});
    vertices.push_back(GlVertex{ax1 + cy0 + tx, bx1 + dy0 + ty, u1, v1, t.r, t.g, t.b8, t.alpha});
}

namespace {

// A turned quad's screen area.
float turnedArea(const eng::TurnedQuad& t) {
    return std::abs((t.a * t.d - t.b * t.c) * (t.scaleX * t.scaleY) * (t.x1 - t.x0) * (t.y1 - t.y0));
}

// One colour at every corner, and texture coordinates on an upright
// rectangle: what one instance holds.
bool fitsInstance(const eng::Quad& q) {
    const eng::Vertex &tl = q.v[0], &bl = q.v[1], &tr = q.v[2], &br = q.v[3];
    uint32_t colours[4];
    for (int i = 0; i < 4; ++i) std::memcpy(&colours[i], &q.v[i].r, 4);
    return colours[0] == colours[1] && colours[0] == colours[2] && colours[0] == colours[3] && tl.u == bl.u &&
           tr.u == br.u && tl.v == tr.v && bl.v == br.v;
}

// Opaque pictures drawn at least this large (screen pixels) go without
// blending; smaller ones stay in the blended run around them, since a run
// broken for them costs more than their blending saves.
constexpr float kUnblendedArea = 128 * 128;

// Every corner fully opaque, and the quad large enough to be worth its own run.
bool showsOpaque(const eng::Quad& q) {
    for (const eng::Vertex& v : q.v) {
        if (v.a != 255) return false;
    }
    const float ax = q.v[2].x - q.v[0].x, ay = q.v[2].y - q.v[0].y;
    const float bx = q.v[1].x - q.v[0].x, by = q.v[1].y - q.v[0].y;
    return std::abs(ax * by - ay * bx) >= kUnblendedArea;
}

bool whole(float v) { return v == std::floor(v); }

// Upright, unmirrored, on whole pixels, one texel to a pixel: nearest sampling
// gives what linear filtering would, for less.
bool oneToOne(const eng::Quad& q, const Picture& p) {
    const eng::Vertex &tl = q.v[0], &bl = q.v[1], &tr = q.v[2], &br = q.v[3];
    if (tl.y != tr.y || bl.y != br.y || tl.x != bl.x || tr.x != br.x) return false;
    if (tl.u != bl.u || tr.u != br.u || tl.v != tr.v || bl.v != br.v) return false;
    if (!whole(tl.x) || !whole(tl.y) || !whole(br.x) || !whole(br.y)) return false;
    const float texelsAcross = (tr.u - tl.u) * static_cast<float>(p.width);
    const float texelsDown = (bl.v - tl.v) * static_cast<float>(p.height);
    constexpr float kSlack = 1e-3f;
    return std::abs(texelsAcross - (tr.x - tl.x)) < kSlack && std::abs(texelsDown - (bl.y - tl.y)) < kSlack &&
           tr.x > tl.x && bl.y > tl.y && std::abs(tl.u * p.width - std::round(tl.u * p.width)) < kSlack &&
           std::abs(tl.v * p.height - std::round(tl.v * p.height)) < kSlack;
}

}  // namespace

void GlRenderDevice::State::runFor(GLuint texture, Blend blend, GLint filter, Form form) {
    if (runs.empty() || runs.back().texture != texture || runs.back().blend != blend ||
        runs.back().filter != filter || runs.back().clipped != clipping || runs.back().form != form) {
        const size_t first = form == Form::Corners  ? instances.size()
                             : form == Form::Turned ? turned.size()
                                                    : vertices.size() / 4;
        runs.push_back(Run{texture, blend, filter, static_cast<uint32_t>(first), 0, clipping, form});
    }
    ++runs.back().quadCount;
    ++stats.quads;
    if (blend == Blend::Unblended || blend == Blend::Replace) ++stats.unblendedQuads;
    if (filter == GL_NEAREST) ++stats.nearestQuads;
}

void GlRenderDevice::State::countPixels(Blend blend, float x0, float y0, float x1, float y1, float x2,
                                        float y2) {
    const double area =
        std::abs(static_cast<double>(x2 - x0) * (y1 - y0) - static_cast<double>(y2 - y0) * (x1 - x0));
    (blend == Blend::Unblended || blend == Blend::Replace ? stats.unblendedPixels : stats.blendedPixels) +=
        area;
}

void GlRenderDevice::State::countPixels(Blend blend) {
    const GlVertex* v = &vertices[vertices.size() - 4];
    countPixels(blend, v[0].x, v[0].y, v[1].x, v[1].y, v[2].x, v[2].y);
}

namespace {

// The picture whole, upright in texture space (the quad may still be turned,
// scaled or mirrored on screen): its tiles then map to pieces of the quad.
bool showsWholePicture(const eng::Quad& q) {
    return q.v[0].u == 0 && q.v[0].v == 0 && q.v[1].u == 0 && q.v[1].v == 1 && q.v[2].u == 1 &&
           q.v[2].v == 0 && q.v[3].u == 1 && q.v[3].v == 1;
}

bool sameColour(const eng::Vertex& a, const eng::Vertex& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

uint8_t mixChannel(uint8_t a, uint8_t b, float t) {
    return static_cast<uint8_t>(static_cast<float>(a) + (static_cast<float>(b) - a) * t + 0.5f);
}

}  // namespace

void GlRenderDevice::State::appendPiece(const eng::Quad& q, const Picture& p, const Span& span) {
    const eng::Vertex &tl = q.v[0], &bl = q.v[1], &tr = q.v[2], &br = q.v[3];
    const bool flat = sameColour(tl, bl) && sameColour(tl, tr) && sameColour(tl, br);
    const float w = static_cast<float>(p.width), h = static_cast<float>(p.height);
    const float du = p.uv.u1 - p.uv.u0, dv = p.uv.v1 - p.uv.v0;
    // Corners in quad order at (s across, t down); positions are affine in
    // (s, t), so pieces sharing an edge share its vertices bit for bit.
    const float ss[4] = {span.x0 / w, span.x0 / w, span.x1 / w, span.x1 / w};
    const float ts[4] = {span.y0 / h, span.y1 / h, span.y0 / h, span.y1 / h};
    for (int i = 0; i < 4; ++i) {
        const float s = ss[i], t = ts[i];
        GlVertex v;
        v.x = tl.x + (tr.x - tl.x) * s + (bl.x - tl.x) * t;
        v.y = tl.y + (tr.y - tl.y) * s + (bl.y - tl.y) * t;
        v.u = p.uv.u0 + s * du;
        v.v = p.uv.v0 + t * dv;
        if (flat) {
            v.r = tl.r, v.g = tl.g, v.b = tl.b, v.a = tl.a;
        } else {
            const auto channel = [&](uint8_t eng::Vertex::*c) {
                return mixChannel(mixChannel(tl.*c, tr.*c, s), mixChannel(bl.*c, br.*c, s), t);
            };
            v.r = channel(&eng::Vertex::r), v.g = channel(&eng::Vertex::g);
            v.b = channel(&eng::Vertex::b), v.a = channel(&eng::Vertex::a);
        }
        vertices.push_back(v);
    }
}

void GlRenderDevice::State::appendTiled(const eng::Quad& q, const Picture& p, GLuint texture, Blend blend,
                                        GLint filter) {
    // Opaque spans first, without blending, when nothing fades them; the rest
    // after them. They do not overlap, so their order does not show.
    const bool unblended =
        blend == Blend::Alpha && q.v[0].a == 255 && q.v[1].a == 255 && q.v[2].a == 255 && q.v[3].a == 255;
    if (unblended) {
        for (const Span& span : p.spans) {
            if (!span.opaque) continue;
            runFor(texture, Blend::Unblended, filter);
            appendPiece(q, p, span);
            countPixels(Blend::Unblended);
        }
    }
    for (const Span& span : p.spans) {
        if (unblended && span.opaque) continue;
        runFor(texture, blend, filter);
        appendPiece(q, p, span);
        countPixels(blend);
    }
}

void GlRenderDevice::State::addCornerQuad(const eng::Quad& q, const Picture* picture, GLuint texture) {
    Blend blend = blendFor(q.blend);
    const GLint filter = picture && oneToOne(q, *picture) ? GL_NEAREST : GL_LINEAR;
    // Transparent texels add nothing under these two blends, so their tiles can go.
    if (picture && !picture->spans.empty() && (blend == Blend::Alpha || blend == Blend::Additive) &&
        showsWholePicture(q)) {
        appendTiled(q, *picture, texture, blend, filter);
        return;
    }
    if ((!picture || picture->opaque) && blend == Blend::Alpha && showsOpaque(q)) blend = Blend::Unblended;
    if (instancing && fitsInstance(q)) {
        runFor(texture, blend, filter, Form::Corners);
        appendInstance(q, picture);
        countPixels(blend, q.v[0].x, q.v[0].y, q.v[1].x, q.v[1].y, q.v[2].x, q.v[2].y);
        return;
    }
    runFor(texture, blend, filter);
    appendQuad(q, picture);
    countPixels(blend);
}

void GlRenderDevice::State::buildFrame(const std::vector<eng::Quad>& quads, const eng::FrameClip& frameClip) {
    vertices.clear();
    instances.clear();
    turned.clear();
    vertices.reserve(quads.size() * 4);
    runs.clear();
    stats = {};
    clip = frameClip;
    eng::TextureHandle lastHandle = 0;
    const Picture* picture = nullptr;
    GLuint texture = white;
    for (size_t i = 0; i < quads.size(); ++i) {
        const eng::Quad& q = quads[i];
        clipping = i < clip.quads;
        if (q.texture != lastHandle) {
            lastHandle = q.texture;
            auto it = q.texture ? pictures.find(q.texture) : pictures.end();
            picture = it == pictures.end() ? nullptr : &it->second;
            texture = !picture             ? white
                      : picture->page >= 0 ? pages[static_cast<size_t>(picture->page)].name
                                           : picture->name;
        }
        // Destroyed or lost: nothing to show.
        if (q.texture != 0 && (!picture || !texture || picture->lost)) continue;
        if (q.form != eng::QuadForm::Turned) {
            addCornerQuad(q, picture, texture);
        } else if (!picture || picture->spans.empty()) {
            // Turned quads stay blended: an opaque one blends to the same pixels.
            const Blend blend = blendFor(q.blend);
            if (instancing) {
                runFor(texture, blend, GL_LINEAR, Form::Turned);
                appendTurned(q.turned, picture);
            } else {
                runFor(texture, blend, GL_LINEAR);
                appendTurnedVertices(q.turned, picture);
            }
            (blend == Blend::Replace ? stats.unblendedPixels : stats.blendedPixels) += turnedArea(q.turned);
        } else {
            addCornerQuad(eng::withCorners(q), picture, texture);
        }
    }
}

}  // namespace gl

#include "platform/engine/frame/backdrop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "platform/engine/media/texture.h"

namespace eng {
namespace {

// How deep the colours are beside the design area and at the screen's edge
// (0 as the picture, 1 its colour multiplied by itself: darker and richer,
// never grey), and how far they have softened into the mean of their edge at
// the screen's edge. Beside the area they are the picture's own, so the room
// runs on across the boundary with no line and no step.
constexpr float kNearDepth = 0.0f, kFarDepth = 0.12f, kFarSoftening = 0.35f;

struct Box {
    float x0, y0, x1, y1;
};

// An upright picture quad: where it lies, and its texture coordinates there.
struct Source {
    TextureHandle texture;
    const EdgeColors* edges;
    Color4B color;
    Box box;
    float u0, u1;  // at box.x0 and box.x1
    float v0, v1;  // at box.y0 and box.y1
    float u(float x) const { return u0 + (x - box.x0) / (box.x1 - box.x0) * (u1 - u0); }
    float v(float y) const { return v0 + (y - box.y0) / (box.y1 - box.y0) * (v1 - v0); }
};

bool near(float a, float b) { return std::fabs(a - b) < 0.01f; }

// The quad as a Source if it is an upright picture with edge colours over all
// of `area`.
std::optional<Source> sourceFrom(const TextureCache& textures, const Quad& given, const Box& area) {
    const Quad q = withCorners(given);
    const Vertex &tl = q.v[0], &bl = q.v[1], &tr = q.v[2], &br = q.v[3];
    if (q.texture == 0 || !near(tl.x, bl.x) || !near(tr.x, br.x) || !near(tl.y, tr.y) || !near(bl.y, br.y))
        return std::nullopt;
    if (!near(tl.u, bl.u) || !near(tr.u, br.u) || !near(tl.v, tr.v) || !near(bl.v, br.v)) return std::nullopt;
    if (near(tl.x, tr.x) || near(tl.y, bl.y)) return std::nullopt;
    const Box box{std::min(tl.x, tr.x), std::min(tl.y, bl.y), std::max(tl.x, tr.x), std::max(tl.y, bl.y)};
    constexpr float kSlack = 1;  // pixels a picture may fall short of an edge
    if (box.x0 > area.x0 + kSlack || box.y0 > area.y0 + kSlack || box.x1 < area.x1 - kSlack ||
        box.y1 < area.y1 - kSlack) {
        return std::nullopt;
    }
    const EdgeColors* edges = textures.edgesFor(q.texture);
    if (!edges) return std::nullopt;
    const bool leftFirst = tl.x < tr.x, topFirst = tl.y < bl.y;
    Source s{q.texture, edges, {tl.r, tl.g, tl.b, tl.a}, box, 0, 0, 0, 0};
    s.u0 = leftFirst ? tl.u : tr.u;
    s.u1 = leftFirst ? tr.u : tl.u;
    s.v0 = topFirst ? tl.v : bl.v;
    s.v1 = topFirst ? bl.v : tl.v;
    return s;
}

struct Rgba {
    float r, g, b, a;
};

Rgba mix(Rgba p, Rgba q, float t) {
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

Rgba rgba(Color4B c) { return {float(c.r), float(c.g), float(c.b), float(c.a)}; }

// An edge's colour at `at` (0 to 1 along it), between its samples.
Rgba sample(const std::array<Color4B, EdgeColors::kSamples>& edge, float at) {
    constexpr int n = EdgeColors::kSamples;
    const float p = std::clamp(at * n - 0.5f, 0.0f, static_cast<float>(n - 1));
    const int i = std::min(static_cast<int>(p), n - 2);
    return mix(rgba(edge[i]), rgba(edge[i + 1]), p - static_cast<float>(i));
}

Rgba mean(const std::array<Color4B, EdgeColors::kSamples>& edge) {
    Rgba sum{0, 0, 0, 0};
    for (Color4B c : edge) sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, sum.a + c.a};
    const float n = EdgeColors::kSamples;
    return {sum.r / n, sum.g / n, sum.b / n, sum.a / n};
}

enum class Side { Top, Bottom, Left, Right };

// Colours the backdrop's vertices: a pixel outside the design area takes the
// colour of the picture's edge where it is nearest, dimmed and softened with
// its distance from the area.
class Shading {
public:
    Shading(const Source& source, const Box& area, Size frame, float brightness)
        : s_(source), area_(area), brightness_(brightness) {
        reach_ = std::max({area.x0, frame.width - area.x1, area.y0, frame.height - area.y1, 1.0f});
        // Which of the picture's edges faces each side of the screen (it may be flipped).
        const bool mirroredX = s_.u(area.x0) > s_.u(area.x1), mirroredY = s_.v(area.y0) > s_.v(area.y1);
        left_ = mirroredX ? &s_.edges->right : &s_.edges->left;
        right_ = mirroredX ? &s_.edges->left : &s_.edges->right;
        top_ = mirroredY ? &s_.edges->bottom : &s_.edges->top;
        bottom_ = mirroredY ? &s_.edges->top : &s_.edges->bottom;
    }

    // A vertex of a bar on `side`: the bars above and below (corners included)
    // carry on the top and bottom edges, those beside the left and right ones,
    // on the boundary as well as beyond it.
    Vertex at(float x, float y, Side side) const {
        const float cx = std::clamp(x, area_.x0, area_.x1), cy = std::clamp(y, area_.y0, area_.y1);
        const std::array<Color4B, EdgeColors::kSamples>* edge;
        float along;
        if (side == Side::Top || side == Side::Bottom) {
            edge = side == Side::Top ? top_ : bottom_;
            along = s_.u(cx);
        } else {
            edge = side == Side::Left ? left_ : right_;
            along = s_.v(cy);
        }
        const float t = std::min(1.0f, std::max(std::fabs(x - cx), std::fabs(y - cy)) / reach_);
        const Rgba c = mix(sample(*edge, along), mean(*edge), kFarSoftening * t);
        const float depth = kNearDepth + (kFarDepth - kNearDepth) * t;
        const auto channel = [&](float v, float tint) {
            const float deep = v + (v * v / 255.0f - v) * depth;
            return static_cast<uint8_t>(
                std::lround(std::clamp(deep * brightness_ * tint / 255.0f, 0.0f, 255.0f)));
        };
        return Vertex{x,
                      y,
                      0,
                      0,
                      channel(c.r, s_.color.r),
                      channel(c.g, s_.color.g),
                      channel(c.b, s_.color.b),
                      static_cast<uint8_t>(std::lround(std::clamp(c.a * s_.color.a / 255.0f, 0.0f, 255.0f)))};
    }

private:
    const Source& s_;
    Box area_;
    float brightness_;
    float reach_ = 1;
    const std::array<Color4B, EdgeColors::kSamples>*left_, *right_, *top_, *bottom_;
};

void pushQuad(DrawContext& ctx, Vertex tl, Vertex bl, Vertex tr, Vertex br) {
    Quad q;
    q.v[0] = tl, q.v[1] = bl, q.v[2] = tr, q.v[3] = br;
    ctx.quads.push_back(q);
}

// The cells of a 3 x 3 grid around the design area, those beside it cut
// into strips across it, so that the colours follow the picture's edge.
void appendBars(DrawContext& ctx, const Box& area, Size frame, const Shading& shading) {
    constexpr int kStrips = 2 * EdgeColors::kSamples;
    const std::array<float, 4> xs{0, area.x0, area.x1, frame.width};
    const std::array<float, 4> ys{0, area.y0, area.y1, frame.height};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1) continue;
            const float x0 = xs[col], x1 = xs[col + 1], y0 = ys[row], y1 = ys[row + 1];
            if (x1 <= x0 || y1 <= y0) continue;
            const int across = col == 1 ? kStrips : 1, down = row == 1 ? kStrips : 1;
            const Side side = row == 0   ? Side::Top
                              : row == 2 ? Side::Bottom
                              : col == 0 ? Side::Left
                                         : Side::Right;
            for (int j = 0; j < down; ++j) {
                const float ya = y0 + (y1 - y0) * j / down,
                            yb = j + 1 == down ? y1 : y0 + (y1 - y0) * (j + 1) / down;
                for (int i = 0; i < across; ++i) {
                    const float xa = x0 + (x1 - x0) * i / across,
                                xb = i + 1 == across ? x1 : x0 + (x1 - x0) * (i + 1) / across;
                    pushQuad(ctx, shading.at(xa, ya, side), shading.at(xa, yb, side),
                             shading.at(xb, ya, side), shading.at(xb, yb, side));
                }
            }
        }
    }
}

// The same source's picture, scaled `k` times its pixels' size about the
// picture's centre and showing `picture` (of that many pixels) in place of it.
Source scaledAboutCentre(const Source& s, Size picture, Size shown, float k, TextureHandle texture,
                         const EdgeColors* edges) {
    // Screen to the shown picture's pixels, then about its centre to the new one's.
    const auto place = [&](float at0, float at1, float coord0, float coord1, float shownSide, float side,
                           float* lo, float* hi, float* c0, float* c1) {
        const float perPixel = (at1 - at0) / ((coord1 - coord0) * shownSide);  // screen pixels a pixel
        const float centre = at0 + (0.5f - coord0) * shownSide * perPixel;
        const float half = 0.5f * side * k * perPixel;
        *lo = std::min(centre - half, centre + half), *hi = std::max(centre - half, centre + half);
        const bool flipped = perPixel < 0;
        *c0 = flipped ? 1.0f : 0.0f, *c1 = flipped ? 0.0f : 1.0f;
    };
    Source out{texture, edges, s.color, {}, 0, 0, 0, 0};
    place(s.box.x0, s.box.x1, s.u0, s.u1, shown.width, picture.width, &out.box.x0, &out.box.x1, &out.u0,
          &out.u1);
    place(s.box.y0, s.box.y1, s.v0, s.v1, shown.height, picture.height, &out.box.y0, &out.box.y1, &out.v0,
          &out.v1);
    return out;
}

uint8_t dimmed(uint8_t channel, float brightness) {
    return static_cast<uint8_t>(std::lround(std::clamp(channel * brightness, 0.0f, 255.0f)));
}

// The picture's part over the bars beside `area`, cut to the frame: the
// cells of the 3 x 3 grid round the area, each where the picture covers it.
void appendPictureBars(DrawContext& ctx, const Source& s, const Box& area, Size frame, float brightness) {
    const std::array<float, 4> xs{0, area.x0, area.x1, frame.width};
    const std::array<float, 4> ys{0, area.y0, area.y1, frame.height};
    const Color4B c{dimmed(s.color.r, brightness), dimmed(s.color.g, brightness),
                    dimmed(s.color.b, brightness), s.color.a};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1) continue;
            const float x0 = std::max(xs[col], s.box.x0), x1 = std::min(xs[col + 1], s.box.x1);
            const float y0 = std::max(ys[row], s.box.y0), y1 = std::min(ys[row + 1], s.box.y1);
            if (x1 <= x0 || y1 <= y0) continue;
            const auto at = [&](float x, float y) {
                return Vertex{x, y, s.u(x), s.v(y), c.r, c.g, c.b, c.a};
            };
            Quad q;
            q.texture = s.texture;
            q.v[0] = at(x0, y0), q.v[1] = at(x0, y1), q.v[2] = at(x1, y0), q.v[3] = at(x1, y1);
            ctx.quads.push_back(q);
        }
    }
}

// The background's backdrop picture, if the package has one: the room
// painted on past the background's edges, drawn over the bars. Where a
// screen reaches past the backdrop too, its own edge colours carry on.
bool appendBackdropPicture(TextureCache& textures, DrawContext& ctx, const Source& background,
                           const Box& area, Size frame, float brightness) {
    const TextureCache::WithEdges* shown = textures.withEdgesFor(background.texture);
    if (!shown || shown->file.empty()) return false;
    const TexturePtr backdrop = textures.getIfPackaged(backdropNameOf(shown->file));
    if (!backdrop || backdrop->placeholder || backdrop->trimmed()) return false;
    const TextureHandle handle = textures.handleFor(*backdrop);
    if (!handle) return false;
    const Source s = scaledAboutCentre(background, backdrop->size, shown->size, kBackdropPixel, handle,
                                       textures.edgesFor(handle));
    appendPictureBars(ctx, s, area, frame, brightness);
    const bool coversFrame =
        s.box.x0 <= 0 && s.box.y0 <= 0 && s.box.x1 >= frame.width && s.box.y1 >= frame.height;
    if (!coversFrame && s.edges) appendBars(ctx, s.box, frame, Shading(s, s.box, frame, brightness));
    return true;
}

}  // namespace

std::string backdropNameOf(const std::string& background) {
    const size_t dot = background.rfind('.');
    return background.substr(0, dot) + "_backdrop.png";
}

void appendBackdrop(TextureCache& textures, DrawContext& ctx, const FrameClip& clip, Size frame,
                    float brightness) {
    const Box area{static_cast<float>(clip.x), static_cast<float>(clip.y),
                   static_cast<float>(clip.x + clip.width), static_cast<float>(clip.y + clip.height)};
    if (area.x0 <= 0 && area.y0 <= 0 && area.x1 >= frame.width && area.y1 >= frame.height) return;
    if (area.x1 <= area.x0 || area.y1 <= area.y0) return;
    std::optional<Source> source;
    for (size_t i = 0; i < clip.quads && !source; ++i) source = sourceFrom(textures, ctx.quads[i], area);
    if (!source) return;
    if (appendBackdropPicture(textures, ctx, *source, area, frame, brightness)) return;
    const Shading shading(*source, area, frame, brightness);
    appendBars(ctx, area, frame, shading);
}

}  // namespace eng

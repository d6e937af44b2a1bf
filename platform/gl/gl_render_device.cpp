// The GLES2 device: textures by handle, the frame's quads turned into one vertex
// stream, drawn run by run with a shared index buffer.
#include "gl_render_device.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace gl {
namespace {

constexpr const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec4 a_colour;
uniform vec2 u_scale;
uniform float u_depth;
varying vec2 v_uv;
varying vec4 v_colour;
void main() {
    v_uv = a_uv;
    v_colour = a_colour;
    gl_Position = vec4(a_position * u_scale + vec2(-1.0, 1.0), u_depth, 1.0);
}
)";

// Textures hold colour multiplied by alpha, so that linear filtering does not
// pull the colour of transparent texels (black, mostly) into a picture's edges.
// The vertex colour is not premultiplied; these blend as the software renderer
// blends straight colour:
// - alpha and additive blending take colour times alpha (blend factor ONE);
// - premultiplied and opaque drawing take the straight colour, divided back out.
constexpr const char* kFragmentHead = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_texture;
varying vec2 v_uv;
varying vec4 v_colour;
)";
constexpr const char* kTimesAlpha = R"(
void main() {
    vec4 t = texture2D(u_texture, v_uv);
    gl_FragColor = vec4(t.rgb * v_colour.rgb * v_colour.a, t.a * v_colour.a);
}
)";
constexpr const char* kStraight = R"(
void main() {
    vec4 t = texture2D(u_texture, v_uv);
    vec3 straight = t.a > 0.0 ? t.rgb / t.a : vec3(0.0);
    gl_FragColor = vec4(straight * v_colour.rgb, t.a * v_colour.a);
}
)";

enum Attribute : GLuint { kPosition = 0, kUv = 1, kColour = 2 };

// One vertex as the shader reads it.
struct GlVertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
};
static_assert(sizeof(GlVertex) == 20);

// 16-bit indices reach 65536 vertices: a longer run is drawn in pieces.
constexpr size_t kQuadsPerDraw = 16384;

// How a run of quads is blended. Replace is the engine's Opaque; Unblended is
// an alpha-blended quad whose pixels are known to be opaque.
enum class Blend : uint8_t { Alpha, Additive, Premultiplied, Replace, Unblended };

// Which of the two programs draws a blend (see kStraight).
int programFor(Blend b) { return b == Blend::Premultiplied || b == Blend::Replace ? 1 : 0; }

Blend blendFor(eng::BlendMode mode) {
    switch (mode) {
        case eng::BlendMode::Additive:
            return Blend::Additive;
        case eng::BlendMode::Premultiplied:
            return Blend::Premultiplied;
        case eng::BlendMode::Opaque:
            return Blend::Replace;
        case eng::BlendMode::Alpha:
            break;
    }
    return Blend::Alpha;
}

struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// Atlas pages: pictures up to kLargestOnPage on a side share kPageSide-square
// textures, each inside a one-texel frame repeating its edge texels (so that
// filtering at the edge samples the picture itself, as clamping would).
constexpr int kPageSide = 1024;
constexpr int kLargestOnPage = 256;

// Opaque pictures drawn at least this large (screen pixels) go without
// blending; smaller ones stay in the blended run around them, since a run
// broken for them costs more than their blending saves.
constexpr float kUnblendedArea = 128 * 128;

struct Cell {
    int x = 0, y = 0, w = 0, h = 0;
};

// Large pictures are looked at in tiles: a tile whose texels (and the ones
// filtering reaches past its edge) are all transparent is not drawn, and one
// whose texels are all opaque is drawn without blending. Neighbouring tiles of
// a kind in a row make one span, drawn as one piece of the quad. Tiles are as
// small as keeps a picture to kMostSpans pieces: every piece costs the
// rasteriser two triangles to set up.
constexpr int kTiles[] = {16, 32, 64};
constexpr size_t kMostSpans = 96;
constexpr int kSmallestTiled = 128 * 128;  // texels

struct Span {
    int x0, y0, x1, y1;  // texels
    bool opaque;
};

// One page's free space: rows of cells (shelves) and cells given back.
class PageSpace {
public:
    bool place(int w, int h, Cell* out) {
        for (size_t i = 0; i < freed_.size(); ++i) {
            if (freed_[i].w >= w && freed_[i].h >= h && freed_[i].h <= 2 * h) {
                *out = freed_[i];
                freed_.erase(freed_.begin() + static_cast<ptrdiff_t>(i));
                return true;
            }
        }
        for (Shelf& shelf : shelves_) {
            if (shelf.height >= h && shelf.height <= h + h / 2 + 2 && shelf.x + w <= kPageSide) {
                *out = {shelf.x, shelf.y, w, shelf.height};
                shelf.x += w;
                return true;
            }
        }
        if (top_ + h > kPageSide || w > kPageSide) return false;
        shelves_.push_back({top_, h, w});
        *out = {0, top_, w, h};
        top_ += h;
        return true;
    }
    void giveBack(const Cell& c) { freed_.push_back(c); }
    void clear() {
        shelves_.clear();
        freed_.clear();
        top_ = 0;
    }

private:
    struct Shelf {
        int y, height, x;
    };
    std::vector<Shelf> shelves_;
    std::vector<Cell> freed_;
    int top_ = 0;
};

struct Page {
    GLuint name = 0;
    PageSpace space;
    int live = 0;  // pictures on it
};

// The picture inside its one-texel frame of repeated edge texels.
std::vector<uint8_t> framed(const uint8_t* pixels, int w, int h) {
    const int fw = w + 2, fh = h + 2;
    std::vector<uint8_t> out(static_cast<size_t>(fw) * fh * 4);
    for (int y = 0; y < fh; ++y) {
        const int sy = std::clamp(y - 1, 0, h - 1);
        uint8_t* row = out.data() + static_cast<size_t>(y) * fw * 4;
        const uint8_t* src = pixels + static_cast<size_t>(sy) * w * 4;
        std::memcpy(row + 4, src, static_cast<size_t>(w) * 4);
        std::memcpy(row, src, 4);
        std::memcpy(row + static_cast<size_t>(fw - 1) * 4, src + static_cast<size_t>(w - 1) * 4, 4);
    }
    return out;
}

}  // namespace

// A live picture: its own GL texture, or a place on an atlas page.
struct Picture {
    int width = 0, height = 0;
    GLuint name = 0;  // its own texture (0 while the context is lost or when on a page)
    int page = -1;    // atlas page index, -1 for its own texture
    Cell cell;        // its place on the page, frame included
    UvRect uv;        // where it lies in the texture it is drawn from
    bool opaque = false;
    bool lost = false;  // a restored context had nothing to restore it from
    // The visible parts of a tiled picture (empty when it is drawn whole).
    std::vector<Span> spans;
    std::vector<uint8_t> copy;  // kept with GlOptions::keepCopies
};

// One run of quads drawn by one call (or a few, past kQuadsPerDraw).
struct Run {
    GLuint texture;
    Blend blend;
    GLint filter;
    uint32_t firstQuad, quadCount;
    bool clipped;  // kept inside the frame's clip rectangle
};

struct GlRenderDevice::State {
    GlCallbacks callbacks;
    GlOptions options;
    bool ready = false;  // a context is current and the GL names below are valid
    GLuint programs[2] = {0, 0}, indexBuffer = 0, white = 0;
    // Vertex buffers taken in turn, frame after frame: the GL may still be
    // drawing the last frame from its buffer, and writing into that one would
    // wait for it (and orphaning it would allocate anew every frame).
    static constexpr int kVertexBuffers = 3;
    GLuint vertexBuffers[kVertexBuffers] = {};
    size_t vertexBufferBytes[kVertexBuffers] = {};
    int vertexBuffer = 0;  // the one the last frame is in
    GLint scaleUniforms[2] = {-1, -1}, textureUniforms[2] = {-1, -1}, depthUniforms[2] = {-1, -1};
    int currentProgram = -1;
    // With a depth buffer, unblended runs are drawn first, nearest first, and
    // hide from every later fragment what they cover (see render()).
    bool hasDepth = false;
    std::unordered_map<eng::TextureHandle, Picture> pictures;
    std::vector<Page> pages;
    // Each texture's filter as last set (the first use of one sets it).
    std::unordered_map<GLuint, GLint> filters;
    eng::TextureHandle nextHandle = 1;
    // The last frame, kept to draw it again for readPixels (the back buffer is
    // undefined after a present). Reused from frame to frame.
    std::vector<GlVertex> vertices;
    std::vector<Run> runs;
    eng::FrameClip clip;
    bool clipping = false;  // the quads being added belong to the clipped part
    bool scissorOn = false;
    int frameWidth = 0, frameHeight = 0;
    // The drawing buffer still holds the last frame: nothing presented it
    // (a browser shows the canvas only once the frame's task returns).
    bool frameInBuffer = false;
    GlFrameStats stats;
    // GL state as last set, to skip calls that change nothing.
    GLuint boundTexture = 0;
    Blend currentBlend = Blend::Alpha;
    bool blendKnown = false;

    bool makeNames(std::string* error);
    void deleteNames();
    bool uploadPicture(Picture& p, const uint8_t* pixels);
    void placeOnPage(Picture& p);
    bool makePage(Page& page);
    void setFilter(GLuint texture, GLint filter);
    // Gives back a picture's texture or its place on a page.
    void forget(Picture& p);
    void buildFrame(const std::vector<eng::Quad>& quads, const eng::FrameClip& frameClip);
    void appendQuad(const eng::Quad& q, const Picture* picture);
    // Counts one more quad into the run of this texture, blend and filter.
    void runFor(GLuint texture, Blend blend, GLint filter);
    // Adds the last appended quad's screen area to the frame's figures.
    void countPixels(Blend blend);
    void appendTiled(const eng::Quad& q, const Picture& p, GLuint texture, Blend blend, GLint filter);
    void appendPiece(const eng::Quad& q, const Picture& p, const Span& span);
    void render();
    // Draws a run at a depth, -1 (near) to 1 (far).
    void drawRun(const Run& run, float depth);
    void applyBlend(Blend b);
    void bindTexture(GLuint t);
    void applyScissor(bool on);
};

namespace {

GLuint compileShader(GLenum kind, const char* source, std::string* error) {
    GLuint shader = glCreateShader(kind);
    if (!shader) {
        if (error) *error = "glCreateShader failed";
        return 0;
    }
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        if (error) *error = std::string("shader does not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint linkProgram(const char* fragmentMain, std::string* error) {
    const std::string fragment = std::string(kFragmentHead) + fragmentMain;
    const GLuint vs = compileShader(GL_VERTEX_SHADER, kVertexShader, error);
    const GLuint fs = vs ? compileShader(GL_FRAGMENT_SHADER, fragment.c_str(), error) : 0;
    if (!fs) {
        if (vs) glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glBindAttribLocation(program, kPosition, "a_position");
    glBindAttribLocation(program, kUv, "a_uv");
    glBindAttribLocation(program, kColour, "a_colour");
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[512] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        if (error) *error = std::string("shaders do not link: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Quad corners come top-left, bottom-left, top-right, bottom-right.
std::vector<uint16_t> quadIndices() {
    std::vector<uint16_t> indices(kQuadsPerDraw * 6);
    for (size_t q = 0; q < kQuadsPerDraw; ++q) {
        const auto base = static_cast<uint16_t>(q * 4);
        const uint16_t quad[6] = {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 3),
                                  base, static_cast<uint16_t>(base + 3), static_cast<uint16_t>(base + 2)};
        std::copy(quad, quad + 6, indices.begin() + static_cast<ptrdiff_t>(q * 6));
    }
    return indices;
}

GLuint newTexture(int width, int height, const uint8_t* pixels) {
    GLuint t = 0;
    glGenTextures(1, &t);
    if (!t) return 0;
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return t;
}

bool allOpaque(const eng::Image& image) {
    const size_t n = static_cast<size_t>(image.width) * image.height * 4;
    for (size_t i = 3; i < n; i += 4) {
        if (image.pixels[i] != 255) return false;
    }
    return n != 0;
}

// The picture's colour multiplied by its alpha, rounded.
std::vector<uint8_t> premultiplied(const eng::Image& image) {
    const size_t n = static_cast<size_t>(image.width) * image.height * 4;
    std::vector<uint8_t> out(image.pixels.begin(), image.pixels.begin() + static_cast<ptrdiff_t>(n));
    for (size_t i = 0; i < n; i += 4) {
        const unsigned a = out[i + 3];
        if (a == 255) continue;
        for (size_t c = 0; c < 3; ++c) out[i + c] = static_cast<uint8_t>((out[i + c] * a + 127) / 255);
    }
    return out;
}

enum class TileKind : uint8_t { Empty, Opaque, Mixed };

TileKind tileKind(const eng::Image& image, int tile, int tx, int ty) {
    // One texel of margin: linear filtering at the tile's edge reads that far.
    const int x0 = std::max(0, tx * tile - 1), x1 = std::min(image.width, (tx + 1) * tile + 1);
    const int y0 = std::max(0, ty * tile - 1), y1 = std::min(image.height, (ty + 1) * tile + 1);
    bool anyVisible = false, anyClear = false;
    for (int y = y0; y < y1; ++y) {
        const uint8_t* row = image.pixels.data() + (static_cast<size_t>(y) * image.width) * 4;
        for (int x = x0; x < x1; ++x) {
            const uint8_t a = row[x * 4 + 3];
            anyVisible |= a != 0;
            anyClear |= a != 255;
        }
        if (anyVisible && anyClear) return TileKind::Mixed;
    }
    return anyVisible ? TileKind::Opaque : TileKind::Empty;
}

// The spans of a large picture that is neither all opaque nor all visible; none
// when tiling would save nothing.
std::vector<Span> visibleSpans(const eng::Image& image, int tile) {
    std::vector<Span> spans;
    const int cols = (image.width + tile - 1) / tile, rows = (image.height + tile - 1) / tile;
    bool saves = false;
    for (int ty = 0; ty < rows; ++ty) {
        TileKind open = TileKind::Empty;
        int start = 0;
        for (int tx = 0; tx <= cols; ++tx) {
            const TileKind kind = tx < cols ? tileKind(image, tile, tx, ty) : TileKind::Empty;
            saves |= kind != TileKind::Mixed;
            if (kind == open) continue;
            if (open != TileKind::Empty) {
                spans.push_back({start * tile, ty * tile, std::min(image.width, tx * tile),
                                 std::min(image.height, (ty + 1) * tile), open == TileKind::Opaque});
            }
            open = kind;
            start = tx;
        }
    }
    if (!saves) spans.clear();
    return spans;
}

std::vector<Span> visibleSpans(const eng::Image& image) {
    if (image.width * image.height < kSmallestTiled) return {};
    std::vector<Span> spans;
    for (int tile : kTiles) {
        spans = visibleSpans(image, tile);
        if (spans.size() <= kMostSpans) return spans;
    }
    return {};  // too ragged to be worth its pieces at any tile size
}

}  // namespace

bool GlRenderDevice::State::makeNames(std::string* error) {
    const char* mains[2] = {kTimesAlpha, kStraight};
    for (int i = 0; i < 2; ++i) {
        programs[i] = linkProgram(mains[i], error);
        if (!programs[i]) {
            deleteNames();
            return false;
        }
        scaleUniforms[i] = glGetUniformLocation(programs[i], "u_scale");
        textureUniforms[i] = glGetUniformLocation(programs[i], "u_texture");
        depthUniforms[i] = glGetUniformLocation(programs[i], "u_depth");
    }
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    hasDepth = depthBits >= 16;
    glGenBuffers(kVertexBuffers, vertexBuffers);
    glGenBuffers(1, &indexBuffer);
    if (!vertexBuffers[kVertexBuffers - 1] || !indexBuffer) {
        if (error) *error = "glGenBuffers failed";
        deleteNames();
        return false;
    }
    std::fill_n(vertexBufferBytes, kVertexBuffers, 0);
    const std::vector<uint16_t> indices = quadIndices();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    const uint8_t texel[4] = {255, 255, 255, 255};
    white = newTexture(1, 1, texel);
    boundTexture = 0;
    blendKnown = false;
    ready = true;
    return true;
}

void GlRenderDevice::State::deleteNames() {
    for (auto& [handle, p] : pictures) {
        if (p.name) glDeleteTextures(1, &p.name);
        p.name = 0;
    }
    for (Page& page : pages) {
        if (page.name) glDeleteTextures(1, &page.name);
        page.name = 0;
    }
    filters.clear();
    if (white) glDeleteTextures(1, &white);
    for (GLuint& b : vertexBuffers) {
        if (b) glDeleteBuffers(1, &b);
        b = 0;
    }
    if (indexBuffer) glDeleteBuffers(1, &indexBuffer);
    for (GLuint& program : programs) {
        if (program) glDeleteProgram(program);
        program = 0;
    }
    white = indexBuffer = 0;
    ready = false;
}

bool GlRenderDevice::State::makePage(Page& page) {
    page.name = newTexture(kPageSide, kPageSide, nullptr);
    boundTexture = page.name;
    filters[page.name] = GL_LINEAR;
    return page.name != 0;
}

void GlRenderDevice::State::placeOnPage(Picture& p) {
    if (!options.atlas || p.width > kLargestOnPage || p.height > kLargestOnPage) return;
    const int w = p.width + 2, h = p.height + 2;
    size_t i = 0;
    while (i < pages.size() && !pages[i].space.place(w, h, &p.cell)) ++i;
    if (i == pages.size()) {
        pages.emplace_back();
        if (ready && !makePage(pages.back())) {
            pages.pop_back();
            return;
        }
        pages.back().space.place(w, h, &p.cell);
    }
    p.page = static_cast<int>(i);
    ++pages[i].live;
    const float side = kPageSide;
    p.uv = {static_cast<float>(p.cell.x + 1) / side, static_cast<float>(p.cell.y + 1) / side,
            static_cast<float>(p.cell.x + 1 + p.width) / side,
            static_cast<float>(p.cell.y + 1 + p.height) / side};
}

// No glGetError here: in a browser it waits for the GPU to finish all the work
// queued before it (a frame's worth on a software rasteriser), on every picture.
// A texture the driver could not make draws as nothing.
bool GlRenderDevice::State::uploadPicture(Picture& p, const uint8_t* pixels) {
    if (p.page < 0) {
        p.name = newTexture(p.width, p.height, pixels);
        boundTexture = p.name;
        filters[p.name] = GL_LINEAR;
        return p.name != 0;
    }
    const GLuint page = pages[static_cast<size_t>(p.page)].name;
    if (!page) return false;
    const std::vector<uint8_t> cell = framed(pixels, p.width, p.height);
    glBindTexture(GL_TEXTURE_2D, page);
    boundTexture = page;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, p.cell.x, p.cell.y, p.width + 2, p.height + 2, GL_RGBA,
                    GL_UNSIGNED_BYTE, cell.data());
    return true;
}

void GlRenderDevice::State::setFilter(GLuint texture, GLint filter) {
    GLint& current = filters[texture];
    if (current == filter) return;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    current = filter;
}

std::unique_ptr<GlRenderDevice> GlRenderDevice::create(GlCallbacks callbacks, GlOptions options,
                                                       std::string* error) {
    auto state = std::make_unique<State>();
    state->callbacks = std::move(callbacks);
    state->options = options;
    if (!state->makeNames(error)) return nullptr;
    return std::unique_ptr<GlRenderDevice>(new GlRenderDevice(std::move(state)));
}

GlRenderDevice::GlRenderDevice(std::unique_ptr<State> state) : s_(std::move(state)) {}

GlRenderDevice::~GlRenderDevice() {
    if (s_->ready) s_->deleteNames();
}

eng::TextureHandle GlRenderDevice::createTexture(const eng::Image& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < static_cast<size_t>(image.width) * image.height * 4) {
        return 0;
    }
    Picture p;
    p.width = image.width;
    p.height = image.height;
    p.opaque = allOpaque(image);
    std::vector<uint8_t> prepared;
    if (!p.opaque) {
        prepared = premultiplied(image);
        p.spans = visibleSpans(image);
    }
    const uint8_t* pixels = p.opaque ? image.pixels.data() : prepared.data();
    s_->placeOnPage(p);
    if (s_->ready && !s_->uploadPicture(p, pixels)) {
        if (p.name) glDeleteTextures(1, &p.name);
        s_->forget(p);
        return 0;
    }
    // Without a context the copy is all there is until it comes back.
    if (s_->options.keepCopies || !s_->ready) {
        p.copy = p.opaque ? image.pixels : std::move(prepared);
    }
    const eng::TextureHandle handle = s_->nextHandle++;
    s_->pictures.emplace(handle, std::move(p));
    return handle;
}

void GlRenderDevice::State::forget(Picture& p) {
    if (ready && p.name) {
        if (boundTexture == p.name) boundTexture = 0;
        filters.erase(p.name);
        glDeleteTextures(1, &p.name);
        // The last frame, if readPixels draws it again, shows nothing of it
        // (a deleted name would bind a new, empty texture).
        for (Run& run : runs) {
            if (run.texture == p.name) run.quadCount = 0;
        }
    }
    p.name = 0;
    if (p.page >= 0) {
        Page& page = pages[static_cast<size_t>(p.page)];
        page.space.giveBack(p.cell);
        // An empty page starts afresh: labels made and dropped frame after
        // frame do not leave it full of holes.
        if (--page.live == 0) page.space.clear();
        p.page = -1;
    }
}

void GlRenderDevice::destroyTexture(eng::TextureHandle t) {
    auto it = s_->pictures.find(t);
    if (it == s_->pictures.end()) return;
    s_->forget(it->second);
    s_->pictures.erase(it);
}

void GlRenderDevice::State::appendQuad(const eng::Quad& q, const Picture* picture) {
    const UvRect uv = picture ? picture->uv : UvRect{0.5f, 0.5f, 0.5f, 0.5f};
    const float du = uv.u1 - uv.u0, dv = uv.v1 - uv.v0;
    for (const eng::Vertex& v : q.v) {
        vertices.push_back(GlVertex{v.x, v.y, uv.u0 + v.u * du, uv.v0 + v.v * dv, v.r, v.g, v.b, v.a});
    }
}

namespace {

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

void GlRenderDevice::State::runFor(GLuint texture, Blend blend, GLint filter) {
    if (runs.empty() || runs.back().texture != texture || runs.back().blend != blend ||
        runs.back().filter != filter || runs.back().clipped != clipping) {
        runs.push_back(Run{texture, blend, filter, static_cast<uint32_t>(vertices.size() / 4), 0, clipping});
    }
    ++runs.back().quadCount;
    ++stats.quads;
    if (blend == Blend::Unblended || blend == Blend::Replace) ++stats.unblendedQuads;
    if (filter == GL_NEAREST) ++stats.nearestQuads;
}

void GlRenderDevice::State::countPixels(Blend blend) {
    const GlVertex* v = &vertices[vertices.size() - 4];
    const double area = std::abs(static_cast<double>(v[2].x - v[0].x) * (v[1].y - v[0].y) -
                                 static_cast<double>(v[2].y - v[0].y) * (v[1].x - v[0].x));
    (blend == Blend::Unblended || blend == Blend::Replace ? stats.unblendedPixels : stats.blendedPixels) +=
        area;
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

void GlRenderDevice::State::buildFrame(const std::vector<eng::Quad>& quads, const eng::FrameClip& frameClip) {
    vertices.clear();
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
        Blend blend = blendFor(q.blend);
        const GLint filter = picture && oneToOne(q, *picture) ? GL_NEAREST : GL_LINEAR;
        // Transparent texels add nothing under these two blends, so their tiles can go.
        if (picture && !picture->spans.empty() && (blend == Blend::Alpha || blend == Blend::Additive) &&
            showsWholePicture(q)) {
            appendTiled(q, *picture, texture, blend, filter);
            continue;
        }
        if ((!picture || picture->opaque) && blend == Blend::Alpha && showsOpaque(q))
            blend = Blend::Unblended;
        runFor(texture, blend, filter);
        appendQuad(q, picture);
        countPixels(blend);
    }
}

void GlRenderDevice::State::applyBlend(Blend b) {
    if (blendKnown && currentBlend == b) return;
    const auto unblended = [](Blend x) { return x == Blend::Unblended || x == Blend::Replace; };
    if (unblended(b)) {
        if (!blendKnown || !unblended(currentBlend)) glDisable(GL_BLEND);
    } else {
        if (!blendKnown || unblended(currentBlend)) glEnable(GL_BLEND);
        // The software renderer's equations, alpha channel included, for colour
        // that the shader has multiplied by alpha already (see kTimesAlpha).
        switch (b) {
            case Blend::Alpha:
            case Blend::Premultiplied:
                glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case Blend::Additive:
                glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
                break;
            case Blend::Replace:
            case Blend::Unblended:
                break;
        }
    }
    currentBlend = b;
    blendKnown = true;
}

void GlRenderDevice::State::bindTexture(GLuint t) {
    if (t == boundTexture) return;
    glBindTexture(GL_TEXTURE_2D, t);
    boundTexture = t;
}

void GlRenderDevice::State::applyScissor(bool on) {
    if (on == scissorOn) return;
    if (on) {
        glEnable(GL_SCISSOR_TEST);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    scissorOn = on;
}

void GlRenderDevice::State::drawRun(const Run& run, float depth) {
    applyScissor(run.clipped);
    bindTexture(run.texture);
    setFilter(run.texture, run.filter);
    applyBlend(run.blend);
    const int program = programFor(run.blend);
    if (program != currentProgram) {
        glUseProgram(programs[program]);
        currentProgram = program;
    }
    glUniform1f(depthUniforms[program], depth);
    for (uint32_t done = 0; done < run.quadCount; done += kQuadsPerDraw) {
        const auto count = static_cast<GLsizei>(std::min<size_t>(kQuadsPerDraw, run.quadCount - done));
        const size_t offset = static_cast<size_t>(run.firstQuad + done) * 4 * sizeof(GlVertex);
        const auto at = [offset](size_t field) { return reinterpret_cast<const void*>(offset + field); };
        glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(GlVertex), at(offsetof(GlVertex, x)));
        glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(GlVertex), at(offsetof(GlVertex, u)));
        glVertexAttribPointer(kColour, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GlVertex),
                              at(offsetof(GlVertex, r)));
        glDrawElements(GL_TRIANGLES, count * 6, GL_UNSIGNED_SHORT, nullptr);
        ++stats.drawCalls;
    }
}

void GlRenderDevice::State::render() {
    const eng::Size size = callbacks.drawableSize ? callbacks.drawableSize() : eng::Size{};
    frameWidth = static_cast<int>(size.width);
    frameHeight = static_cast<int>(size.height);
    glViewport(0, 0, frameWidth, frameHeight);
    glDisable(GL_SCISSOR_TEST);
    scissorOn = false;
    // GL counts rows from the bottom.
    glScissor(clip.x, frameHeight - clip.y - clip.height, std::max(0, clip.width), std::max(0, clip.height));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    // Runs that need no blending draw the same whatever lies under them. With a
    // depth buffer they go first, from the last to the first, each nearer than
    // every run before it: a pixel they cover is shaded once, by the topmost,
    // and blended runs drawn after them in order skip the pixels that a later
    // unblended run covers. A 16-bit buffer tells that many runs apart.
    const bool anyUnblended = std::any_of(runs.begin(), runs.end(), [](const Run& r) {
        return r.blend == Blend::Unblended || r.blend == Blend::Replace;
    });
    const bool layered = hasDepth && anyUnblended && runs.size() < 60000;
    stats.unblendedFirst = layered;
    if (layered) {
        glDepthMask(GL_TRUE);
        glClearDepthf(1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (frameWidth <= 0 || frameHeight <= 0) return;

    for (int i = 0; i < 2; ++i) {
        glUseProgram(programs[i]);
        glUniform2f(scaleUniforms[i], 2.0f / static_cast<float>(frameWidth),
                    -2.0f / static_cast<float>(frameHeight));
        glUniform1i(textureUniforms[i], 0);
    }
    currentProgram = 1;
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffers[vertexBuffer]);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kUv);
    glEnableVertexAttribArray(kColour);
    stats.drawCalls = 0;
    if (!layered) {
        for (const Run& run : runs) drawRun(run, 0);
        applyScissor(false);
        return;
    }
    const float step = 2.0f / static_cast<float>(runs.size() + 1);
    const auto depthOf = [step](size_t i) { return 1 - step * static_cast<float>(i + 1); };
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    for (size_t i = runs.size(); i-- > 0;) {
        if (runs[i].blend == Blend::Unblended || runs[i].blend == Blend::Replace)
            drawRun(runs[i], depthOf(i));
    }
    glDepthMask(GL_FALSE);
    for (size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].blend != Blend::Unblended && runs[i].blend != Blend::Replace)
            drawRun(runs[i], depthOf(i));
    }
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    applyScissor(false);
}

void GlRenderDevice::drawFrame(const std::vector<eng::Quad>& quads, const eng::FrameClip& clip) {
    State& s = *s_;
    if (!s.ready) return;
    s.buildFrame(quads, clip);
    s.vertexBuffer = (s.vertexBuffer + 1) % State::kVertexBuffers;
    glBindBuffer(GL_ARRAY_BUFFER, s.vertexBuffers[s.vertexBuffer]);
    const size_t bytes = s.vertices.size() * sizeof(GlVertex);
    // Grown with room to spare, so that a growing scene soon keeps one size.
    size_t& capacity = s.vertexBufferBytes[s.vertexBuffer];
    if (bytes > capacity) {
        capacity = std::max(bytes + bytes / 2, size_t{64} << 10);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), s.vertices.data());
    s.render();
    s.frameInBuffer = !s.callbacks.present;
    if (s.callbacks.present) s.callbacks.present();
}

std::optional<eng::Image> GlRenderDevice::readPixels() {
    State& s = *s_;
    if (!s.ready) return std::nullopt;
    // What was presented is gone: the last frame is drawn again (its vertices are
    // still in the buffer) and read before anything presents it. Where the
    // host presents by itself the frame is still there: one clear and one
    // draw a frame, read back as it is.
    if (!s.frameInBuffer) s.render();
    if (s.frameWidth <= 0 || s.frameHeight <= 0) return std::nullopt;
    eng::Image image;
    image.width = s.frameWidth;
    image.height = s.frameHeight;
    const size_t row = static_cast<size_t>(image.width) * 4;
    image.pixels.resize(row * image.height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    if (glGetError() != GL_NO_ERROR) return std::nullopt;
    // GL reads bottom row first.
    std::vector<uint8_t> swap(row);
    for (int top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = image.pixels.data() + row * top;
        uint8_t* b = image.pixels.data() + row * bottom;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    return image;
}

eng::Size GlRenderDevice::targetSize() const {
    return s_->callbacks.drawableSize ? s_->callbacks.drawableSize() : eng::Size{};
}

void GlRenderDevice::contextLost() {
    State& s = *s_;
    s.frameInBuffer = false;
    for (auto& [handle, p] : s.pictures) p.name = 0;
    for (Page& page : s.pages) page.name = 0;
    s.filters.clear();
    s.programs[0] = s.programs[1] = 0;
    std::fill_n(s.vertexBuffers, State::kVertexBuffers, 0);
    std::fill_n(s.vertexBufferBytes, State::kVertexBuffers, 0);
    s.indexBuffer = s.white = 0;
    s.boundTexture = 0;
    s.blendKnown = false;
    s.runs.clear();
    s.vertices.clear();
    s.ready = false;
}

bool GlRenderDevice::contextRestored() {
    State& s = *s_;
    if (s.ready) contextLost();
    if (!s.makeNames(nullptr)) return false;
    bool all = true;
    for (Page& page : s.pages) {
        if (!s.makePage(page)) all = false;
    }
    for (auto& [handle, p] : s.pictures) {
        // Without a copy the picture is gone, even where its page came back.
        p.lost = p.copy.empty() || !s.uploadPicture(p, p.copy.data());
        if (p.lost) all = false;
        if (!s.options.keepCopies) std::vector<uint8_t>().swap(p.copy);
    }
    return all;
}

bool GlRenderDevice::contextReady() const { return s_->ready; }

const GlFrameStats& GlRenderDevice::lastFrameStats() const { return s_->stats; }

size_t GlRenderDevice::textureCount() const { return s_->pictures.size(); }

size_t GlRenderDevice::atlasPageCount() const { return s_->pages.size(); }

}  // namespace gl

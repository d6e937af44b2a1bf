// The GLES2 device: textures by handle, their context's loss and return, and
// the frame built in gl_frame_build.cpp drawn run by run with a shared index
// buffer.
#include "gl_render_device.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <unordered_map>
#include <utility>

#include "gl_device_state.h"
#include "gl_instancing.h"

namespace gl {

namespace {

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

}  // namespace

// A quad's corners in quad order (top-left, bottom-left, top-right,
// bottom-right), drawn by the index buffer's first quad: each instance's four
// corners are shaded once, as a vertex quad's are.
constexpr uint8_t kCorners[8] = {0, 0, 0, 1, 1, 0, 1, 1};

bool GlRenderDevice::State::makeNames(std::string* error) {
    instancing = options.instancing && instancingAvailable();
    for (int i = 0; i < kPrograms; ++i) {
        const auto form = static_cast<Form>(i / kProgramCount);
        if (form != Form::Vertices && !instancing) continue;
        programs[i] = linkProgram(i % kProgramCount, form, error);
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
    glGenBuffers(kVertexBuffers, instanceBuffers);
    glGenBuffers(1, &indexBuffer);
    glGenBuffers(1, &cornerBuffer);
    if (!vertexBuffers[kVertexBuffers - 1] || !instanceBuffers[kVertexBuffers - 1] || !indexBuffer ||
        !cornerBuffer) {
        if (error) *error = "glGenBuffers failed";
        deleteNames();
        return false;
    }
    std::fill_n(vertexBufferBytes, kVertexBuffers, 0);
    std::fill_n(instanceBufferBytes, kVertexBuffers, 0);
    glBindBuffer(GL_ARRAY_BUFFER, cornerBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof kCorners, kCorners, GL_STATIC_DRAW);
    attributeForm = -1;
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
    for (GLuint& b : instanceBuffers) {
        if (b) glDeleteBuffers(1, &b);
        b = 0;
    }
    if (indexBuffer) glDeleteBuffers(1, &indexBuffer);
    if (cornerBuffer) glDeleteBuffers(1, &cornerBuffer);
    cornerBuffer = 0;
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

void GlRenderDevice::State::applyBlend(Blend b) {
    if (blendKnown && currentBlend == b) return;
    const auto unblended = [](Blend x) { return x == Blend::Unblended || x == Blend::Replace; };
    if (unblended(b)) {
        if (!blendKnown || !unblended(currentBlend)) glDisable(GL_BLEND);
    } else {
        if (!blendKnown || unblended(currentBlend)) glEnable(GL_BLEND);
        // The software renderer's equations, alpha channel included, for colour
        // that the shader has multiplied by alpha already (see gl_shader_program.cpp).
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
    if (run.quadCount == 0) return;
    applyScissor(run.clipped);
    bindTexture(run.texture);
    setFilter(run.texture, run.filter);
    applyBlend(run.blend);
    const int program = programFor(run.blend) + static_cast<int>(run.form) * kProgramCount;
    if (program != currentProgram) {
        glUseProgram(programs[program]);
        currentProgram = program;
    }
    glUniform1f(depthUniforms[program], depth);
    useForm(run.form);
    switch (run.form) {
        case Form::Corners:
            drawInstances(run);
            break;
        case Form::Turned:
            drawTurned(run);
            break;
        case Form::Vertices:
            drawVertices(run);
            break;
    }
}

void GlRenderDevice::State::drawVertices(const Run& run) {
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

void GlRenderDevice::State::drawInstances(const Run& run) {
    // WebGL 1 has no base instance: the attributes start at the run's first.
    const size_t offset = static_cast<size_t>(run.firstQuad) * sizeof(GlInstance);
    const auto at = [offset](size_t field) { return reinterpret_cast<const void*>(offset + field); };
    constexpr auto kStride = static_cast<GLsizei>(sizeof(GlInstance));
    glVertexAttribPointer(kTopLeft, 2, GL_FLOAT, GL_FALSE, kStride, at(offsetof(GlInstance, tl)));
    glVertexAttribPointer(kBottomLeft, 2, GL_FLOAT, GL_FALSE, kStride, at(offsetof(GlInstance, bl)));
    glVertexAttribPointer(kTopRight, 2, GL_FLOAT, GL_FALSE, kStride, at(offsetof(GlInstance, tr)));
    glVertexAttribPointer(kBottomRight, 2, GL_FLOAT, GL_FALSE, kStride, at(offsetof(GlInstance, br)));
    glVertexAttribPointer(kUvRect, 4, GL_FLOAT, GL_FALSE, kStride, at(offsetof(GlInstance, uLeft)));
    glVertexAttribPointer(kQuadColour, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride, at(offsetof(GlInstance, r)));
    drawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(run.quadCount));
    ++stats.drawCalls;
}

void GlRenderDevice::State::drawTurned(const Run& run) {
    // After the corner instances in the same buffer (sentInstances holds what it has).
    const size_t offset =
        sentInstances.size() * sizeof(GlInstance) + static_cast<size_t>(run.firstQuad) * sizeof(GlTurned);
    const auto at = [offset](size_t field) { return reinterpret_cast<const void*>(offset + field); };
    constexpr auto kStride = static_cast<GLsizei>(sizeof(GlTurned));
    glVertexAttribPointer(kParent, 4, GL_FLOAT, GL_FALSE, kStride, at(offsetof(GlTurned, parent)));
    glVertexAttribPointer(kMove, 4, GL_FLOAT, GL_FALSE, kStride, at(offsetof(GlTurned, move)));
    glVertexAttribPointer(kTurn, 3, GL_FLOAT, GL_FALSE, kStride, at(offsetof(GlTurned, turn)));
    glVertexAttribPointer(kTurnedRect, 4, GL_FLOAT, GL_FALSE, kStride, at(offsetof(GlTurned, rect)));
    glVertexAttribPointer(kTurnedUv, 4, GL_FLOAT, GL_FALSE, kStride, at(offsetof(GlTurned, uv)));
    glVertexAttribPointer(kTurnedColour, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride, at(offsetof(GlTurned, r)));
    drawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(run.quadCount));
    ++stats.drawCalls;
}

// Without vertex array objects (WebGL 1 has none) the forms share the
// attribute slots: the vertex form reads 0-2 as they come, the instanced forms
// read 0 per vertex and 1-6 per instance, each from its own buffer (the two
// kinds of instance share theirs).
void GlRenderDevice::State::useForm(Form given) {
    const int form = given == Form::Vertices ? 0 : 1;
    if (attributeForm == form) return;
    attributeForm = form;
    if (form == 1) {
        glBindBuffer(GL_ARRAY_BUFFER, cornerBuffer);
        glVertexAttribPointer(kCorner, 2, GL_UNSIGNED_BYTE, GL_FALSE, 2, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffers[vertexBuffer]);
        for (GLuint a = 1; a < kInstanceAttributes; ++a) {
            glEnableVertexAttribArray(a);
            vertexAttribDivisor(a, 1);
        }
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffers[vertexBuffer]);
    if (!this->instancing) return;
    for (GLuint a = 1; a < kInstanceAttributes; ++a) {
        vertexAttribDivisor(a, 0);
        if (a != kUv && a != kColour) glDisableVertexAttribArray(a);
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

    for (int i = 0; i < kPrograms; ++i) {
        if (!programs[i]) continue;
        glUseProgram(programs[i]);
        glUniform2f(scaleUniforms[i], 2.0f / static_cast<float>(frameWidth),
                    -2.0f / static_cast<float>(frameHeight));
        glUniform1i(textureUniforms[i], 0);
    }
    currentProgram = instancing ? kPrograms - 1 : kProgramCount - 1;
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kUv);
    glEnableVertexAttribArray(kColour);
    // The buffers this frame is in are bound anew.
    attributeForm = -1;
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
    s.upload();
    s.render();
    s.frameInBuffer = !s.callbacks.present;
    if (s.callbacks.present) s.callbacks.present();
}

namespace {

struct Part {
    const void* data;
    size_t bytes;
};

// Sends parts, laid one after the other, into a buffer grown with room to
// spare, so that a growing scene soon keeps one size.
void fill(GLuint buffer, size_t& capacity, std::initializer_list<Part> parts) {
    size_t bytes = 0;
    for (const Part& p : parts) bytes += p.bytes;
    if (!bytes) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (bytes > capacity) {
        capacity = std::max(bytes + bytes / 2, size_t{64} << 10);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    size_t at = 0;
    for (const Part& p : parts) {
        if (p.bytes)
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(p.bytes),
                            p.data);
        at += p.bytes;
    }
}

template <typename T>
bool sameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

}  // namespace

void GlRenderDevice::State::upload() {
    // The same frame again draws from the buffers that hold it already.
    if (sentKnown && sameBytes(vertices, sentVertices) && sameBytes(instances, sentInstances) &&
        sameBytes(turned, sentTurned))
        return;
    vertexBuffer = (vertexBuffer + 1) % kVertexBuffers;
    const size_t vertexBytes = vertices.size() * sizeof(GlVertex);
    const size_t cornerBytes = instances.size() * sizeof(GlInstance);
    const size_t turnedBytes = turned.size() * sizeof(GlTurned);
    fill(vertexBuffers[vertexBuffer], vertexBufferBytes[vertexBuffer], {{vertices.data(), vertexBytes}});
    fill(instanceBuffers[vertexBuffer], instanceBufferBytes[vertexBuffer],
         {{instances.data(), cornerBytes}, {turned.data(), turnedBytes}});
    stats.uploadedBytes = vertexBytes + cornerBytes + turnedBytes;
    // Kept as sent; the next frame builds into the other pair.
    vertices.swap(sentVertices);
    instances.swap(sentInstances);
    turned.swap(sentTurned);
    sentKnown = true;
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
    std::fill_n(s.programs, State::kPrograms, 0);
    std::fill_n(s.vertexBuffers, State::kVertexBuffers, 0);
    std::fill_n(s.vertexBufferBytes, State::kVertexBuffers, 0);
    std::fill_n(s.instanceBuffers, State::kVertexBuffers, 0);
    std::fill_n(s.instanceBufferBytes, State::kVertexBuffers, 0);
    s.indexBuffer = s.white = s.cornerBuffer = 0;
    s.attributeForm = -1;
    s.boundTexture = 0;
    s.blendKnown = false;
    s.runs.clear();
    s.vertices.clear();
    s.instances.clear();
    s.turned.clear();
    s.sentKnown = false;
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

bool GlRenderDevice::drawsInstances() const { return s_->instancing; }

bool GlRenderDevice::turnsQuads() const { return true; }

size_t GlRenderDevice::atlasPageCount() const { return s_->pages.size(); }

}  // namespace gl

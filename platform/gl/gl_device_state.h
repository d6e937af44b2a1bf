// The GLES2 device's state, shared by its sources: the pictures it holds, the
// GL names it made, and the frame last built (its vertices and runs).
#pragma once

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "gl_atlas.h"
#include "gl_picture_spans.h"
#include "gl_render_device.h"
#include "gl_shader_program.h"

namespace gl {

// 16-bit indices reach 65536 vertices: a longer run is drawn in pieces.
constexpr size_t kQuadsPerDraw = 16384;

// How a run of quads is blended. Replace is the engine's Opaque; Unblended is
// an alpha-blended quad whose pixels are known to be opaque.
enum class Blend : uint8_t { Alpha, Additive, Premultiplied, Replace, Unblended };

// Which of the two programs draws a blend (see gl_shader_program.h).
inline int programFor(Blend b) {
    return b == Blend::Premultiplied || b == Blend::Replace ? kStraightProgram : kTimesAlphaProgram;
}

inline Blend blendFor(eng::BlendMode mode) {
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
    uint32_t firstQuad, quadCount;  // in the instances of its form, or in the vertices (by four)
    bool clipped;                   // kept inside the frame's clip rectangle
    Form form;
};

struct GlRenderDevice::State {
    GlCallbacks callbacks;
    GlOptions options;
    bool ready = false;  // a context is current and the GL names below are valid
    // The programs by kTimesAlphaProgram / kStraightProgram, form after form
    // (vertices, corner instances, turned instances).
    static constexpr int kPrograms = kForms * kProgramCount;
    GLuint programs[kPrograms] = {}, indexBuffer = 0, white = 0;
    // Quads go as instances: the context can, and the options allow it.
    bool instancing = false;
    GLuint cornerBuffer = 0;  // the six corners of a quad's two triangles, for instances
    // Vertex buffers taken in turn, frame after frame: the GL may still be
    // drawing the last frame from its buffer, and writing into that one would
    // wait for it (and orphaning it would allocate anew every frame).
    static constexpr int kVertexBuffers = 3;
    GLuint vertexBuffers[kVertexBuffers] = {};
    size_t vertexBufferBytes[kVertexBuffers] = {};
    // The instances, corner ones then turned ones, in buffers taken in turn
    // with the vertex buffers.
    GLuint instanceBuffers[kVertexBuffers] = {};
    size_t instanceBufferBytes[kVertexBuffers] = {};
    int vertexBuffer = 0;  // the one the last frame is in
    GLint scaleUniforms[kPrograms] = {}, textureUniforms[kPrograms] = {}, depthUniforms[kPrograms] = {};
    int currentProgram = -1;
    // Which form the vertex attributes are set up for (-1 unknown).
    int attributeForm = -1;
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
    std::vector<GlInstance> instances;
    std::vector<GlTurned> turned;
    // What the buffers the last frame drew from hold, to send nothing when a
    // frame is the same again.
    std::vector<GlVertex> sentVertices;
    std::vector<GlInstance> sentInstances;
    std::vector<GlTurned> sentTurned;
    bool sentKnown = false;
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
    void appendInstance(const eng::Quad& q, const Picture* picture);
    void appendTurned(const eng::TurnedQuad& t, const Picture* picture);
    // A turned quad as four vertices, its corners worked out here.
    void appendTurnedVertices(const eng::TurnedQuad& t, const Picture* picture);
    // Adds one quad of the list, given by its corners.
    void addCornerQuad(const eng::Quad& q, const Picture* picture, GLuint texture);
    // Counts one more quad into the run of this texture, blend, filter and form.
    void runFor(GLuint texture, Blend blend, GLint filter, Form form = Form::Vertices);
    // Adds a quad's screen area (corners top-left, bottom-left, top-right) to the frame's figures.
    void countPixels(Blend blend, float x0, float y0, float x1, float y1, float x2, float y2);
    // Adds the last appended vertex quad's screen area to the frame's figures.
    void countPixels(Blend blend);
    void appendTiled(const eng::Quad& q, const Picture& p, GLuint texture, Blend blend, GLint filter);
    void appendPiece(const eng::Quad& q, const Picture& p, const Span& span);
    void render();
    // Draws a run at a depth, -1 (near) to 1 (far).
    void drawRun(const Run& run, float depth);
    void drawVertices(const Run& run);
    void drawInstances(const Run& run);
    void drawTurned(const Run& run);
    // Sets the attributes up for one form (divisors and arrays).
    void useForm(Form form);
    // Sends the frame's vertices and instances into the next buffers of their rings.
    void upload();
    void applyBlend(Blend b);
    void bindTexture(GLuint t);
    void applyScissor(bool on);
};

}  // namespace gl

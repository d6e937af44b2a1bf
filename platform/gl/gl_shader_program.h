// The device's shader programs and the vertices they read. Each takes a
// position in pixels (u_scale maps it to clip space), a texture coordinate and
// a straight vertex colour; two of them differ in how they blend (see the
// .cpp), and each comes in three forms: reading four vertices a quad, one
// instance a quad whose corners the vertex shader picks, or one instance a
// turned quad whose corners the vertex shader works out.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <string>

namespace gl {

enum Attribute : GLuint { kPosition = 0, kUv = 1, kColour = 2 };
// The instanced form: which corner (per vertex), then the quad's own (per instance).
enum InstanceAttribute : GLuint {
    kCorner = 0,
    kTopLeft = 1,
    kBottomLeft = 2,
    kTopRight = 3,
    kBottomRight = 4,
    kUvRect = 5,
    kQuadColour = 6,
};
constexpr GLuint kInstanceAttributes = 7;
// The turned form: which corner, then the quad's own, in the same slots.
enum TurnedAttribute : GLuint {
    kParent = 1,      // the parent's a, b, c, d
    kMove = 2,        // the parent's tx, ty, then the node's x, y
    kTurn = 3,        // degrees clockwise, scale x, scale y
    kTurnedRect = 4,  // x0, y0, x1, y1 about the anchor
    kTurnedUv = 5,    // u0, v0, u1, v1
    kTurnedColour = 6,
};

// How a program reads its quads: four vertices each, one instance of picked
// corners each, or one turned instance each (corners worked out in the shader).
enum class Form : uint8_t { Vertices, Corners, Turned };
constexpr int kForms = 3;

// One vertex as the shader reads it.
struct GlVertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
};
static_assert(sizeof(GlVertex) == 20);

// One quad of one colour whose texture coordinates form an upright rectangle
// (mirrored or not): its corners as the vertex path would have them, their
// texture coordinates (u of the left and right edges, v of the top and
// bottom) and the colour. The corners are picked, not computed, so both forms
// draw the same pixels.
struct GlInstance {
    float tl[2], bl[2], tr[2], br[2];
    float uLeft, vTop, uRight, vBottom;
    uint8_t r, g, b, a;
};
static_assert(sizeof(GlInstance) == 52);

// One turned quad (eng::TurnedQuad with its texture corners placed in the
// texture drawn from): the vertex shader turns, scales and places it.
struct GlTurned {
    float parent[4];  // a, b, c, d
    float move[4];    // parent tx, ty; node x, y
    float turn[3];    // degrees, scale x, scale y
    float rect[4];
    float uv[4];
    uint8_t r, g, b, a;
};
static_assert(sizeof(GlTurned) == 80);

// The programs by index: colour times alpha (alpha and additive blending), and
// straight colour (premultiplied and opaque drawing).
constexpr int kTimesAlphaProgram = 0, kStraightProgram = 1, kProgramCount = 2;

// Compiles and links one of the programs, in one of its forms, with the
// attributes at their fixed locations. 0, with *error set (when given), when
// the context refuses it.
GLuint linkProgram(int program, Form form, std::string* error);

}  // namespace gl

// The device's shader programs and the vertices they read. Each takes a
// position in pixels (u_scale maps it to clip space), a texture coordinate and
// a straight vertex colour; two of them differ in how they blend (see the
// .cpp), and each comes in two forms: reading four vertices a quad, or one
// instance a quad whose corners the vertex shader picks.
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

// The programs by index: colour times alpha (alpha and additive blending), and
// straight colour (premultiplied and opaque drawing).
constexpr int kTimesAlphaProgram = 0, kStraightProgram = 1, kProgramCount = 2;

// Compiles and links one of the programs, in its vertex or instanced form,
// with the attributes at their fixed locations. 0, with *error set (when
// given), when the context refuses it.
GLuint linkProgram(int program, bool instanced, std::string* error);

}  // namespace gl

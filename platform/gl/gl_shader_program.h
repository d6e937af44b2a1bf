// The device's two shader programs and the vertex they read. Both take a
// position in pixels (u_scale maps it to clip space), a texture coordinate and
// a straight vertex colour; they differ in how they blend (see the .cpp).
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <string>

namespace gl {

enum Attribute : GLuint { kPosition = 0, kUv = 1, kColour = 2 };

// One vertex as the shader reads it.
struct GlVertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
};
static_assert(sizeof(GlVertex) == 20);

// The programs by index: colour times alpha (alpha and additive blending), and
// straight colour (premultiplied and opaque drawing).
constexpr int kTimesAlphaProgram = 0, kStraightProgram = 1, kProgramCount = 2;

// Compiles and links one of the programs, with the attributes at their fixed
// locations. 0, with *error set (when given), when the context refuses it.
GLuint linkProgram(int program, std::string* error);

}  // namespace gl

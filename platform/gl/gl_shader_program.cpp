// The shader sources and their compiling and linking.
#include "gl_shader_program.h"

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

// Each vertex picks its corner, its texture coordinates and the colour from
// its quad; the clip-space position is computed as the vertex form computes it.
constexpr const char* kInstancedVertexShader = R"(
attribute vec2 a_corner;
attribute vec2 a_tl;
attribute vec2 a_bl;
attribute vec2 a_tr;
attribute vec2 a_br;
attribute vec4 a_uvRect;
attribute vec4 a_colour;
uniform vec2 u_scale;
uniform float u_depth;
varying vec2 v_uv;
varying vec4 v_colour;
void main() {
    bool right = a_corner.x > 0.5;
    bool bottom = a_corner.y > 0.5;
    vec2 position = bottom ? (right ? a_br : a_bl) : (right ? a_tr : a_tl);
    v_uv = vec2(right ? a_uvRect.z : a_uvRect.x, bottom ? a_uvRect.w : a_uvRect.y);
    v_colour = a_colour;
    gl_Position = vec4(position * u_scale + vec2(-1.0, 1.0), u_depth, 1.0);
}
)";

// A turned quad: the corner of its rectangle scaled, turned and moved to the
// node's place, then through the parent's transform, as the CPU would.
constexpr const char* kTurnedVertexShader = R"(
attribute vec2 a_corner;
attribute vec4 a_parent;
attribute vec4 a_move;
attribute vec3 a_turn;
attribute vec4 a_rect;
attribute vec4 a_uvRect;
attribute vec4 a_colour;
uniform vec2 u_scale;
uniform float u_depth;
varying vec2 v_uv;
varying vec4 v_colour;
void main() {
    bool right = a_corner.x > 0.5;
    bool bottom = a_corner.y > 0.5;
    vec2 p = vec2(right ? a_rect.z : a_rect.x, bottom ? a_rect.y : a_rect.w) * a_turn.yz;
    float turn = radians(a_turn.x);
    float c = cos(turn);
    float s = sin(turn);
    vec2 local = vec2(c * p.x + s * p.y, c * p.y - s * p.x) + a_move.zw;
    vec2 position = a_parent.xy * local.x + a_parent.zw * local.y + a_move.xy;
    v_uv = vec2(right ? a_uvRect.z : a_uvRect.x, bottom ? a_uvRect.w : a_uvRect.y);
    v_colour = a_colour;
    gl_Position = vec4(position * u_scale + vec2(-1.0, 1.0), u_depth, 1.0);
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

void bindAttributes(GLuint program, Form form) {
    if (form == Form::Vertices) {
        glBindAttribLocation(program, kPosition, "a_position");
        glBindAttribLocation(program, kUv, "a_uv");
        glBindAttribLocation(program, kColour, "a_colour");
        return;
    }
    if (form == Form::Turned) {
        glBindAttribLocation(program, kCorner, "a_corner");
        glBindAttribLocation(program, kParent, "a_parent");
        glBindAttribLocation(program, kMove, "a_move");
        glBindAttribLocation(program, kTurn, "a_turn");
        glBindAttribLocation(program, kTurnedRect, "a_rect");
        glBindAttribLocation(program, kTurnedUv, "a_uvRect");
        glBindAttribLocation(program, kTurnedColour, "a_colour");
        return;
    }
    glBindAttribLocation(program, kCorner, "a_corner");
    glBindAttribLocation(program, kTopLeft, "a_tl");
    glBindAttribLocation(program, kBottomLeft, "a_bl");
    glBindAttribLocation(program, kTopRight, "a_tr");
    glBindAttribLocation(program, kBottomRight, "a_br");
    glBindAttribLocation(program, kUvRect, "a_uvRect");
    glBindAttribLocation(program, kQuadColour, "a_colour");
}

const char* vertexShaderFor(Form form) {
    switch (form) {
        case Form::Corners:
            return kInstancedVertexShader;
        case Form::Turned:
            return kTurnedVertexShader;
        case Form::Vertices:
            break;
    }
    return kVertexShader;
}

GLuint linkSources(const char* fragmentMain, Form form, std::string* error) {
    const std::string fragment = std::string(kFragmentHead) + fragmentMain;
    const GLuint vs = compileShader(GL_VERTEX_SHADER, vertexShaderFor(form), error);
    const GLuint fs = vs ? compileShader(GL_FRAGMENT_SHADER, fragment.c_str(), error) : 0;
    if (!fs) {
        if (vs) glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    bindAttributes(program, form);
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

}  // namespace

GLuint linkProgram(int program, Form form, std::string* error) {
    return linkSources(program == kStraightProgram ? kStraight : kTimesAlpha, form, error);
}

}  // namespace gl

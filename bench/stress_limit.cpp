// The floor of the sprite stress scene in the window: the same quads, computed
// straight from the model each frame, from one atlas texture, in one draw
// call with the simplest shader there is (texture times colour), through the
// same GLES2 context and window as the engine's GL renderer. The quads reach
// the GL in each of the ways a GL programmer would try (one buffer rewritten,
// two buffers in turn, a buffer orphaned every frame, one instance a quad), and
// the summary sets the engine against the fastest of them: no renderer can
// draw the scene for less on this rasteriser.
// The CPU's share hides behind the GL's: once a frame's draw call is flushed
// to the rasteriser's threads, the next frame's quads are computed while they
// draw it, and only then is the frame presented (which waits for them).
#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_support.h"
#include "bench_window.h"
#include "stress_model.h"

namespace {

constexpr double kFrame = 1.0 / 60;

constexpr const char* kVertex = R"(
attribute vec2 position;
attribute vec2 uv;
attribute vec4 colour;
uniform vec2 scale;
varying vec2 vUv;
varying vec4 vColour;
void main() {
    gl_Position = vec4(position * scale + vec2(-1.0, 1.0), 0.0, 1.0);
    vUv = uv;
    vColour = colour;
}
)";
// One instance a quad: its corners picked by the corner attribute.
constexpr const char* kInstancedVertex = R"(
attribute vec2 corner;
attribute vec2 centre;
attribute vec2 across;
attribute vec4 uvRect;
attribute vec4 colour;
uniform vec2 scale;
varying vec2 vUv;
varying vec4 vColour;
void main() {
    vec2 side = corner * 2.0 - 1.0;
    vec2 position = centre + across * side.x + vec2(-across.y, across.x) * side.y;
    gl_Position = vec4(position * scale + vec2(-1.0, 1.0), 0.0, 1.0);
    vUv = mix(uvRect.xy, uvRect.zw, corner);
    vColour = colour;
}
)";
constexpr const char* kFragment = R"(
precision mediump float;
uniform sampler2D picture;
varying vec2 vUv;
varying vec4 vColour;
void main() { gl_FragColor = texture2D(picture, vUv) * vColour; }
)";

// Packed to 20 bytes: position at offset 0, uv at 8, colour at 16. The attribute pointers below
// use these offsets and this size as the stride, so a change of field type or order has to be
// matched there.
struct LimitVertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
};

struct LimitInstance {
    float cx, cy, ax, ay;  // the centre, and half the top edge turned
    float u0, v0, u1, v1;
    uint8_t r, g, b, a;
};

// How the quads reach the GL each frame.
enum class Upload { Rewritten, TwoInTurn, Orphaned, Instanced };

extern "C" {
GL_APICALL void GL_APIENTRY glVertexAttribDivisor(GLuint index, GLuint divisor);
GL_APICALL void GL_APIENTRY glDrawArraysInstanced(GLenum mode, GLint first, GLsizei count, GLsizei instances);
}

// Doesn't read the compile status: a shader that failed to compile makes the program fail to link,
// and the caller checks that.
GLuint compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// The four pictures side by side on one texture, premultiplied (the blend is
// ONE, ONE_MINUS_SRC_ALPHA, as the engine's).
GLuint atlasTexture(float (*uvs)[4], float* halves) {
    // Nothing checks the bounds here: the pictures laid side by side, with 2 texels between
    // neighbours, have to fit in 128 x 32.
    constexpr int kWidth = 128, kHeight = 32;
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth * kHeight * 4));
    int left = 0;
    for (int k = 0; k < bench::StressModel::kPictures; ++k) {
        const eng::Image image = bench::StressModel::picture(k);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const uint8_t* from = &image.pixels[static_cast<size_t>((y * image.width + x) * 4)];
                uint8_t* to = &pixels[static_cast<size_t>((y * kWidth + left + x) * 4)];
                // Premultiplies with rounding to nearest: colour 200 at alpha 128 gives (25600 +
                // 127) / 255 = 100.
                for (int c = 0; c < 3; ++c) to[c] = static_cast<uint8_t>((from[c] * from[3] + 127) / 255);
                to[3] = from[3];
            }
        }
        // Each row of uvs is left, top, right, bottom as fractions of the atlas. A picture 32 wide
        // placed at 34 would span u from 34/128 to 66/128.
        uvs[k][0] = static_cast<float>(left) / kWidth;
        uvs[k][1] = 0;
        uvs[k][2] = static_cast<float>(left + image.width) / kWidth;
        uvs[k][3] = static_cast<float>(image.height) / kHeight;
        halves[k] = static_cast<float>(image.width) / 2;
        // The 2 texel gap stays transparent, since the pixels start at zero, and keeps linear
        // filtering at a picture's edge from mixing in its neighbour.
        left += image.width + 2;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return texture;
}

GLuint linkLimitProgram(bool instanced) {
    const GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, instanced ? kInstancedVertex : kVertex));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, kFragment));
    const char* names[] = {"position", "uv", "colour"};
    const char* instanceNames[] = {"corner", "centre", "across", "uvRect", "colour"};
    if (instanced) {
        for (GLuint a = 0; a < 5; ++a) glBindAttribLocation(program, a, instanceNames[a]);
    } else {
        for (GLuint a = 0; a < 3; ++a) glBindAttribLocation(program, a, names[a]);
    }
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// The model's quads for one frame, four (or six) corners each.
struct Corners {
    const bench::StressModel& model;
    const float (*uvs)[4];
    const float* halves;
    size_t corners;
    bool indexed;
    void fill(std::vector<LimitVertex>& vertices, float t) const {
        LimitVertex* v = vertices.data();
        for (int i = 0; i < model.count(); ++i, v += corners) {
            const int k = model.pictureOf(i);
            const bench::StressPose p = model.at(i, t);
            const float turn = p.rotation * 3.14159265f / 180, c = std::cos(turn) * halves[k],
                        s = std::sin(turn) * halves[k];
            const float cx = p.x, cy = bench::StressModel::kHeight - p.y;
            const float a = p.alpha / 255.0f;
            const uint8_t w = static_cast<uint8_t>(255 * a + 0.5f);
            const float* uv = uvs[k];
            const LimitVertex tl{cx - c + s, cy - s - c, uv[0], uv[1], w, w, w, p.alpha};
            const LimitVertex bl{cx - c - s, cy - s + c, uv[0], uv[3], w, w, w, p.alpha};
            const LimitVertex tr{cx + c + s, cy + s - c, uv[2], uv[1], w, w, w, p.alpha};
            const LimitVertex br{cx + c - s, cy + s + c, uv[2], uv[3], w, w, w, p.alpha};
            if (indexed)
                v[0] = tl, v[1] = bl, v[2] = tr, v[3] = br;
            else
                v[0] = tl, v[1] = bl, v[2] = tr, v[3] = tr, v[4] = bl, v[5] = br;
        }
    }
    void fill(std::vector<LimitInstance>& instances, float t) const {
        for (int i = 0; i < model.count(); ++i) {
            const int k = model.pictureOf(i);
            const bench::StressPose p = model.at(i, t);
            const float turn = p.rotation * 3.14159265f / 180;
            const float a = p.alpha / 255.0f;
            const uint8_t w = static_cast<uint8_t>(255 * a + 0.5f);
            const float* uv = uvs[k];
            instances[static_cast<size_t>(i)] = {p.x,
                                                 bench::StressModel::kHeight - p.y,
                                                 std::cos(turn) * halves[k],
                                                 std::sin(turn) * halves[k],
                                                 uv[0],
                                                 uv[1],
                                                 uv[2],
                                                 uv[3],
                                                 w,
                                                 w,
                                                 w,
                                                 p.alpha};
        }
    }
};

void pointVertices() {
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(LimitVertex), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(LimitVertex),
                          reinterpret_cast<const void*>(offsetof(LimitVertex, u)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(LimitVertex),
                          reinterpret_cast<const void*>(offsetof(LimitVertex, r)));
}

void pointInstances() {
    const auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
    constexpr auto kStride = static_cast<GLsizei>(sizeof(LimitInstance));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kStride, at(offsetof(LimitInstance, cx)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kStride, at(offsetof(LimitInstance, ax)));
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, kStride, at(offsetof(LimitInstance, u0)));
    glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride, at(offsetof(LimitInstance, r)));
}

// Sends one frame's data into `buffer` the way `upload` says.
void send(Upload upload, GLuint buffer, const void* data, size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (upload == Upload::Orphaned) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    }
}

bool hasInstancing() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0;
    return version && std::sscanf(version, "OpenGL ES %d", &major) == 1 && major >= 3;
}

void BM_StressGlLimit(benchmark::State& state, Upload upload) {
    const auto count = static_cast<int>(state.range(0));
    bench::BenchWindow window(state, bench::WindowPath::Gl);
    if (!window.device() || !window.sdlWindow()) return;
    const bool instanced = upload == Upload::Instanced;
    if (instanced && !hasInstancing()) {
        state.SkipWithError("no instancing on this context");
        return;
    }
    const GLuint program = linkLimitProgram(instanced);
    if (!program) {
        state.SkipWithError("the limit's shaders do not link");
        return;
    }
    glUseProgram(program);
    glUniform2f(glGetUniformLocation(program, "scale"), 2.0f / 768, -2.0f / 1024);
    glUniform1i(glGetUniformLocation(program, "picture"), 0);
    float uvs[bench::StressModel::kPictures][4], halves[bench::StressModel::kPictures];
    const GLuint texture = atlasTexture(uvs, halves);
    const bench::StressModel model(count);
    // Four corners a quad and 32-bit indices where the context has them (as
    // the engine's renderer draws), six corners a quad where it has not.
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const bool indexed = !instanced && extensions && std::strstr(extensions, "GL_OES_element_index_uint");
    const Corners quads{model, uvs, halves, indexed ? 4u : 6u, indexed};
    std::vector<LimitVertex> vertices(instanced ? 0 : static_cast<size_t>(count) * quads.corners);
    std::vector<LimitInstance> instances(instanced ? static_cast<size_t>(count) : 0);
    GLuint indexBuffer = 0, cornerBuffer = 0;
    if (indexed) {
        std::vector<uint32_t> indices;
        indices.reserve(static_cast<size_t>(count) * 6);
        for (uint32_t q = 0; q < static_cast<uint32_t>(count); ++q) {
            for (uint32_t i : {0u, 1u, 2u, 2u, 1u, 3u}) indices.push_back(q * 4 + i);
        }
        glGenBuffers(1, &indexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(),
                     GL_STATIC_DRAW);
    }
    const size_t bytes =
        instanced ? instances.size() * sizeof(LimitInstance) : vertices.size() * sizeof(LimitVertex);
    GLuint buffers[2] = {};
    glGenBuffers(2, buffers);
    for (GLuint b : buffers) {
        glBindBuffer(GL_ARRAY_BUFFER, b);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_DYNAMIC_DRAW);
    }
    if (instanced) {
        // One strip of four corners: each instance's corners are shaded once.
        const uint8_t corners[8] = {0, 0, 0, 1, 1, 0, 1, 1};
        glGenBuffers(1, &cornerBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, cornerBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glVertexAttribPointer(0, 2, GL_UNSIGNED_BYTE, GL_FALSE, 2, nullptr);
        for (GLuint a = 0; a < 5; ++a) glEnableVertexAttribArray(a);
        for (GLuint a = 1; a < 5; ++a) glVertexAttribDivisor(a, 1);
    } else {
        for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, 768, 1024);
    glClearColor(0, 0, 0, 1);
    int64_t frame = 0;
    // Frame f shows the model at f / 60 s; each frame's quads are ready before it starts.
    const auto timeOf = [](int64_t f) { return static_cast<float>(static_cast<double>(f) * kFrame); };
    const auto fillFrame = [&](int64_t f) {
        if (instanced)
            quads.fill(instances, timeOf(f));
        else
            quads.fill(vertices, timeOf(f));
    };
    fillFrame(1);
    double fillMs = 0;  // computing the quads, in the rasteriser's shadow
    const double cpuStart = bench::processCpuMs();
    bench::FrameTimes times;
    for (auto _ : state) {
        times.lap();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        ++frame;
        const GLuint buffer = buffers[upload == Upload::TwoInTurn || instanced ? frame % 2 : 0];
        glClear(GL_COLOR_BUFFER_BIT);
        if (instanced) {
            send(Upload::TwoInTurn, buffer, instances.data(), bytes);
            pointInstances();
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
        } else {
            send(upload, buffer, vertices.data(), bytes);
            pointVertices();
            if (indexed)
                glDrawElements(GL_TRIANGLES, count * 6, GL_UNSIGNED_INT, nullptr);
            else
                glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
        }
        // The GL has its copy of the quads: the next frame's go into the same memory.
        glFlush();
        const double fillStart = bench::nowMs();
        fillFrame(frame + 1);
        fillMs += bench::nowMs() - fillStart;
        SDL_GL_SwapWindow(window.sdlWindow());
    }
    times.lap();
    state.counters["process_cpu_ms"] =
        (bench::processCpuMs() - cpuStart) / static_cast<double>(state.iterations());
    state.counters["median_frame_ms"] = times.median();
    state.counters["draw_calls"] = 1;
    state.counters["fill_ms"] = fillMs / static_cast<double>(state.iterations());
    if (instanced) {
        for (GLuint a = 1; a < 5; ++a) glVertexAttribDivisor(a, 0);
        for (GLuint a = 3; a < 5; ++a) glDisableVertexAttribArray(a);
    }
    glDeleteBuffers(2, buffers);
    if (indexBuffer) glDeleteBuffers(1, &indexBuffer);
    if (cornerBuffer) glDeleteBuffers(1, &cornerBuffer);
    glDeleteTextures(1, &texture);
    glDeleteProgram(program);
}
#define LIMIT(way, upload)                           \
    BENCHMARK_CAPTURE(BM_StressGlLimit, way, upload) \
        ->Arg(10000)                                 \
        ->Arg(50000)                                 \
        ->Unit(benchmark::kMillisecond)              \
        ->UseRealTime()                              \
        ->MinTime(3)
LIMIT(rewritten, Upload::Rewritten);
LIMIT(two_in_turn, Upload::TwoInTurn);
LIMIT(orphaned, Upload::Orphaned);
LIMIT(instanced, Upload::Instanced);

}  // namespace

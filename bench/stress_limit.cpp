// The floor of the sprite stress scene in the window: the same quads, computed
// straight from the model each frame, from one atlas texture, in one draw
// call with the simplest shader there is (texture times colour), through the
// same GLES2 context and window as the engine's GL renderer. No renderer can
// draw the scene for less on this rasteriser; the summary sets the engine
// against it.
#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bench_window.h"
#include "stress_model.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// Maps window pixels, origin top left and y down, to clip space. With the scale of 2/768 and
// -2/1024 set below, pixel (0, 0) lands on (-1, 1) and pixel (384, 512) on (0, 0).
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

void BM_StressGlLimit(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    bench::BenchWindow window(state, bench::WindowPath::Gl);
    if (!window.device() || !window.sdlWindow()) return;
    const GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, kVertex));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, kFragment));
    // Attribute locations take effect only at the next link, so they are bound before it. The
    // numbers are the ones the attribute pointers use.
    glBindAttribLocation(program, 0, "position");
    glBindAttribLocation(program, 1, "uv");
    glBindAttribLocation(program, 2, "colour");
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        state.SkipWithError("the limit's shaders do not link");
        return;
    }
    glUseProgram(program);
    // Uniforms go to the program in use, so this has to follow glUseProgram.
    glUniform2f(glGetUniformLocation(program, "scale"), 2.0f / 768, -2.0f / 1024);
    glUniform1i(glGetUniformLocation(program, "picture"), 0);
    float uvs[bench::StressModel::kPictures][4], halves[bench::StressModel::kPictures];
    const GLuint texture = atlasTexture(uvs, halves);
    const bench::StressModel model(count);
    // Four corners a quad and 32-bit indices where the context has them (as
    // the engine's renderer draws), six corners a quad where it has not.
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // GLES2 itself promises only 16-bit indices, which reach 65,536 vertices or 16,384 quads;
    // 50,000 quads need 200,000 vertices. A null extension string also takes the path without
    // indices.
    const bool indexed = extensions && std::strstr(extensions, "GL_OES_element_index_uint");
    const size_t corners = indexed ? 4 : 6;
    std::vector<LimitVertex> vertices(static_cast<size_t>(count) * corners);
    GLuint indexBuffer = 0;
    if (indexed) {
        std::vector<uint32_t> indices;
        indices.reserve(static_cast<size_t>(count) * 6);
        for (uint32_t q = 0; q < static_cast<uint32_t>(count); ++q) {
            // Corners are stored top left, bottom left, top right, bottom right. Quad 2 gets 8, 9,
            // 10 and 10, 9, 11: two triangles sharing the diagonal.
            for (uint32_t i : {0u, 1u, 2u, 2u, 1u, 3u}) indices.push_back(q * 4 + i);
        }
        glGenBuffers(1, &indexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(),
                     GL_STATIC_DRAW);
    }
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Only reserves the storage; each frame overwrites all of it with glBufferSubData.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(LimitVertex)), nullptr,
                 GL_DYNAMIC_DRAW);
    // With an array buffer bound, the last argument is a byte offset into it, so null means the
    // start of the vertex.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(LimitVertex), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(LimitVertex),
                          reinterpret_cast<const void*>(offsetof(LimitVertex, u)));
    // GL_TRUE scales the bytes to 0..1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(LimitVertex),
                          reinterpret_cast<const void*>(offsetof(LimitVertex, r)));
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, 768, 1024);
    glClearColor(0, 0, 0, 1);
    int64_t frame = 0;
    // Read after the setup, so shaders, atlas and index buffer stay out of the CPU time per frame.
    const double cpuStart = bench::processCpuMs();
    bench::FrameTimes times;
    for (auto _ : state) {
        times.lap();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        ++frame;
        // Time comes from the frame count, not a clock: frame 60 is one second in, however long
        // the frames took, so a given frame number has the same poses in every run.
        const auto t = static_cast<float>(static_cast<double>(frame) * kFrame);
        LimitVertex* v = vertices.data();
        for (int i = 0; i < count; ++i, v += corners) {
            const int k = model.pictureOf(i);
            const bench::StressPose p = model.at(i, t);
            // c and s are the cosine and sine already scaled by half the picture's width, which
            // serves for both axes, so pictures are drawn square. At 0 degrees the top left corner
            // is (cx - half, cy - half); at 90 it moves to (cx + half, cy - half), a clockwise
            // turn on screen.
            const float turn = p.rotation * 3.14159265f / 180, c = std::cos(turn) * halves[k],
                        s = std::sin(turn) * halves[k];
            // The model's y grows upwards and the window's downwards, hence the flip.
            const float cx = p.x, cy = bench::StressModel::kHeight - p.y;
            const float a = p.alpha / 255.0f;
            // The vertex colour is premultiplied like the atlas, so their product is too. White at
            // alpha 128 becomes 128.5, cut to 128.
            const auto tint = [a](int channel) { return static_cast<uint8_t>(channel * a + 0.5f); };
            const uint8_t w = tint(255);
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
        glClear(GL_COLOR_BUFFER_BIT);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(LimitVertex)),
                        vertices.data());
        if (indexed)
            glDrawElements(GL_TRIANGLES, count * 6, GL_UNSIGNED_INT, nullptr);
        else
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
        SDL_GL_SwapWindow(window.sdlWindow());
    }
    // Closes the last frame, as the lap at the top of the loop does for the ones before it.
    times.lap();
    state.counters["process_cpu_ms"] =
        (bench::processCpuMs() - cpuStart) / static_cast<double>(state.iterations());
    state.counters["median_frame_ms"] = times.median();
    state.counters["draw_calls"] = 1;
    // The GL objects go while the context still exists: window, declared first, is destroyed on
    // return.
    glDeleteBuffers(1, &buffer);
    if (indexBuffer) glDeleteBuffers(1, &indexBuffer);
    glDeleteTextures(1, &texture);
    glDeleteProgram(program);
}
// Real time decides the iteration count, because waiting in the buffer swap costs this thread
// little CPU time.
BENCHMARK(BM_StressGlLimit)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace

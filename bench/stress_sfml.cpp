// The sprite stress scene written with SFML, twice, as that library's users
// write it: one sf::Sprite per object drawn one by one (the plain way), and one
// sf::VertexArray of quads per picture, filled each frame and drawn in one call
// (the way SFML's tutorials advise for many sprites).
#include <benchmark/benchmark.h>

#include <SFML/Graphics.hpp>
#include <cmath>
#include <cstdlib>

#include "bench_window.h"
#include "stress_model.h"

namespace {

// Opens a 768 x 1024 window, loads the model's pictures as textures, and times the same moving
// scene through two ways of drawing. Each benchmark checks the display before it builds this
// struct, because building it opens the window. Each iteration then drains events, steps a frame
// counter, asks the model for the poses at that time, draws and displays. Time comes from the
// counter and not from a clock, so frame n shows the same poses however fast the machine is.
struct SfmlStress {
    sf::RenderWindow window;
    bench::StressModel model;
    sf::Texture textures[bench::StressModel::kPictures];

    explicit SfmlStress(int count)
        : window(sf::VideoMode(768, 1024), "stress", sf::Style::Titlebar), model(count) {
        // With vertical sync on, display() could wait for the screen's refresh and hide the cost
        // of drawing.
        window.setVerticalSyncEnabled(false);
        for (int k = 0; k < bench::StressModel::kPictures; ++k) {
            const eng::Image image = bench::StressModel::picture(k);
            sf::Image pixels;
            // create() copies the pixels, four RGBA bytes each, so the local picture may go when
            // this turn of the loop ends.
            pixels.create(static_cast<unsigned>(image.width), static_cast<unsigned>(image.height),
                          image.pixels.data());
            textures[k].loadFromImage(pixels);
            textures[k].setSmooth(true);
        }
    }
    void pollEvents() {
        sf::Event e;
        while (window.pollEvent(e)) {
        }
    }
};

// SFML aborts the process when the X server turns its connection away (a busy
// server's backlog is full now and then): the display is tried first, a few
// times, and the benchmark skipped with the reason if it stays away.
bool hasDisplay(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        // SkipWithError only marks the run and does not leave the function, so callers must return
        // on false before they open a window.
        state.SkipWithError("needs a display (scripts/bench starts Xvfb)");
        return false;
    }
    if (bench::xDisplayAnswers()) return true;
    state.SkipWithError("the X display refused 10 connections");
    return false;
}

void BM_StressSfml(benchmark::State& state) {
    if (!hasDisplay(state)) return;
    SfmlStress stress(static_cast<int>(state.range(0)));
    const bench::StressModel& model = stress.model;
    // Sprites keep a pointer to their texture, so the textures in stress must outlive this vector;
    // being declared first, stress is destroyed last.
    std::vector<sf::Sprite> sprites;
    for (int i = 0; i < model.count(); ++i) {
        sf::Sprite& s = sprites.emplace_back(stress.textures[model.pictureOf(i)]);
        const sf::Vector2u size = s.getTexture()->getSize();
        // With the origin in the middle, position and rotation apply to the centre: a 20-pixel
        // picture gets (10, 10).
        s.setOrigin(static_cast<float>(size.x) / 2, static_cast<float>(size.y) / 2);
    }
    int64_t frame = 0;
    const double cpuStart = bench::processCpuMs();
    bench::FrameTimes times;
    for (auto _ : state) {
        times.lap();
        stress.pollEvents();
        // Counted before use, so the first frame is drawn at 1/60 s and the 60th at 1 s.
        ++frame;
        const auto t = static_cast<float>(static_cast<double>(frame) / 60);
        stress.window.clear(sf::Color::Black);
        for (int i = 0; i < model.count(); ++i) {
            const bench::StressPose p = model.at(i, t);
            sf::Sprite& s = sprites[static_cast<size_t>(i)];
            // The model's y points up and SFML's down: 1000 becomes 24.
            s.setPosition(p.x, bench::StressModel::kHeight - p.y);
            s.setRotation(p.rotation);
            // White keeps the texture's own colours, so only the alpha changes.
            s.setColor(sf::Color(255, 255, 255, p.alpha));
            stress.window.draw(s);
        }
        stress.window.display();
    }
    // Closes the last frame, which no further turn of the loop would do.
    times.lap();
    state.counters["process_cpu_ms"] =
        (bench::processCpuMs() - cpuStart) / static_cast<double>(state.iterations());
    state.counters["median_frame_ms"] = times.median();
}
BENCHMARK(BM_StressSfml)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_StressSfmlBatched(benchmark::State& state) {
    if (!hasDisplay(state)) return;
    SfmlStress stress(static_cast<int>(state.range(0)));
    const bench::StressModel& model = stress.model;
    // 10,000 sprites give 2,500 per picture. The count must divide by the number of pictures, or
    // the remainder would be missing from the batches.
    const int perPicture = model.count() / bench::StressModel::kPictures;
    sf::VertexArray batches[bench::StressModel::kPictures];
    // Two triangles take six vertices per sprite, 15,000 per batch for 10,000 sprites. The arrays
    // are sized once and overwritten each frame.
    for (sf::VertexArray& b : batches)
        b = sf::VertexArray(sf::Triangles, static_cast<size_t>(perPicture) * 6);
    int64_t frame = 0;
    const double cpuStart = bench::processCpuMs();
    bench::FrameTimes times;
    for (auto _ : state) {
        times.lap();
        stress.pollEvents();
        ++frame;
        const auto t = static_cast<float>(static_cast<double>(frame) / 60);
        stress.window.clear(sf::Color::Black);
        for (int k = 0; k < bench::StressModel::kPictures; ++k) {
            const float side = static_cast<float>(stress.textures[k].getSize().x), half = side / 2;
            sf::VertexArray& batch = batches[k];
            for (int q = 0; q < perPicture; ++q) {
                // Sprites of one picture are consecutive in the model: k = 2, q = 5 is sprite
                // 5005, whose pictureOf is also 2.
                const bench::StressPose p = model.at(k * perPicture + q, t);
                const float turn = p.rotation * 3.14159265f / 180, c = std::cos(turn), s = std::sin(turn);
                const sf::Vector2f centre(p.x, bench::StressModel::kHeight - p.y);
                // Turns an offset around the centre. With y down, a positive angle is clockwise:
                // at 90 degrees (half, 0) becomes (0, half), below the centre.
                const auto corner = [&](float dx, float dy) {
                    return centre + sf::Vector2f(dx * c - dy * s, dx * s + dy * c);
                };
                const sf::Color colour(255, 255, 255, p.alpha);
                // Texture coordinates are in pixels, not 0 to 1, hence side.
                const sf::Vertex tl(corner(-half, -half), colour, {0, 0});
                const sf::Vertex tr(corner(half, -half), colour, {side, 0});
                const sf::Vertex bl(corner(-half, half), colour, {0, side});
                const sf::Vertex br(corner(half, half), colour, {side, side});
                sf::Vertex* v = &batch[static_cast<size_t>(q) * 6];
                // Both triangles share the diagonal from top left to bottom right, so together
                // they cover the quad once.
                v[0] = tl, v[1] = bl, v[2] = br, v[3] = tl, v[4] = br, v[5] = tr;
            }
            stress.window.draw(batch, &stress.textures[k]);
        }
        stress.window.display();
    }
    times.lap();
    state.counters["process_cpu_ms"] =
        (bench::processCpuMs() - cpuStart) / static_cast<double>(state.iterations());
    state.counters["median_frame_ms"] = times.median();
}
BENCHMARK(BM_StressSfmlBatched)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

}  // namespace

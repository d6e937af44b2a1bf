// The sprite stress scene written with SFML, as that library is meant to be
// used: one sf::Sprite per object, moved, turned and tinted, drawn one by one.
#include <benchmark/benchmark.h>

#include <SFML/Graphics.hpp>
#include <cstdlib>

#include "stress_model.h"

namespace {

void BM_StressSfml(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display (scripts/bench starts Xvfb)");
        return;
    }
    sf::RenderWindow window(sf::VideoMode(768, 1024), "stress", sf::Style::Titlebar);
    window.setVerticalSyncEnabled(false);
    const bench::StressModel model;
    sf::Texture textures[bench::StressModel::kPictures];
    for (int k = 0; k < bench::StressModel::kPictures; ++k) {
        const eng::Image image = bench::StressModel::picture(k);
        sf::Image pixels;
        pixels.create(static_cast<unsigned>(image.width), static_cast<unsigned>(image.height),
                      image.pixels.data());
        textures[k].loadFromImage(pixels);
        textures[k].setSmooth(true);
    }
    std::vector<sf::Sprite> sprites;
    for (int i = 0; i < bench::StressModel::kCount; ++i) {
        sf::Sprite& s = sprites.emplace_back(textures[bench::StressModel::pictureOf(i)]);
        const sf::Vector2u size = s.getTexture()->getSize();
        s.setOrigin(static_cast<float>(size.x) / 2, static_cast<float>(size.y) / 2);
    }
    int64_t frame = 0;
    for (auto _ : state) {
        sf::Event e;
        while (window.pollEvent(e)) {
        }
        ++frame;
        const auto t = static_cast<float>(static_cast<double>(frame) / 60);
        window.clear(sf::Color::Black);
        for (int i = 0; i < bench::StressModel::kCount; ++i) {
            const bench::StressPose p = model.at(i, t);
            sf::Sprite& s = sprites[static_cast<size_t>(i)];
            s.setPosition(p.x, bench::StressModel::kHeight - p.y);
            s.setRotation(p.rotation);
            s.setColor(sf::Color(255, 255, 255, p.alpha));
            window.draw(s);
        }
        window.display();
    }
}
BENCHMARK(BM_StressSfml)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace

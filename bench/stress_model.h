// The sprite stress scene shared by the engine, the raw SDL2 loop and the SFML
// peer: 10,000 (or 50,000) small sprites from four pictures, each moving, turning and
// fading as a function of the time alone, so that every version draws the
// same quads frame by frame.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/engine/devices/media.h"

namespace bench {

struct StressPose {
    float x, y;      // design units, y up
    float rotation;  // degrees, clockwise
    uint8_t alpha;
};

class StressModel {
public:
    static constexpr int kCount = 10000, kPictures = 4;
    static constexpr float kWidth = 768, kHeight = 1024;

    explicit StressModel(int count = kCount) : count_(count) {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> unit(0, 1);
        for (int i = 0; i < count; ++i) {
            sprites_.push_back({unit(random) * kWidth, unit(random) * kHeight, (unit(random) - 0.5f) * 200,
                                (unit(random) - 0.5f) * 200, (unit(random) - 0.5f) * 360,
                                unit(random) * 6.28f});
        }
    }

    int count() const { return count_; }
    // Sprites of one picture are drawn together, as a scene adds them.
    int pictureOf(int i) const { return std::min(kPictures - 1, i / std::max(1, count_ / kPictures)); }

    StressPose at(int i, float t) const {
        const Sprite& s = sprites_[static_cast<size_t>(i)];
        return {wrap(s.x + s.vx * t, kWidth), wrap(s.y + s.vy * t, kHeight), s.spin * t,
                static_cast<uint8_t>(std::lround(130 + 125 * std::sin(s.phase + 2 * t)))};
    }

    // Small pictures 16 to 28 pixels wide: a soft dot, a framed square, a
    // diamond and a ring.
    static eng::Image picture(int k) {
        const int side = 16 + 4 * k;
        eng::Image image{side, side, std::vector<uint8_t>(static_cast<size_t>(side * side * 4))};
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const float dx = (x + 0.5f) / side * 2 - 1, dy = (y + 0.5f) / side * 2 - 1;
                const float r = std::sqrt(dx * dx + dy * dy);
                float a = 0;
                if (k == 0) a = std::max(0.0f, 1 - r);
                if (k == 1) a = std::max(std::abs(dx), std::abs(dy)) > 0.8f ? 1.0f : 0.6f;
                if (k == 2) a = std::abs(dx) + std::abs(dy) < 1 ? 1.0f : 0.0f;
                if (k == 3) a = std::abs(r - 0.7f) < 0.25f ? 1.0f : 0.0f;
                uint8_t* px = &image.pixels[static_cast<size_t>((y * side + x) * 4)];
                px[0] = static_cast<uint8_t>(120 + 40 * k);
                px[1] = static_cast<uint8_t>(255 - 50 * k);
                px[2] = static_cast<uint8_t>(90 + 50 * k);
                px[3] = static_cast<uint8_t>(std::lround(a * 255));
            }
        }
        return image;
    }

private:
    struct Sprite {
        float x, y, vx, vy, spin, phase;
    };
    static float wrap(float v, float range) { return v - range * std::floor(v / range); }
    int count_;
    std::vector<Sprite> sprites_;
};

}  // namespace bench

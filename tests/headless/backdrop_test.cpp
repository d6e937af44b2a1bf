// Screens of other shapes than the design's under the backdrop style, as the
// window and the browser draw them: the bars carry on the scene's background,
// never black, and show nothing of the game even at moments when sprites lie
// outside the design area; the design area itself draws exactly as in a
// plain shot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine_context.h"
#include "tests/support/headless_harness.h"

namespace {

using Step = std::function<void(headless::Runner&)>;

struct Moment {
    const char* name;
    Step step;
    const char* quiet;  // the moment of the same scene with nothing outside the area, or null
};

// Launch to the spa, then a tool set change, whose tools fly in from beside
// the design area; the makeup table starts with its other tool pages beside it,
// and a page turn slides them through.
const std::vector<Moment> kSpa = {
    {"title", [](headless::Runner& r) { r.wait(12.8); }, nullptr},
    {"spa", [](headless::Runner& r) { r.tap(490, 375), r.wait(2); }, nullptr},
    {"spa tools flying in", [](headless::Runner& r) { r.tap(714, 235), r.frames(30); }, "spa"},
};
const std::vector<Moment> kMakeup = {
    {"makeup", [](headless::Runner& r) { r.set("levelNo", 1), r.wait(11.5); }, nullptr},
    {"makeup page turn", [](headless::Runner& r) { r.tap(728, 80), r.frames(10); }, "makeup"},
};

struct Screen {
    int width, height;
    bool leaksWhenPlain;  // some moment puts the game into the bars of a plain shot
};

struct Shot {
    eng::Image image;
    eng::FrameClip area;  // the design area in whole pixels
};

std::vector<Shot> shoot(const std::vector<Moment>& moments, Screen screen, eng::BarStyle bars,
                        const std::string& assets = harness::testOptions().assetsDir) {
    headless::Options options = harness::testOptions();
    options.assetsDir = assets;
    options.windowWidth = screen.width;
    options.windowHeight = screen.height;
    options.bars = bars;
    headless::Runner runner(options);
    runner.launch();
    std::vector<Shot> out;
    for (const Moment& m : moments) {
        m.step(runner);
        const eng::Rect r = eng::director().viewportPixels();
        const int x0 = static_cast<int>(std::lround(r.minX())), y0 = static_cast<int>(std::lround(r.minY()));
        out.push_back({runner.renderImage().value_or(eng::Image{}),
                       {0, x0, y0, static_cast<int>(std::lround(r.maxX())) - x0,
                        static_cast<int>(std::lround(r.maxY())) - y0}});
    }
    return out;
}

bool inArea(const eng::FrameClip& a, int x, int y, int margin = 0) {
    return x >= a.x - margin && x < a.x + a.width + margin && y >= a.y - margin &&
           y < a.y + a.height + margin;
}

const uint8_t* pixel(const eng::Image& image, int x, int y) {
    return &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
}

// Calls f(x, y) for every pixel of the bars (or of the design area, inset
// by a pixel where a plain shot's edge may be partly covered).
template <typename F>
void forEachPixel(const Shot& s, bool bars, F f) {
    for (int y = 0; y < s.image.height; ++y) {
        for (int x = 0; x < s.image.width; ++x) {
            const bool inside = bars ? inArea(s.area, x, y) : !inArea(s.area, x, y, -1);
            if (!inside) f(x, y);
        }
    }
}

// Mean difference per channel of two shots over the pixels not skipped.
template <typename Skip>
double meanDifference(const Shot& a, const Shot& b, Skip skip) {
    double sum = 0;
    size_t n = 0;
    for (int y = 0; y < a.image.height; ++y) {
        for (int x = 0; x < a.image.width; ++x) {
            if (skip(x, y)) continue;
            for (int c = 0; c < 3; ++c) sum += std::abs(pixel(a.image, x, y)[c] - pixel(b.image, x, y)[c]);
            n += 3;
        }
    }
    return n ? sum / static_cast<double>(n) : 0;
}

class Backdrop : public ::testing::TestWithParam<Screen> {};

TEST_P(Backdrop, BarsContinueTheBackgroundAndHideTheGame) {
    const Screen screen = GetParam();
    bool leaked = false;
    for (const auto* moments : {&kSpa, &kMakeup}) {
        const std::vector<Shot> backdrop = shoot(*moments, screen, eng::BarStyle::Backdrop);
        const std::vector<Shot> plain = shoot(*moments, screen, eng::BarStyle::Plain);
        for (size_t i = 0; i < moments->size(); ++i) {
            const Moment& m = (*moments)[i];
            const Shot& shot = backdrop[i];
            ASSERT_EQ(shot.image.width, screen.width);
            ASSERT_EQ(shot.image.height, screen.height);
            size_t dark = 0, leaks = 0, barPixels = 0;
            forEachPixel(shot, true, [&](int x, int y) {
                const uint8_t* p = pixel(shot.image, x, y);
                ++barPixels;
                if (std::max({p[0], p[1], p[2]}) < 96) ++dark;
                const uint8_t* q = pixel(plain[i].image, x, y);
                if (q[0] || q[1] || q[2]) ++leaks;
            });
            EXPECT_EQ(dark, 0u) << m.name << ": the bars are the backdrop's light colours, never black";
            // SDL's software renderer samples a scaled picture a little
            // differently inside a clip rectangle: single edge pixels move by
            // some levels, while a clip out of place would move whole rows.
            EXPECT_LT(
                meanDifference(shot, plain[i], [&](int x, int y) { return !inArea(shot.area, x, y, -1); }),
                0.5)
                << m.name << ": the design area draws as in a plain shot";
            const eng::FrameClip& a = shot.area;
            const std::function<bool(int, int)> edges[] = {
                [&](int x, int) { return x != a.x; }, [&](int x, int) { return x != a.x + a.width - 1; },
                [&](int, int y) { return y != a.y; }, [&](int, int y) { return y != a.y + a.height - 1; }};
            for (const auto& notEdge : edges) {
                EXPECT_LT(meanDifference(shot, plain[i],
                                         [&](int x, int y) { return notEdge(x, y) || !inArea(a, x, y); }),
                          3)
                    << m.name << ": the design area reaches its edges";
            }
            if (!m.quiet) continue;
            leaked = leaked || leaks > 0;
            // The backdrop depends on the background alone: whatever moves beside
            // the design area leaves the bars as they were.
            const auto quiet = std::find_if(moments->begin(), moments->end(),
                                            [&](const Moment& q) { return std::string(q.name) == m.quiet; });
            const Shot& still = backdrop[static_cast<size_t>(quiet - moments->begin())];
            size_t changed = 0;
            forEachPixel(shot, true, [&](int x, int y) {
                if (!std::equal(pixel(shot.image, x, y), pixel(shot.image, x, y) + 4,
                                pixel(still.image, x, y)))
                    ++changed;
            });
            EXPECT_EQ(changed, 0u) << m.name << ": of " << barPixels << " bar pixels, " << changed
                                   << " show something of the game (" << leaks << " in a plain shot)";
        }
    }
    EXPECT_EQ(leaked, screen.leaksWhenPlain) << "the moments put sprites where the bars are";
}

INSTANTIATE_TEST_SUITE_P(Screens, Backdrop,
                         ::testing::Values(Screen{390, 844, true}, Screen{844, 390, true},
                                           Screen{1024, 768, true}, Screen{1000, 500, true},
                                           // Wider than the rooms' backdrops reach.
                                           Screen{2000, 400, true}, Screen{768, 1024, false}),
                         [](const ::testing::TestParamInfo<Screen>& param) {
                             return std::to_string(param.param.width) + "x" +
                                    std::to_string(param.param.height);
                         });

// The built assets linked into `dir`, but for the spa's backdrop: left out, or
// replaced by bytes that are no picture.
void withoutSpaBackdrop(const std::filesystem::path& dir, bool damaged) {
    namespace fs = std::filesystem;
    const fs::path source = harness::testOptions().assetsDir;
    const fs::path backdrop = "bg_spa_backdrop.png";
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(source)) {
        const fs::path to = dir / fs::relative(e.path(), source);
        if (e.is_directory()) {
            fs::create_directories(to);
        } else if (fs::relative(e.path(), source) != backdrop) {
            fs::create_symlink(e.path(), to);
        }
    }
    if (damaged) harness::writeFile((dir / backdrop).string(), std::string(4096, '\x5a'));
}

size_t differingBarPixels(const Shot& a, const Shot& b) {
    size_t n = 0;
    forEachPixel(a, true, [&](int x, int y) {
        if (!std::equal(pixel(a.image, x, y), pixel(a.image, x, y) + 3, pixel(b.image, x, y))) ++n;
    });
    return n;
}

// A background whose backdrop picture is missing or damaged keeps the bars of
// its edge colours; the other scenes keep their backdrops.
TEST(BackdropPicture, WithoutOneTheBackgroundsEdgeColoursCarryOn) {
    const Screen landscape{1024, 768, true};
    const std::vector<Moment> moments(kSpa.begin(), kSpa.begin() + 2);  // the title, the spa
    const std::vector<Shot> painted = shoot(moments, landscape, eng::BarStyle::Backdrop);
    std::vector<std::vector<Shot>> without;
    for (bool damaged : {false, true}) {
        harness::TempDir dir;
        withoutSpaBackdrop(dir.path(), damaged);
        without.push_back(shoot(moments, landscape, eng::BarStyle::Backdrop, dir.path().string()));
        const std::vector<Shot>& shots = without.back();
        EXPECT_EQ(differingBarPixels(shots[0], painted[0]), 0u) << "the title keeps its backdrop";
        const Shot& spa = shots[1];
        EXPECT_GT(differingBarPixels(spa, painted[1]), 0u) << "the spa's bars are no longer its backdrop";
        size_t dark = 0;
        forEachPixel(spa, true, [&](int x, int y) {
            dark += std::max({pixel(spa.image, x, y)[0], pixel(spa.image, x, y)[1],
                              pixel(spa.image, x, y)[2]}) < 96;
        });
        EXPECT_EQ(dark, 0u) << (damaged ? "damaged" : "missing") << ": the edge colours fill the bars";
    }
    EXPECT_EQ(differingBarPixels(without[0][1], without[1][1]), 0u)
        << "a damaged backdrop is no backdrop, as a missing one";
}

// The default shots are what they always were: black bars, the game unclipped.
TEST(BackdropDefault, HeadlessShotsKeepBlackBars) {
    EXPECT_EQ(harness::testOptions().bars, eng::BarStyle::Plain);
    const Screen landscape{1024, 768, true};
    const std::vector<Shot> plain = shoot(kMakeup, landscape, eng::BarStyle::Plain);
    const Shot& s = plain.front();
    EXPECT_EQ(pixel(s.image, 5, 5)[0], 0);
    EXPECT_EQ(pixel(s.image, landscape.width - 5, 5)[0], 0);
}

}  // namespace

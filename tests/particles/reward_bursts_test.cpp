// The rewards as a child sees them: every burst the game starts on a finished
// step or a chosen item, played in the real game and measured on the screen.
// Each frame is drawn twice, once with the burst's emitters hidden and once
// with them shown, so the difference is the burst alone on exactly what lies
// under it (the scene's own animations are in both pictures).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "tests/support/headless_harness.h"

namespace {

using Runner = headless::Runner;

constexpr int kScreenPixels = 768 * 1024;
constexpr int kScanFrames = 120;  // 2 s after the burst starts
constexpr int kScanStep = 3;

// --- what the burst does to the screen -------------------------------------------

double channelToLinear(uint8_t c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double luminance(const uint8_t* p) {
    return 0.2126 * channelToLinear(p[0]) + 0.7152 * channelToLinear(p[1]) + 0.0722 * channelToLinear(p[2]);
}

double contrastRatio(const uint8_t* a, const uint8_t* b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The four colour families of the game's rewards, by hue in degrees.
enum Family { Gold, Pink, Cyan, Violet, kFamilies };

int familyOf(const uint8_t* p) {
    const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
    if (hi == 0 || (hi - lo) * 100 < hi * 45) return -1;  // grey, white or black: no colour
    const double r = p[0], g = p[1], b = p[2], d = hi - lo;
    double hue = hi == p[0]   ? 60 * std::fmod((g - b) / d + 6, 6.0)
                 : hi == p[1] ? 60 * ((b - r) / d + 2)
                              : 60 * ((r - g) / d + 4);
    if (hue >= 15 && hue < 70) return Gold;
    if (hue >= 160 && hue < 225) return Cyan;
    if (hue >= 225 && hue < 290) return Violet;
    if (hue >= 290 || hue < 15) return Pink;
    return -1;  // green
}

struct Look {
    int changed = 0;     // pixels the burst changes at all
    int contrasted = 0;  // ... by at least 3:1 in luminance
    int family[kFamilies] = {};
    double contrastedShare() const { return static_cast<double>(contrasted) / kScreenPixels; }
    double changedShare() const { return static_cast<double>(changed) / kScreenPixels; }
};

Look compare(const eng::Image& under, const eng::Image& with) {
    Look look;
    for (size_t i = 0; i + 3 < with.pixels.size(); i += 4) {
        const uint8_t* a = &under.pixels[i];
        const uint8_t* b = &with.pixels[i];
        const int step = std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
        if (step <= 8) continue;
        ++look.changed;
        if (contrastRatio(a, b) < 3.0) continue;
        ++look.contrasted;
        if (const int f = familyOf(b); f >= 0) ++look.family[f];
    }
    return look;
}

std::vector<eng::ParticleSystem*> emittersOf(Runner& runner, const std::string& plist) {
    std::vector<eng::ParticleSystem*> found;
    for (eng::Node* child : runner.runningLayer()->getChildren()) {
        if (auto* e = dynamic_cast<eng::ParticleSystem*>(child); e && e->getPlistFile() == plist)
            found.push_back(e);
    }
    return found;
}

// The burst's share of the screen now, drawn with and without its emitters.
Look lookNow(Runner& runner, const std::string& plist) {
    const std::vector<eng::ParticleSystem*> burst = emittersOf(runner, plist);
    for (eng::ParticleSystem* e : burst) e->setVisible(false);
    const std::optional<eng::Image> under = runner.renderImage();
    for (eng::ParticleSystem* e : burst) e->setVisible(true);
    const std::optional<eng::Image> with = runner.renderImage();
    if (!under || !with || burst.empty()) return {};
    return compare(*under, *with);
}

// --- the bursts, each reached as a player does -------------------------------------

struct Burst {
    const char* name;
    const char* plist;
    std::function<void(Runner&)> reach;    // up to the tap or move before the burst
    std::function<void(Runner&)> trigger;  // the tap or move that starts it
};

void PrintTo(const Burst& b, std::ostream* os) { *os << b.name; }

void toMakeup(Runner& r) { r.set("levelNo", 1), r.wait(11.5); }

void toDressup(Runner& r) {
    for (const auto& [flag, value] : {std::pair{"FLAG_EYES", 2},
                                      {"FLAG_EYELINER", 3},
                                      {"FLAG_EYEBROW", 2},
                                      {"FLAG_BLUSH", 3},
                                      {"FLAG_LIPS", 5},
                                      {"FLAG_EYESHADOW", 2},
                                      {"FLAG_HAIR", 3},
                                      {"FLAG_EARING", 2}})
        r.set(flag, value);
    r.set("levelNo", 2), r.wait(11.5);
}

void turnToolPages(Runner& r, int pages) {
    for (int i = 0; i < pages; ++i) r.tap(728, 80), r.wait(0.7);
}

// Showers the face wet, then picks up the towel and rubs until the move
// before the one that dries the drops.
void spaWetThenTowel(Runner& r) {
    r.wait(12.8), r.tap(490, 375), r.wait(2);
    r.down(406, 90);
    for (int i = 0; i < 90; ++i) r.move(320.0f + static_cast<float>(i % 2) * 120, 480);
    r.up(440, 480), r.wait(1.2);
    r.down(637, 72);
    for (int i = 0; i < 84; ++i) r.move(380, 300.0f + static_cast<float>(i % 2) * 10);
}

void dressupDrawer(Runner& r, float iconX, float iconY) { toDressup(r), r.tap(iconX, iconY), r.wait(0.5); }

const Burst kBursts[] = {
    {"spa stars", "Clean Stars.plist", spaWetThenTowel, [](Runner& r) { r.move(380, 300), r.up(380, 300); }},
    {"makeup lashes", "mackup_star.plist", [](Runner& r) { toMakeup(r), r.tap(550, 70), r.wait(0.5); },
     [](Runner& r) { r.tap(40, 530); }},
    {"makeup hair", "mackup_star.plist",
     [](Runner& r) { toMakeup(r), turnToolPages(r, 3), r.tap(220, 80), r.wait(0.5); },
     [](Runner& r) { r.tap(40, 600); }},
    {"makeup earrings", "small_change_part.plist",
     [](Runner& r) { toMakeup(r), turnToolPages(r, 3), r.tap(550, 80), r.wait(0.5); },
     [](Runner& r) { r.tap(40, 465); }},
    {"makeup lipstick", "small_change_part.plist",
     [](Runner& r) {
         toMakeup(r), turnToolPages(r, 2), r.tap(220, 110), r.wait(0.5), r.tap(40, 495), r.wait(0.3);
         r.down(220, 110);
         for (int i = 0; i < 81; ++i) r.move(i % 2 ? 385.0f : 379.0f, 332);
     },
     [](Runner& r) { r.move(379, 332), r.up(379, 332); }},
    {"dress", "small_change_part3.plist", [](Runner& r) { dressupDrawer(r, 60, 70); },
     [](Runner& r) { r.tap(40, 600); }},
    {"necklace", "small_change_part.plist", [](Runner& r) { dressupDrawer(r, 160, 70); },
     [](Runner& r) { r.tap(40, 630); }},
    {"bracelet", "small_change_part.plist", [](Runner& r) { dressupDrawer(r, 105, 167); },
     [](Runner& r) { r.tap(40, 530); }},
    {"glasses", "small_change_part.plist", [](Runner& r) { dressupDrawer(r, 500, 70); },
     [](Runner& r) { r.tap(40, 630); }},
    {"bag", "small_change_part2.plist", [](Runner& r) { dressupDrawer(r, 600, 70); },
     [](Runner& r) { r.tap(40, 600); }},
    {"shoes", "small_change_part2.plist", [](Runner& r) { dressupDrawer(r, 700, 70); },
     [](Runner& r) { r.tap(40, 465); }},
};

// The burst frame by frame from its start: what each frame shows of it.
struct Course {
    std::vector<Look> looks;  // every kScanStep frames, from the frame after the trigger
    double seconds(size_t i) const { return static_cast<double>((i + 1) * kScanStep) / 60; }
    size_t peak() const {
        size_t best = 0;
        for (size_t i = 0; i < looks.size(); ++i)
            if (looks[i].contrasted > looks[best].contrasted) best = i;
        return best;
    }
    // The last moment the burst still covers `share` of the screen at 3:1.
    double lastAbove(double share) const {
        double last = 0;
        for (size_t i = 0; i < looks.size(); ++i)
            if (looks[i].contrastedShare() >= share) last = seconds(i);
        return last;
    }
    double lastChange() const {
        double last = 0;
        for (size_t i = 0; i < looks.size(); ++i)
            if (looks[i].changed > 0) last = seconds(i);
        return last;
    }
};

Course follow(const Burst& burst) {
    auto runner = harness::launched();
    burst.reach(*runner);
    EXPECT_TRUE(emittersOf(*runner, burst.plist).empty()) << "the burst started early";
    burst.trigger(*runner);
    EXPECT_FALSE(emittersOf(*runner, burst.plist).empty()) << "no burst";
    Course course;
    for (int f = kScanStep; f <= kScanFrames; f += kScanStep) {
        runner->frames(kScanStep);
        course.looks.push_back(lookNow(*runner, burst.plist));
    }
    return course;
}

// With GLIMMER_BURST_SHOTS set to a folder, the peak is played again and
// written there with and without the burst (<name>_under.png, <name>_peak.png),
// for looking at what the figures describe.
void writePeakShots(const Burst& burst, int frames) {
    const char* folder = std::getenv("GLIMMER_BURST_SHOTS");
    if (!folder || !*folder) return;
    auto runner = harness::launched();
    burst.reach(*runner);
    burst.trigger(*runner);
    runner->frames(frames);
    std::string name = burst.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    const std::string stem = std::string(folder) + "/" + name;
    const std::vector<eng::ParticleSystem*> emitters = emittersOf(*runner, burst.plist);
    for (eng::ParticleSystem* e : emitters) e->setVisible(false);
    EXPECT_TRUE(runner->shot(stem + "_under.png"));
    for (eng::ParticleSystem* e : emitters) e->setVisible(true);
    EXPECT_TRUE(runner->shot(stem + "_peak.png"));
}

class RewardBursts : public testing::TestWithParam<Burst> {};

// Seen across a room: at its peak the burst covers a twentieth of the screen
// with pixels at least 3:1 against what they cover, in the reward colours,
// and it is over in a second to a second and a half.
TEST_P(RewardBursts, peak_covers_a_twentieth_of_the_screen_at_3_to_1_in_bright_colours_for_about_a_second) {
    const Course course = follow(GetParam());
    ASSERT_FALSE(course.looks.empty());
    const Look& peak = course.looks[course.peak()];
    int families = 0, coloured = 0;
    for (int f = 0; f < kFamilies; ++f) {
        coloured += peak.family[f];
        families += peak.family[f] * 10 >= peak.contrasted;  // a tenth of the burst or more
    }
    RecordProperty("peak_contrasted_percent", std::to_string(100 * peak.contrastedShare()));
    std::printf(
        "%-16s peak %.2f s: changed %.2f %%, at 3:1 %.2f %%, coloured %.0f %%, families %d; "
        "last above 1 %% %.2f s, last change %.2f s\n",
        GetParam().name, course.seconds(course.peak()), 100 * peak.changedShare(),
        100 * peak.contrastedShare(), peak.contrasted ? 100.0 * coloured / peak.contrasted : 0.0, families,
        course.lastAbove(0.01), course.lastChange());
    writePeakShots(GetParam(), static_cast<int>(course.peak() + 1) * kScanStep);
    EXPECT_GE(peak.contrastedShare(), 0.05);
    EXPECT_GE(coloured * 10, peak.contrasted * 7) << "most of the burst is in the reward colours";
    EXPECT_GE(families, 3) << "the burst mixes three or more of the reward colours";
    EXPECT_GE(course.lastAbove(0.01), 0.9) << "the burst is seen for about a second";
    EXPECT_LE(course.lastChange(), 1.6) << "and is gone after about a second and a half";
}

INSTANTIATE_TEST_SUITE_P(EveryReward, RewardBursts, testing::ValuesIn(kBursts),
                         [](const testing::TestParamInfo<Burst>& param) {
                             std::string name = param.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

}  // namespace

// The emitter node: emission, motion, lifetime, drawing and self-removal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/engine/engine.h"

namespace {

using eng::EmitterConfig;
using eng::EmitterMode;
using eng::ParticleSystem;
using eng::Vec2;

constexpr float kFrame = 1.0f / 60;

// Reads a PNG's size from its header; nothing else is decoded.
class PngSizeDecoder : public eng::MediaDecoder {
public:
    int calls = 0;
    std::optional<eng::Image> decodeImage(const std::vector<uint8_t>& bytes) override {
        ++calls;
        static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, 8) != 0) return std::nullopt;
        auto be32 = [&](size_t at) {
            return int(bytes[at]) << 24 | int(bytes[at + 1]) << 16 | int(bytes[at + 2]) << 8 |
                   int(bytes[at + 3]);
        };
        eng::Image img;
        img.width = be32(16);
        img.height = be32(20);
        img.pixels.assign(size_t(img.width) * img.height * 4, 255);
        return img;
    }
    std::optional<eng::Image> renderText(const std::vector<uint8_t>&, int, const std::string&, float, float,
                                         eng::TextAlign, eng::TextVAlign) override {
        return std::nullopt;
    }
};

std::vector<std::string> gLogged;

class Emitters : public testing::Test {
protected:
    void SetUp() override {
        gLogged.clear();
        eng::setLogSink([](eng::LogLevel, const char*, const std::string& line) { gLogged.push_back(line); });
        eng::assets().setRoot(GLIMMER_TEST_DATA);
        eng::assets().setStrict(false);
        eng::textures().setDecoder(&decoder);
        ParticleSystem::seedRandom(1);
    }
    void TearDown() override {
        eng::director().reset();
        eng::autoreleasePool().drain();
        eng::textures().setDecoder(nullptr);
        eng::assets().setStrict(false);
    }

    // A running scene with one layer, as the game's scenes are built.
    eng::Layer* runLayer() {
        eng::Scene* scene = eng::Scene::create();
        eng::Layer* layer = eng::Layer::create();
        scene->addChild(layer);
        eng::director().runWithScene(scene);
        return layer;
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) eng::director().mainLoop(kFrame);
    }
    static bool logNames(const std::string& file) {
        for (const auto& line : gLogged)
            if (line.find(file) != std::string::npos) return true;
        return false;
    }

    PngSizeDecoder decoder;
};

// One particle at a time, born at once, living a whole second.
EmitterConfig single() {
    EmitterConfig c;
    c.maxParticles = 1;
    c.emissionRate = 1000;
    c.life = 1;
    c.startSize = 10;
    return c;
}

// Advances an emitter that hangs under a plain node, outside the director.
void step(ParticleSystem* ps, int n) {
    for (int i = 0; i < n; ++i) ps->update(kFrame);
}

ParticleSystem* under(eng::Node* parent, const EmitterConfig& c, Vec2 at = {}) {
    ParticleSystem* ps = ParticleSystem::createWithConfig(c, "test");
    ps->setPosition(at);
    parent->addChild(ps);
    return ps;
}

Vec2 placeOf(const eng::Particle& p) { return p.startPos + p.pos; }

Vec2 centreOf(const eng::Quad& q) { return {(q.v[0].x + q.v[3].x) / 2, (q.v[0].y + q.v[3].y) / 2}; }

// Draws the tree as the director does, from a root at the design origin.
eng::DrawContext drawTree(eng::Node* root, eng::Affine designToScreen = {}) {
    eng::DrawContext ctx;
    ctx.designToScreen = designToScreen;
    root->visit(ctx, eng::Affine{}, 1.0f);
    return ctx;
}

float edge(const eng::Quad& q) { return std::hypot(q.v[2].x - q.v[0].x, q.v[2].y - q.v[0].y); }

// --- lifetime --------------------------------------------------------------

TEST_F(Emitters, BurstEndsAndRemovesItselfOnceTheLastParticleDies) {
    eng::Layer* layer = runLayer();
    eng::Weak<ParticleSystem> weak = ParticleSystem::create("burst.plist");
    ASSERT_TRUE(weak);
    layer->addChild(weak.get(), 25);
    frames(1);
    ASSERT_TRUE(weak);
    EXPECT_TRUE(weak->isActive());
    EXPECT_GT(weak->getParticleCount(), 0);

    int frame = 1;
    int inactiveAt = -1;
    for (; weak && frame < 120; ++frame) {
        if (!weak->isActive() && inactiveAt < 0) inactiveAt = frame;
        EXPECT_EQ(weak->getParent(), layer);
        frames(1);
    }
    EXPECT_FALSE(weak) << "the emitter should be gone";
    // Emits for 0.1 s; the last particles live 0.4 to 0.6 s after that.
    EXPECT_GE(inactiveAt, 6);
    EXPECT_LE(inactiveAt, 8);
    EXPECT_GE(frame * kFrame, 0.5f);
    EXPECT_LE(frame * kFrame, 0.75f);
    EXPECT_TRUE(layer->getChildren().empty());
}

TEST_F(Emitters, EndlessEmitterKeepsASteadyCount) {
    eng::Layer* layer = runLayer();
    eng::Weak<ParticleSystem> weak = ParticleSystem::create("endless.plist");
    layer->addChild(weak.get());
    frames(120);
    for (int i = 0; i < 300; ++i) {
        frames(1);
        ASSERT_TRUE(weak);
        EXPECT_TRUE(weak->isActive());
        EXPECT_GE(weak->getParticleCount(), 90);
        EXPECT_LE(weak->getParticleCount(), 100);
    }
}

TEST_F(Emitters, StoppedEmitterDrainsAndLeaves) {
    eng::Layer* layer = runLayer();
    eng::Weak<ParticleSystem> weak = ParticleSystem::create("endless.plist");
    layer->addChild(weak.get());
    frames(30);
    weak->stopSystem();
    EXPECT_FALSE(weak->isActive());
    int before = weak->getParticleCount();
    frames(1);
    EXPECT_LE(weak->getParticleCount(), before) << "no new particles once stopped";
    frames(70);
    EXPECT_FALSE(weak);
}

TEST_F(Emitters, WithoutAutoRemoveAFinishedEmitterStaysAndCanRestart) {
    eng::Layer* layer = runLayer();
    ParticleSystem* ps = ParticleSystem::create("burst.plist");
    ps->setAutoRemoveOnFinish(false);
    layer->addChild(ps);
    frames(60);
    ASSERT_EQ(ps->getParent(), layer);
    EXPECT_FALSE(ps->isActive());
    EXPECT_EQ(ps->getParticleCount(), 0);
    ps->resetSystem();
    frames(1);
    EXPECT_TRUE(ps->isActive());
    EXPECT_GT(ps->getParticleCount(), 0);
}

TEST_F(Emitters, SetDurationTurnsAnEndlessEmitterIntoABurst) {
    eng::Node* parent = eng::Node::create();
    ParticleSystem* ps = under(parent, single());
    ps->setDuration(0.25f);
    step(ps, 14);
    EXPECT_TRUE(ps->isActive());
    step(ps, 2);
    EXPECT_FALSE(ps->isActive());
}

TEST_F(Emitters, UnreadableFileIsReportedAndGivesAnEmitterThatLeaves) {
    eng::Layer* layer = runLayer();
    for (const char* name : {"no-such-emitter.plist", "dot.png"}) {
        eng::Weak<ParticleSystem> weak = ParticleSystem::create(name);
        ASSERT_TRUE(weak) << name;
        EXPECT_TRUE(logNames(name)) << name;
        EXPECT_EQ(weak->getPlistFile(), name);
        EXPECT_FALSE(weak->isActive());
        layer->addChild(weak.get(), 25);
        frames(2);
        EXPECT_FALSE(weak) << name;
    }
}

TEST_F(Emitters, UnreadableFileThrowsUnderStrictAssets) {
    eng::assets().setStrict(true);
    EXPECT_THROW(ParticleSystem::create("strictly-missing.plist"), eng::AssetError);
}

// The same file is parsed once, but a file that changes under the same name
// (a damaged one, or one replaced on disk) gives what it now says.
TEST_F(Emitters, AFileThatChangesGivesItsNewSettings) {
    const std::filesystem::path root = std::filesystem::path(testing::TempDir()) / "emitter-changes";
    std::filesystem::create_directories(root);
    std::ifstream in(std::string(GLIMMER_TEST_DATA) + "/endless.plist");
    const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string changed = original;
    const std::string from = "<integer>100</integer>";
    ASSERT_NE(changed.find(from), std::string::npos);
    changed.replace(changed.find(from), from.size(), "<integer>7</integer>");
    eng::assets().setRoot(root.string());
    const auto write = [&](const std::string& text) { std::ofstream(root / "emitter.plist") << text; };
    const std::pair<const std::string*, int> steps[] = {
        {&original, 100}, {&original, 100}, {&changed, 7}, {&original, 100}};
    for (const auto& [text, most] : steps) {
        write(*text);
        EXPECT_EQ(ParticleSystem::create("emitter.plist")->config().maxParticles, most);
    }
    write("not an emitter");
    EXPECT_FALSE(ParticleSystem::create("emitter.plist")->isActive());
    EXPECT_TRUE(logNames("emitter.plist"));
}

// --- simulation ------------------------------------------------------------

TEST_F(Emitters, SameSeedGivesTheSameParticles) {
    auto run = [](uint32_t seed) {
        ParticleSystem::seedRandom(seed);
        auto config = eng::parseEmitterPlist(
            "<plist><dict><key>maxParticles</key><integer>50</integer><key>speed</key><real>90</real>"
            "<key>speedVariance</key><real>40</real><key>angleVariance</key><real>180</real>"
            "<key>sourcePositionVariancex</key><real>20</real><key>startParticleSizeVariance</key>"
            "<real>5</real></dict></plist>");
        eng::Node* parent = eng::Node::create();
        ParticleSystem* ps = under(parent, *config, {300, 400});
        step(ps, 40);
        std::vector<float> out;
        for (int i = 0; i < ps->getParticleCount(); ++i) {
            const eng::Particle p = ps->getParticle(i);
            Vec2 at = placeOf(p);
            out.insert(out.end(), {at.x, at.y, p.size});
        }
        return out;
    };
    std::vector<float> first = run(5);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(run(5), first);
    EXPECT_NE(run(6), first);
}

TEST_F(Emitters, GravityModeMovesBySpeedAndGravity) {
    eng::Node* parent = eng::Node::create();
    EmitterConfig c = single();
    c.angle = 0;
    c.speed = 100;
    ParticleSystem* ps = under(parent, c, {50, 60});
    step(ps, 30);
    ASSERT_EQ(ps->getParticleCount(), 1);
    Vec2 at = placeOf(ps->getParticle(0));
    EXPECT_NEAR(at.x, 50 + 50, 0.01);
    EXPECT_NEAR(at.y, 60, 0.01);

    c.speed = 0;
    c.gravity = {0, -100};
    ps = under(parent, c);
    step(ps, 30);
    at = placeOf(ps->getParticle(0));
    EXPECT_NEAR(at.y, -0.5 * 100 * 0.25, 0.6);  // fall of half g t squared
    EXPECT_NEAR(at.x, 0, 1e-4);
}

TEST_F(Emitters, RadialAndTangentialAccelerationBendThePath) {
    struct Case {
        float radial, tangential;
        bool fartherThanCoasting;
        int ySign;
    };
    const Case cases[] = {
        {200, 0, true, 0},
        {-200, 0, false, 0},
        {0, 100, true, +1},  // counter-clockwise
        {0, -100, true, -1},
    };
    eng::Node* parent = eng::Node::create();
    for (const Case& k : cases) {
        EmitterConfig c = single();
        c.angle = 0;
        c.speed = 10;
        c.radialAccel = k.radial;
        c.tangentialAccel = k.tangential;
        ParticleSystem* ps = under(parent, c);
        step(ps, 30);
        Vec2 at = placeOf(ps->getParticle(0));
        float distance = std::hypot(at.x, at.y);
        EXPECT_EQ(distance > 5.0f, k.fartherThanCoasting) << k.radial << "," << k.tangential;
        if (k.ySign == 0) {
            EXPECT_NEAR(at.y, 0, 1e-4);
        } else {
            EXPECT_EQ(at.y > 0 ? 1 : -1, k.ySign) << k.tangential;
        }
    }
}

TEST_F(Emitters, RadiusModeCirclesInwardsOverTheLife) {
    eng::Node* parent = eng::Node::create();
    EmitterConfig c = single();
    c.mode = EmitterMode::Radius;
    c.angle = 0;
    c.maxRadius = 100;
    c.minRadius = 0;
    c.rotatePerSecond = 90;
    ParticleSystem* ps = under(parent, c, {200, 300});
    step(ps, 30);
    Vec2 at = placeOf(ps->getParticle(0));
    EXPECT_NEAR(at.x - 200, 50 * std::cos(M_PI / 4), 0.05);
    EXPECT_NEAR(at.y - 300, 50 * std::sin(M_PI / 4), 0.05);
}

TEST_F(Emitters, SizeColourAndSpinMoveFromStartToFinish) {
    eng::Node* parent = eng::Node::create();
    EmitterConfig c = single();
    c.startSize = 10;
    c.endSize = 30;
    c.startColor = {1, 0, 0, 1};
    c.endColor = {0, 0, 1, 0};
    c.startSpin = 0;
    c.endSpin = 90;
    ParticleSystem* ps = under(parent, c);
    step(ps, 30);
    const eng::Particle p = ps->getParticle(0);
    EXPECT_NEAR(p.size, 20, 0.01);
    EXPECT_NEAR(p.color.r, 0.5, 0.01);
    EXPECT_NEAR(p.color.b, 0.5, 0.01);
    EXPECT_NEAR(p.color.a, 0.5, 0.01);
    EXPECT_NEAR(p.rotation, 45, 0.01);

    c.endSize = -1;  // as at the start
    ps = under(parent, c);
    step(ps, 30);
    EXPECT_FLOAT_EQ(ps->getParticle(0).size, 10);
}

TEST_F(Emitters, VariancesSpreadValuesWithinTheirRanges) {
    eng::Node* parent = eng::Node::create();
    EmitterConfig c;
    c.maxParticles = 300;
    c.emissionRate = 100000;
    c.life = 2;
    c.lifeVar = 0.5f;
    c.startSize = 20;
    c.startSizeVar = 4;
    c.startColor = {0.5f, 0.5f, 0.5f, 1};
    c.startColorVar = {0.2f, 0, 0, 0.5f};
    c.endColor = c.startColor;  // the first step moves colours inwards only
    ParticleSystem* ps = under(parent, c);
    step(ps, 1);
    ASSERT_EQ(ps->getParticleCount(), 300);
    float minSize = 1e9, maxSize = -1, minRed = 2, maxRed = -1;
    for (int i = 0; i < ps->getParticleCount(); ++i) {
        const eng::Particle p = ps->getParticle(i);
        minSize = std::min(minSize, p.size);
        maxSize = std::max(maxSize, p.size);
        minRed = std::min(minRed, p.color.r);
        maxRed = std::max(maxRed, p.color.r);
        EXPECT_GE(p.timeToLive, 1.5f - kFrame);
        EXPECT_LE(p.timeToLive, 2.5f);
        EXPECT_LE(p.color.a, 1.0f) << "colours stay within 0..1";
    }
    EXPECT_GE(minSize, 16);
    EXPECT_LE(maxSize, 24);
    EXPECT_GT(maxSize - minSize, 6);
    EXPECT_GE(minRed, 0.3f - 1e-4f);
    EXPECT_LE(maxRed, 0.7f + 1e-4f);
    EXPECT_GT(maxRed - minRed, 0.3f);
}

// Every particle takes one palette colour and keeps it from start to finish,
// however far apart the start and finish colours are; only alpha moves.
TEST_F(Emitters, PaletteGivesEachParticleOneOfItsColoursForItsWholeLife) {
    eng::Node* parent = eng::Node::create();
    EmitterConfig c;
    c.maxParticles = 200;
    c.emissionRate = 100000;
    c.life = 1;
    c.startColor = {0, 0, 0, 1};
    c.endColor = {1, 1, 1, 0.2f};
    c.palette = {{1, 0.8f, 0.2f, 1}, {0.2f, 0.8f, 1, 1}, {0.6f, 0.4f, 1, 1}};
    ParticleSystem* ps = under(parent, c);
    step(ps, 30);
    ASSERT_EQ(ps->getParticleCount(), 200);
    int seen[3] = {};
    for (int i = 0; i < ps->getParticleCount(); ++i) {
        const eng::Particle p = ps->getParticle(i);
        int match = -1;
        for (int k = 0; k < 3; ++k)
            if (std::abs(p.color.r - c.palette[k].r) < 1e-4f &&
                std::abs(p.color.g - c.palette[k].g) < 1e-4f && std::abs(p.color.b - c.palette[k].b) < 1e-4f)
                match = k;
        ASSERT_GE(match, 0) << "particle " << i << " is " << p.color.r << "," << p.color.g << ","
                            << p.color.b;
        ++seen[match];
        EXPECT_NEAR(p.color.a, 0.6f, 0.02f);
    }
    for (int k = 0; k < 3; ++k)
        EXPECT_GT(seen[k], 40) << "colour " << k << " is drawn about a third of the time";
}

TEST_F(Emitters, EmissionFollowsTheRate) {
    eng::Node* parent = eng::Node::create();
    EmitterConfig c;
    c.maxParticles = 1000;
    c.life = 10;
    c.emissionRate = 30;
    ParticleSystem* ps = under(parent, c);
    step(ps, 60);
    EXPECT_NEAR(ps->getParticleCount(), 30, 1);

    c.emissionRate = 0;  // derived: 1000 particles over a 10 s life
    ps = under(parent, c);
    step(ps, 60);
    EXPECT_NEAR(ps->getParticleCount(), 100, 1);
}

TEST_F(Emitters, PoolIsAllocatedOnceForMaxParticles) {
    eng::Node* parent = eng::Node::create();
    EmitterConfig c;
    c.maxParticles = 64;
    c.life = 0.3f;
    c.lifeVar = 0.2f;
    ParticleSystem* ps = under(parent, c);
    const float* storage = ps->getParticles().storage();
    for (int i = 0; i < 200; ++i) {
        step(ps, 1);
        ASSERT_EQ(ps->getParticles().storage(), storage);
        ASSERT_LE(ps->getParticleCount(), 64);
    }
}

TEST_F(Emitters, ParticlesThatDieTogetherLeaveTheRestInPlaceOfTheLast) {
    eng::Node* parent = eng::Node::create();
    EmitterConfig c;
    c.maxParticles = 150;
    c.emissionRate = 100000;
    c.life = 0.2f;
    c.lifeVar = 0.15f;
    c.speed = 50;
    c.angleVar = 180;
    ParticleSystem* ps = under(parent, c);
    step(ps, 1);
    ASSERT_EQ(ps->getParticleCount(), 150);
    ps->stopSystem();  // no births: the next steps only age and drop
    for (int frame = 0; frame < 20 && ps->getParticleCount() > 0; ++frame) {
        std::vector<eng::Particle> before;
        for (int i = 0; i < ps->getParticleCount(); ++i) before.push_back(ps->getParticle(i));
        // Each dead particle's place is taken by the last one, which is
        // looked at next: the order the one-by-one loop leaves.
        std::vector<size_t> order(before.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        for (size_t i = 0; i < order.size();) {
            if (before[order[i]].timeToLive - kFrame <= 0) {
                order[i] = order.back();
                order.pop_back();
            } else {
                ++i;
            }
        }
        step(ps, 1);
        ASSERT_EQ(ps->getParticleCount(), static_cast<int>(order.size())) << "frame " << frame;
        for (size_t i = 0; i < order.size(); ++i) {
            const eng::Particle now = ps->getParticle(static_cast<int>(i));
            const eng::Particle& was = before[order[i]];
            EXPECT_EQ(now.startPos, was.startPos) << "frame " << frame << " place " << i;
            EXPECT_FLOAT_EQ(now.timeToLive, was.timeToLive - kFrame);
        }
    }
}

// --- world coordinates and drawing -------------------------------------------

TEST_F(Emitters, MovingTheEmitterLeavesEmittedParticlesBehind) {
    eng::Node* parent = eng::Node::create();
    EmitterConfig c;
    c.maxParticles = 200;
    c.emissionRate = 61;  // one a frame, the spare one comes only after a second
    c.life = 5;
    ParticleSystem* ps = under(parent, c, {100, 100});
    step(ps, 10);
    ps->setPosition(600, 700);
    step(ps, 10);

    eng::DrawContext ctx = drawTree(parent);
    ASSERT_EQ(ctx.quads.size(), size_t(ps->getParticleCount()));
    int old = 0, fresh = 0;
    for (const auto& q : ctx.quads) {
        Vec2 at = centreOf(q);
        if (std::abs(at.x - 100) < 1e-3 && std::abs(at.y - 100) < 1e-3) ++old;
        if (std::abs(at.x - 600) < 1e-3 && std::abs(at.y - 700) < 1e-3) ++fresh;
    }
    EXPECT_EQ(old, 10);
    EXPECT_EQ(fresh, 10);
}

TEST_F(Emitters, DrawsOneQuadPerParticleThroughTheParentAndScreenTransforms) {
    eng::Node* parent = eng::Node::create();
    parent->setPosition(10, 20);
    parent->setScale(2);
    EmitterConfig c = single();
    c.startSize = 8;
    c.blend = {0x0302, 1};
    ParticleSystem* ps = under(parent, c, {5, 5});
    ps->setScale(1.5f);
    step(ps, 1);

    eng::DrawContext ctx = drawTree(parent, {1, 0, 0, -1, 0, 1024});  // y down from the top
    ASSERT_EQ(ctx.quads.size(), 1u);
    const eng::Quad& q = ctx.quads[0];
    EXPECT_EQ(q.blend, eng::BlendMode::Additive);
    EXPECT_EQ(q.texture, eng::textures().handleFor(*ps->getTexture()));
    Vec2 at = centreOf(q);
    EXPECT_NEAR(at.x, 10 + 2 * 5, 1e-3);
    EXPECT_NEAR(at.y, 1024 - (20 + 2 * 5), 1e-3);
    EXPECT_NEAR(edge(q), 8 * 1.5 * 2, 1e-3) << "particle size scales with emitter and parent";
    // Top-left corner sits up and left on the screen.
    EXPECT_LT(q.v[0].x, at.x);
    EXPECT_LT(q.v[0].y, at.y);
    EXPECT_FLOAT_EQ(q.v[0].u, 0);
    EXPECT_FLOAT_EQ(q.v[0].v, 0);
    EXPECT_FLOAT_EQ(q.v[3].u, 1);
    EXPECT_FLOAT_EQ(q.v[3].v, 1);
}

TEST_F(Emitters, QuadColourCarriesParticleAlphaAndOpacity) {
    struct Case {
        eng::BlendFunc blend;
        eng::BlendMode mode;
        int red;
    };
    const Case cases[] = {
        {{0x0302, 0x0303}, eng::BlendMode::Alpha, 255},    // straight alpha keeps full colour
        {{1, 0x0303}, eng::BlendMode::Premultiplied, 64},  // premultiplied colour fades with alpha
    };
    for (const Case& k : cases) {
        eng::Node* parent = eng::Node::create();
        parent->setOpacity(128);
        EmitterConfig c = single();
        c.startColor = {1, 1, 1, 1};
        c.endColor = {1, 1, 1, 0};
        c.blend = k.blend;
        under(parent, c);
        for (int i = 0; i < 30; ++i) parent->getChildren()[0]->update(kFrame);  // alpha 0.5 by now

        eng::DrawContext ctx = drawTree(parent);
        ASSERT_EQ(ctx.quads.size(), 1u);
        EXPECT_EQ(ctx.quads[0].blend, k.mode);
        EXPECT_NEAR(ctx.quads[0].v[0].a, 64, 1);
        EXPECT_NEAR(ctx.quads[0].v[0].r, k.red, 1);
    }
}

TEST_F(Emitters, EveryShownParticleOfAManyParticleEmitterGetsItsOwnQuadInOrder) {
    eng::Node* parent = eng::Node::create();
    EmitterConfig c;
    c.maxParticles = 300;  // several batches of the drawing and a part one
    c.emissionRate = 100000;
    c.life = 2;
    c.speed = 60;
    c.angleVar = 180;
    c.startSize = 10;
    c.startSizeVar = 6;
    c.startSpinVar = 90;  // some turn, some hardly
    c.endSpin = 0;
    c.startColor = {0.5f, 0.5f, 0.5f, 0};
    c.startColorVar = {0.5f, 0.5f, 0.5f, 1};  // about half have no alpha at all
    c.endColor = c.startColor;
    ParticleSystem* ps = under(parent, c, {200, 300});
    step(ps, 3);
    ASSERT_EQ(ps->getParticleCount(), 300);

    eng::DrawContext ctx = drawTree(parent);
    size_t q = 0;
    for (int i = 0; i < ps->getParticleCount(); ++i) {
        const eng::Particle p = ps->getParticle(i);
        const float alpha = std::clamp(p.color.a, 0.0f, 1.0f) * 255;
        if (std::lround(alpha) == 0) continue;
        ASSERT_LT(q, ctx.quads.size()) << "particle " << i;
        const eng::Quad& quad = ctx.quads[q++];
        Vec2 at = centreOf(quad);
        EXPECT_NEAR(at.x, placeOf(p).x, 1e-3) << "particle " << i;
        EXPECT_NEAR(at.y, placeOf(p).y, 1e-3) << "particle " << i;
        EXPECT_NEAR(edge(quad), p.size, 1e-3) << "particle " << i;
        for (const eng::Vertex& v : quad.v) {
            EXPECT_EQ(v.a, std::lround(alpha)) << "particle " << i;
            EXPECT_NEAR(v.r, std::clamp(p.color.r, 0.0f, 1.0f) * 255, 1) << "particle " << i;
            EXPECT_NEAR(v.b, std::clamp(p.color.b, 0.0f, 1.0f) * 255, 1) << "particle " << i;
        }
    }
    EXPECT_EQ(q, ctx.quads.size());
    EXPECT_GT(q, 60u);
    EXPECT_LT(q, 240u) << "some particles are hidden";
}

TEST_F(Emitters, InvisibleParticlesAreNotDrawn) {
    eng::Node* parent = eng::Node::create();
    EmitterConfig c = single();
    c.startColor.a = 0;
    c.endColor.a = 0;
    ParticleSystem* ps = under(parent, c);
    step(ps, 2);
    EXPECT_EQ(ps->getParticleCount(), 1);
    EXPECT_TRUE(drawTree(parent).quads.empty());
}

TEST_F(Emitters, SpinTurnsTheQuad) {
    eng::Node* parent = eng::Node::create();
    EmitterConfig c = single();
    c.startSpin = c.endSpin = 90;
    ParticleSystem* ps = under(parent, c);
    step(ps, 1);
    eng::DrawContext ctx = drawTree(parent);
    ASSERT_EQ(ctx.quads.size(), 1u);
    const eng::Quad& q = ctx.quads[0];
    // A quarter turn clockwise (y up) brings the top-left corner to the top-right.
    EXPECT_NEAR(q.v[0].x, 5, 1e-3);
    EXPECT_NEAR(q.v[0].y, 5, 1e-3);
}

// --- pictures --------------------------------------------------------------

TEST_F(Emitters, EmbeddedPictureIsDecodedIntoTheTexture) {
    ParticleSystem* ps = ParticleSystem::create("embedded_gzip.plist");
    ASSERT_TRUE(ps->getTexture());
    EXPECT_EQ(ps->getTexture()->size, eng::Size(8, 6));
    EXPECT_TRUE(ps->isActive());
    EXPECT_TRUE(gLogged.empty());
    EXPECT_EQ(ParticleSystem::create("embedded_gzip.plist")->getTexture(), ps->getTexture())
        << "every burst of a file shares its picture";
}

TEST_F(Emitters, NamedPictureComesFromTheTextureCache) {
    ParticleSystem* ps = ParticleSystem::create("gravity.plist");
    ASSERT_TRUE(ps->getTexture());
    EXPECT_EQ(ps->getTexture()->file, "spark.png");
    EXPECT_FALSE(ps->getTexture()->placeholder);
    EXPECT_EQ(ps->getTexture()->size, eng::Size(8, 6));
}

TEST_F(Emitters, WithoutAPictureASoftDotIsUsed) {
    ParticleSystem* ps = ParticleSystem::create("radius.plist");
    ASSERT_TRUE(ps->getTexture());
    EXPECT_EQ(ps->getTexture()->file, "");
    EXPECT_GT(ps->getTexture()->size.width, 0);
    ASSERT_TRUE(ps->getTexture()->image);
    const auto& px = ps->getTexture()->image->pixels;
    int w = ps->getTexture()->image->width, h = ps->getTexture()->image->height;
    EXPECT_EQ(px[3], 0) << "transparent corner";
    EXPECT_GT(px[((h / 2) * w + w / 2) * 4 + 3], 200) << "opaque middle";
}

TEST_F(Emitters, UndecodableEmbeddedPictureIsReported) {
    EmitterConfig c = single();
    c.textureImageData = {1, 2, 3, 4};
    ParticleSystem* ps = ParticleSystem::createWithConfig(c, "undecodable.plist");
    EXPECT_TRUE(logNames("undecodable.plist"));
    ASSERT_TRUE(ps->getTexture()) << "still drawn, with the soft dot";
}

// Inputs that once broke loading under the fuzzer: each must be rejected with
// a reason or load and run like any emitter, as the fuzz target drives it.
TEST_F(Emitters, FuzzerFindingsStayHarmless) {
    std::filesystem::path dir = std::string(GLIMMER_TEST_DATA) + "/fuzz-regressions";
    ASSERT_TRUE(std::filesystem::exists(dir));
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto config = eng::parseEmitterPlist(text.str(), &error);
        if (!config) {
            EXPECT_FALSE(error.empty()) << entry.path();
            continue;
        }
        eng::Node* root = eng::Node::create();
        ParticleSystem* ps = under(root, *config);
        for (int i = 0; i < 8; ++i) ps->update(0.25f);
        drawTree(root);
    }
}

}  // namespace

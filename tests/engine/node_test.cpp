#include <cstring>

#include "platform/engine/engine_context.h"
#include "tests/engine/engine_fixture.h"

namespace enginetest {
namespace {

using namespace eng;

class NodeTest : public EngineTest {};

// Each sprite gets its own red level so the draw list shows who was drawn.
Sprite* tagged(Node* parent, Sprite* s, uint8_t red, int z) {
    s->setColor({red, 0, 0, 255});
    parent->addChild(s, z);
    return s;
}

std::vector<int> drawnReds() {
    DrawContext ctx;
    eng::director().buildDrawList(ctx);
    std::vector<int> reds;
    for (const Quad& q : ctx.quads) reds.push_back(q.v[0].r);
    return reds;
}

TEST_F(NodeTest, DrawsByZThenArrivalWithNegativeZBehindTheParent) {
    Layer* layer = runScene();
    const std::string file = picture(10, 10);
    Sprite* parent = tagged(layer, Sprite::create(file), 10, 0);
    tagged(parent, Sprite::create(file), 1, 2);
    tagged(parent, Sprite::create(file), 2, -1);
    tagged(parent, Sprite::create(file), 3, 0);
    tagged(parent, Sprite::create(file), 4, 0);
    tagged(parent, Sprite::create(file), 5, -3);
    tagged(layer, Sprite::create(file), 20, 0);
    EXPECT_EQ(drawnReds(), (std::vector<int>{5, 2, 10, 3, 4, 1, 20}));
}

TEST_F(NodeTest, ReorderingGivesANewArrival) {
    Layer* layer = runScene();
    const std::string file = picture(10, 10);
    Sprite* first = tagged(layer, Sprite::create(file), 1, 0);
    tagged(layer, Sprite::create(file), 2, 0);
    const unsigned before = first->getOrderOfArrival();
    layer->reorderChild(first, 0);
    EXPECT_GT(first->getOrderOfArrival(), before);
    EXPECT_EQ(drawnReds(), (std::vector<int>{2, 1}));
    first->setLocalZOrder(-1);
    EXPECT_EQ(drawnReds(), (std::vector<int>{1, 2}));
}

TEST_F(NodeTest, HiddenNodesAndTheirChildrenAreNotDrawn) {
    Layer* layer = runScene();
    const std::string file = picture(10, 10);
    Sprite* parent = tagged(layer, Sprite::create(file), 1, 0);
    tagged(parent, Sprite::create(file), 2, 0);
    parent->setVisible(false);
    EXPECT_TRUE(drawnReds().empty());
}

TEST_F(NodeTest, OpacityCascadesMultiplicatively) {
    Layer* layer = runScene();
    const std::string file = picture(10, 10);
    Sprite* parent = tagged(layer, Sprite::create(file), 1, 0);
    Sprite* child = tagged(parent, Sprite::create(file), 2, 0);
    parent->setOpacity(128);
    child->setOpacity(128);
    DrawContext ctx;
    eng::director().buildDrawList(ctx);
    ASSERT_EQ(ctx.quads.size(), 2u);
    EXPECT_EQ(ctx.quads[0].v[0].a, 128);
    EXPECT_EQ(ctx.quads[1].v[0].a, 64);
    parent->setCascadeOpacity(false);
    ctx.quads.clear();
    eng::director().buildDrawList(ctx);
    EXPECT_EQ(ctx.quads[1].v[0].a, 128);
    EXPECT_EQ(Node::create()->getOpacity(), 255);
    child->setOpacity(400);
    EXPECT_EQ(child->getOpacity(), 255);
}

TEST_F(NodeTest, SpriteQuadLandsOnTheScreenThroughTheViewMapping) {
    Layer* layer = runScene();
    Sprite* s = Sprite::create(picture(100, 50));
    s->setPosition(100, 100);
    layer->addChild(s);
    DrawContext ctx;
    eng::director().buildDrawList(ctx);
    ASSERT_EQ(ctx.quads.size(), 1u);
    const Quad& q = ctx.quads[0];
    // Top-left corner at design (50, 125): pixel y counts down from 1024.
    EXPECT_FLOAT_EQ(q.v[0].x, 50);
    EXPECT_FLOAT_EQ(q.v[0].y, 1024 - 125);
    EXPECT_FLOAT_EQ(q.v[3].x, 150);
    EXPECT_FLOAT_EQ(q.v[3].y, 1024 - 75);
    EXPECT_EQ(q.v[0].u, 0);
    EXPECT_EQ(q.v[0].v, 0);
    EXPECT_EQ(q.v[3].u, 1);
    EXPECT_EQ(q.v[3].v, 1);
}

// A device that turns quads is handed a turned sprite as its position, turn,
// scale and anchor; the corners it works out are the ones the CPU gives.
struct TurnCase {
    float rotation, scaleX, scaleY;
    Vec2 anchor;
    bool flipped;
    bool goesTurned;
};

class TurnedSprites : public NodeTest, public ::testing::WithParamInterface<TurnCase> {};

std::vector<Quad> drawList(bool deviceTurns) {
    DrawContext ctx;
    ctx.deviceTurns = deviceTurns;
    eng::director().buildDrawList(ctx);
    return ctx.quads;
}

TEST_P(TurnedSprites, GiveTheCornersTheCpuWould) {
    const TurnCase c = GetParam();
    Layer* layer = runScene();
    Node* parent = Node::create();
    parent->setPosition(300, 400);
    parent->setRotation(-20);
    parent->setScale(1.5f);
    layer->addChild(parent);
    Sprite* s = Sprite::create(picture(100, 50));
    s->setColor({200, 100, 50, 255});
    s->setPosition(40, -30);
    s->setRotation(c.rotation);
    s->setScale(c.scaleX, c.scaleY);
    s->setAnchorPoint(c.anchor);
    s->setFlippedX(c.flipped);
    parent->addChild(s);
    const std::vector<Quad> corners = drawList(false);
    const std::vector<Quad> turned = drawList(true);
    ASSERT_EQ(corners.size(), 1u);
    ASSERT_EQ(turned.size(), 1u);
    EXPECT_EQ(corners[0].form, QuadForm::Corners);
    EXPECT_EQ(turned[0].form, c.goesTurned ? QuadForm::Turned : QuadForm::Corners);
    const Quad worked = withCorners(turned[0]);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(worked.v[i].x, corners[0].v[i].x, 1e-3);
        EXPECT_NEAR(worked.v[i].y, corners[0].v[i].y, 1e-3);
        EXPECT_EQ(worked.v[i].u, corners[0].v[i].u);
        EXPECT_EQ(worked.v[i].v, corners[0].v[i].v);
        EXPECT_EQ(worked.v[i].r, 200);
        EXPECT_EQ(worked.v[i].a, 255);
    }
    // A frame drawn by corners after a turned one gives them bit for bit as
    // before: the transforms the turned frame skipped are worked out again.
    const auto sameCorners = [](const Quad& a, const Quad& b) {
        return a.form == b.form && a.texture == b.texture && std::memcmp(a.v, b.v, sizeof a.v) == 0;
    };
    const std::vector<Quad> again = drawList(false);
    EXPECT_TRUE(sameCorners(again[0], corners[0]));
    s->setPosition(41, -30);
    (void)drawList(true);
    s->setPosition(40, -30);
    const std::vector<Quad> back = drawList(false);
    EXPECT_TRUE(sameCorners(back[0], corners[0]));
}

INSTANTIATE_TEST_SUITE_P(Turns, TurnedSprites,
                         ::testing::Values(TurnCase{33, 1, 1, {0.5f, 0.5f}, false, true},
                                           TurnCase{-127.5f, 2, 0.5f, {0.2f, 0.9f}, true, true},
                                           TurnCase{7200.25f, 1, -1, {0, 0}, false, true},
                                           TurnCase{0, 1, 1, {0.5f, 0.5f}, false, false},
                                           TurnCase{90, 1, 1, {0.5f, 0.5f}, false, false},
                                           TurnCase{-540, 2, 1, {0.5f, 0.5f}, true, false}));

TEST_F(NodeTest, ASpriteWithChildrenGoesByItsCorners) {
    Layer* layer = runScene();
    Sprite* s = Sprite::create(picture(100, 50));
    s->setPosition(200, 200);
    s->setRotation(30);
    Sprite* child = Sprite::create(picture(10, 10));
    child->setRotation(15);
    s->addChild(child);
    layer->addChild(s);
    const std::vector<Quad> quads = drawList(true);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].form, QuadForm::Corners);  // its child needs its transform
    EXPECT_EQ(quads[1].form, QuadForm::Turned);
}

struct BoxCase {
    float scaleX, scaleY, rotation;
    Vec2 anchor;
    Rect expected;
};

class BoundingBox : public NodeTest, public ::testing::WithParamInterface<BoxCase> {};

// A 100 x 50 node at (200, 300).
TEST_P(BoundingBox, IsTheAxisAlignedHullOfTheTransformedContent) {
    const BoxCase& c = GetParam();
    Node* n = sizedNode(100, 50);
    n->setAnchorPoint(c.anchor);
    n->setPosition(200, 300);
    n->setScale(c.scaleX, c.scaleY);
    n->setRotation(c.rotation);
    const Rect box = n->getBoundingBox();
    EXPECT_NEAR(box.minX(), c.expected.minX(), 1e-3);
    EXPECT_NEAR(box.minY(), c.expected.minY(), 1e-3);
    EXPECT_NEAR(box.size.width, c.expected.size.width, 1e-3);
    EXPECT_NEAR(box.size.height, c.expected.size.height, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    ScaleAndRotation, BoundingBox,
    ::testing::Values(BoxCase{1, 1, 0, {0.5f, 0.5f}, Rect(150, 275, 100, 50)},
                      BoxCase{1, 1, 0, {0, 0}, Rect(200, 300, 100, 50)},
                      BoxCase{2, 1, 0, {0.5f, 0.5f}, Rect(100, 275, 200, 50)},
                      BoxCase{0.5f, 2, 0, {0.5f, 0.5f}, Rect(175, 250, 50, 100)},
                      BoxCase{1, 1, 90, {0.5f, 0.5f}, Rect(175, 250, 50, 100)},
                      BoxCase{2, 0.5f, 90, {0.5f, 0.5f}, Rect(187.5f, 200, 25, 200)},
                      // 45 degrees: both sides become (100 + 50) / sqrt 2.
                      BoxCase{1, 1, 45, {0.5f, 0.5f}, Rect(200 - 53.033f, 300 - 53.033f, 106.066f, 106.066f)},
                      // Clockwise about the lower-left anchor: the content swings below it.
                      BoxCase{1, 1, 90, {0, 0}, Rect(200, 200, 50, 100)},
                      BoxCase{-1, 1, 0, {0.5f, 0.5f}, Rect(150, 275, 100, 50)}));

TEST_F(NodeTest, ConvertsBetweenSceneAndNodeSpace) {
    Node* parent = sizedNode(0, 0);
    parent->setPosition(100, 100);
    Node* child = sizedNode(20, 20);
    child->setPosition(10, 10);
    child->setScale(2);
    parent->addChild(child);
    const Vec2 local = child->convertToNodeSpace({130, 130});
    EXPECT_NEAR(local.x, 10, 1e-4);
    EXPECT_NEAR(local.y, 10, 1e-4);
    const Vec2 world = child->convertToWorldSpace({10, 10});
    EXPECT_NEAR(world.x, 130, 1e-4);
    EXPECT_NEAR(world.y, 130, 1e-4);
}

TEST_F(NodeTest, RectsContainTheirEdgesAndTouchingRectsIntersect) {
    const Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.containsPoint({10, 10}));
    EXPECT_TRUE(r.containsPoint({0, 5}));
    EXPECT_FALSE(r.containsPoint({10.01f, 5}));
    EXPECT_TRUE(r.intersectsRect(Rect(10, 10, 5, 5)));
    EXPECT_FALSE(r.intersectsRect(Rect(10.5f, 0, 5, 5)));
}

TEST_F(NodeTest, NamesFindChildren) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child, 3, "soapMask");
    EXPECT_EQ(parent->getChildByName("soapMask"), child);
    EXPECT_EQ(child->getLocalZOrder(), 3);
    EXPECT_EQ(parent->getChildByName("other"), nullptr);
}

TEST_F(NodeTest, WeakTurnsNullWhenItsObjectIsFreed) {
    Layer* layer = runScene();
    Weak<Node> weak = Node::create();
    layer->addChild(weak.get());
    eng::autoreleasePool().drain();
    ASSERT_TRUE(weak);  // the parent keeps it
    weak->removeFromParent();
    EXPECT_FALSE(weak);
    EXPECT_EQ(weak.get(), nullptr);
}

TEST_F(NodeTest, AutoreleasedObjectsNobodyKeepsGoAtTheEndOfTheFrame) {
    runScene();
    Weak<Node> orphan = Node::create();
    ASSERT_TRUE(orphan);
    frames(1);
    EXPECT_FALSE(orphan);
}

TEST_F(NodeTest, DestroyingAParentFreesItsSubtree) {
    Layer* layer = runScene();
    Node* parent = Node::create();
    Weak<Node> child = Node::create();
    parent->addChild(child.get());
    layer->addChild(parent);
    eng::autoreleasePool().drain();
    layer->removeChild(parent);
    EXPECT_FALSE(child);
}

class SpriteTest : public EngineTest {};

TEST_F(SpriteTest, TakesItsSizeFromThePictureAndFollowsASwap) {
    Sprite* s = Sprite::create(picture(30, 40));
    EXPECT_EQ(s->getContentSize(), Size(30, 40));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_FALSE(s->getTexture()->placeholder);
    s->setTexture(picture(8, 6));
    EXPECT_EQ(s->getContentSize(), Size(8, 6));
    EXPECT_EQ(s->getPictureFile(), "p8x6.png");
    EXPECT_EQ(eng::textures().get("p8x6.png"), s->getTexture());  // shared
}

TEST_F(SpriteTest, UnloadablePictureBecomesAPlaceholderReportedOnce) {
    writeFile("corrupt.png", "not a picture");
    for (const char* file : {"missing.png", "corrupt.png"}) {
        Sprite* a = Sprite::create(file);
        Sprite* b = Sprite::create(file);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->getTexture()->placeholder);
        EXPECT_EQ(a->getContentSize(), Size(64, 64));
        EXPECT_EQ(a->getPictureFile(), file);
        EXPECT_EQ(b->getTexture(), a->getTexture());
    }
    ASSERT_EQ(loggedLines().size(), 2u);
    EXPECT_NE(loggedLines()[0].find("missing.png"), std::string::npos);
    EXPECT_NE(loggedLines()[1].find("corrupt.png"), std::string::npos);
    const Image placeholder = TextureCache::placeholderImage();
    EXPECT_EQ(placeholder.pixels[4 * (10 * 64 + 30) + 1], 0);    // magenta field
    EXPECT_EQ(placeholder.pixels[4 * (32 * 64 + 32) + 1], 255);  // white cross
}

TEST_F(SpriteTest, WithoutADecoderPicturesArePlaceholders) {
    eng::textures().setDecoder(nullptr);
    Sprite* s = Sprite::create(picture(30, 40));
    EXPECT_TRUE(s->getTexture()->placeholder);
}

TEST_F(SpriteTest, StrictAssetsThrowNamingTheFile) {
    eng::assets().setStrict(true);
    try {
        Sprite::create("gone.png");
        FAIL() << "no AssetError";
    } catch (const AssetError& e) {
        EXPECT_EQ(e.file(), "gone.png");
    }
}

}  // namespace
}  // namespace enginetest

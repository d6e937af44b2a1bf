// The in-process runner: virtual clock, touches through the screen mapping,
// background, globals and the state dump.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "game/globals.h"
#include "game/scene_scaffold.h"
#include "hosts/headless/state_dump.h"
#include "platform/engine/engine_context.h"
#include "tests/support/headless_harness.h"

namespace {

using harness::Json;
using ::testing::ElementsAre;

// A node on top of the running layer that records every touch offered to it,
// claiming without swallowing so the game still gets them.
class TouchProbe {
public:
    // What is kept of one touch: its phase, its place in the layer's design coordinates and the id
    // of the finger, all copied out of the event.
    struct Seen {
        eng::TouchPhase phase;
        eng::Vec2 at;
        int id;
    };

    // The callbacks hold a pointer to this probe, so it has to stay alive and in place while
    // touches are still being sent. Create it after the launch, when there is a running layer to
    // attach it to.
    explicit TouchProbe(eng::Layer* layer) {
        eng::Node* node = eng::Node::create();
        // The very high z puts the node in front of the scene's own children, so the probe is
        // offered a touch before something below can swallow it.
        layer->addChild(node, 1'000'000);
        eng::TouchListener* listener = eng::TouchListener::create();
        listener->setSwallowTouches(false);
        // The comma notes the touch and then returns true. Returning true claims it, and only a
        // claimed touch brings its later moves, end or cancel to this listener.
        listener->onTouchBegan = [this](eng::Touch& t) { return note(eng::TouchPhase::Began, t), true; };
        listener->onTouchMoved = [this](eng::Touch& t) { note(eng::TouchPhase::Moved, t); };
        listener->onTouchEnded = [this](eng::Touch& t) { note(eng::TouchPhase::Ended, t); };
        listener->onTouchCancelled = [this](eng::Touch& t) { note(eng::TouchPhase::Cancelled, t); };
        node->addTouchListener(listener);
    }

    const std::vector<Seen>& seen() const { return seen_; }

private:
    void note(eng::TouchPhase phase, const eng::Touch& t) { seen_.push_back({phase, t.getLocation(), t.id}); }
    std::vector<Seen> seen_;
};

// A layer of the test's own, so scene content does not matter.
class ProbeLayer : public eng::Layer {
public:
    static ProbeLayer* create() { return game::createLayer<ProbeLayer>(); }
    // This name is what the dump shows as "scene" while the layer runs and as "to" during the fade
    // towards it.
    const char* className() const override { return "ProbeLayer"; }
    // The two values turn up under "fields" in the dump, one number and one boolean, so that both
    // kinds are compared there.
    void describeFields(eng::FieldSink& sink) const override {
        sink.field("answer", 42);
        sink.field("ready", true);
    }
};

// The size goes into the options because it has to be known before the runner is launched.
headless::Options withWindow(int w, int h) {
    headless::Options options = harness::testOptions();
    options.windowWidth = w;
    options.windowHeight = h;
    return options;
}

TEST(Runner, VirtualClockAdvancesOneSixtiethPerFrame) {
    auto runner = harness::launched();
    Json start = harness::dump(*runner);
    EXPECT_EQ(start["frame"], 0);
    EXPECT_EQ(start["time"], 0.0);
    runner->frames(30);
    runner->wait(1.0);
    runner->wait(0.01);  // round(0.6) = 1 frame
    Json d = harness::dump(*runner);
    EXPECT_EQ(d["frame"], 91);
    // 30 + 60 + 1 frames make 91, and 91 / 60 = 1.51666... is written as 1.5167. The expected
    // value goes through the same rounding as the dump, so the two are equal as doubles.
    EXPECT_DOUBLE_EQ(d["time"].get<double>(), headless::round4(91.0 / 60));
}

TEST(Runner, TouchCommandsTakeTheirFramesAndArriveWhereTheScriptSaid) {
    auto runner = harness::launched();
    ASSERT_NE(runner->runningLayer(), nullptr);
    TouchProbe probe(runner->runningLayer());
    runner->tap(100, 200, 2);
    // A tap takes two frames, one for the press and one for the release. The last argument is the
    // finger's id and not a count.
    EXPECT_EQ(eng::director().frameCount(), 2);
    runner->drag(10, 20, 110, 420, 4);
    // A drag of 4 steps takes 6 frames: the press, four moves and the release.
    EXPECT_EQ(eng::director().frameCount(), 2 + 6);

    std::vector<std::tuple<eng::TouchPhase, float, float, int>> seen;
    for (const auto& s : probe.seen()) seen.emplace_back(s.phase, s.at.x, s.at.y, s.id);
    using P = eng::TouchPhase;
    // The drag covers 100 across and 400 up in 4 steps, so each move adds (25, 100): from (10, 20)
    // to (35, 120) and on to (110, 420). The release repeats the last place. The tap keeps its id
    // 2, while the drag, given none, uses 0.
    EXPECT_THAT(seen,
                ElementsAre(std::tuple(P::Began, 100.f, 200.f, 2), std::tuple(P::Ended, 100.f, 200.f, 2),
                            std::tuple(P::Began, 10.f, 20.f, 0), std::tuple(P::Moved, 35.f, 120.f, 0),
                            std::tuple(P::Moved, 60.f, 220.f, 0), std::tuple(P::Moved, 85.f, 320.f, 0),
                            std::tuple(P::Moved, 110.f, 420.f, 0), std::tuple(P::Ended, 110.f, 420.f, 0)));
}

TEST(Runner, CancelReachesTheClaimingListener) {
    auto runner = harness::launched();
    TouchProbe probe(runner->runningLayer());
    runner->down(300, 300);
    runner->cancel(310, 320);
    // Exactly two records: the cancel comes without a move before it, although its place differs
    // from that of the press.
    ASSERT_EQ(probe.seen().size(), 2u);
    EXPECT_EQ(probe.seen()[1].phase, eng::TouchPhase::Cancelled);
}

struct Window {
    int w, h;
};

class RunnerWindow : public ::testing::TestWithParam<Window> {};

TEST_P(RunnerWindow, ATapInDesignCoordinatesLandsThereAtAnyWindowSize) {
    auto runner = harness::launched(withWindow(GetParam().w, GetParam().h));
    TouchProbe probe(runner->runningLayer());
    // Two opposite corners, the middle and a point with fractions, which would show a place
    // rounded to whole design units on the way.
    const std::vector<eng::Vec2> points = {{0, 0}, {768, 1024}, {384, 512}, {123.5f, 987.25f}};
    for (eng::Vec2 p : points) runner->tap(p.x, p.y);
    ASSERT_EQ(probe.seen().size(), points.size() * 2);
    for (size_t i = 0; i < points.size(); ++i) {
        // Each tap leaves two records, so the press of point i is at 2 * i. The small tolerance
        // allows for float rounding on the way to window pixels and back.
        EXPECT_NEAR(probe.seen()[2 * i].at.x, points[i].x, 1e-3);
        EXPECT_NEAR(probe.seen()[2 * i].at.y, points[i].y, 1e-3);
    }
}

// The design's own size, both halved, and windows that are too wide or too tall, so the mapping is
// tried with scales below and above 1 and with bars on either pair of sides.
INSTANTIATE_TEST_SUITE_P(Sizes, RunnerWindow,
                         ::testing::Values(Window{768, 1024}, Window{1536, 1024}, Window{384, 512},
                                           Window{1000, 1000}, Window{768, 2048}, Window{1080, 1920}));

// A white picture over the whole design area.
void coverDesignArea(eng::Layer* layer) {
    // 4 x 4 pixels of 4 bytes each, all 255: opaque white.
    eng::Image white{4, 4, std::vector<uint8_t>(4 * 4 * 4, 255)};
    eng::Sprite* cover = eng::Sprite::createWithTexture(eng::textures().fromImage(white));
    // 768 / 4 = 192 and 1024 / 4 = 256 stretch the small picture to the design's size; placed by
    // its middle at (384, 512), it covers the area exactly.
    cover->setScale(768 / 4.f, 1024 / 4.f);
    cover->setPosition(384, 512);
    layer->addChild(cover, 1'000'000);
}

// Rows follow each other without gaps, 4 bytes a pixel with red first. Nothing checks the range,
// so x and y have to lie inside the image.
uint8_t redAt(const eng::Image& image, int x, int y) {
    return image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
}

// The scale is the smaller of 1536 / 768 = 2 and 1024 / 1024 = 1, which leaves 1536 - 768 = 768
// columns, 384 for each bar.
TEST(Runner, WideWindowLetterboxesTheDesignAreaInTheMiddle) {
    auto runner = harness::launched(withWindow(1536, 1024));
    coverDesignArea(runner->runningLayer());
    std::optional<eng::Image> shot = runner->renderImage();
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width, 1536);
    ASSERT_EQ(shot->height, 1024);
    // Scale 1: the design area spans x 384..1152, black bars on both sides.
    for (int y : {2, 512, 1021}) {
        EXPECT_EQ(redAt(*shot, 10, y), 0);
        // The samples keep three or four pixels away from the edges at 384 and 1152, so blending
        // right at an edge does not matter, while an area displaced by more than that would fail.
        EXPECT_EQ(redAt(*shot, 381, y), 0);
        EXPECT_EQ(redAt(*shot, 387, y), 255);
        EXPECT_EQ(redAt(*shot, 1148, y), 255);
        EXPECT_EQ(redAt(*shot, 1155, y), 0);
    }
}

TEST(Runner, TallWindowLetterboxesAboveAndBelow) {
    auto runner = harness::launched(withWindow(384, 1024));
    coverDesignArea(runner->runningLayer());
    std::optional<eng::Image> shot = runner->renderImage();
    ASSERT_TRUE(shot);
    // Scale 0.5: 384 x 512 centred, rows 256..768.
    EXPECT_EQ(redAt(*shot, 192, 100), 0);
    // Three pixels to either side of the edges at rows 256 and 768. The scale is the smaller of
    // 384 / 768 = 0.5 and 1024 / 1024 = 1.
    EXPECT_EQ(redAt(*shot, 192, 253), 0);
    EXPECT_EQ(redAt(*shot, 192, 259), 255);
    EXPECT_EQ(redAt(*shot, 192, 765), 255);
    EXPECT_EQ(redAt(*shot, 192, 771), 0);
}

TEST(Runner, BackgroundStopsGameTimeAndDropsTouches) {
    auto runner = harness::launched();
    TouchProbe probe(runner->runningLayer());
    runner->frames(30);
    runner->background();
    runner->background();  // already there: nothing more happens
    EXPECT_TRUE(runner->inBackground());
    EXPECT_FALSE(eng::director().isAnimating());
    runner->wait(5);
    runner->frames(100);
    runner->tap(384, 512);
    Json during = harness::dump(*runner);
    // Still the 30 frames from before: the 5 seconds, the 100 frames and the tap asked for in the
    // background add nothing, so the time stays at 30 / 60 = 0.5.
    EXPECT_EQ(during["frame"], 30);
    EXPECT_EQ(during["time"], 0.5);
    EXPECT_EQ(during["background"], true);
    EXPECT_TRUE(probe.seen().empty());

    runner->foreground();
    runner->frames(2);
    Json after = harness::dump(*runner);
    // The count goes on from 30 by the two new frames; the time spent in the background is not
    // made up for.
    EXPECT_EQ(after["frame"], 32);
    EXPECT_EQ(after["background"], false);
    std::vector<std::string> ops;
    for (const Json& e : harness::eventsOfKind(after, "app")) ops.push_back(e["op"]);
    // A single "background" entry shows that the second call was not recorded.
    EXPECT_THAT(ops, ElementsAre("launch", "background", "foreground"));
    EXPECT_EQ(harness::eventsOfKind(after, "app")[1]["frame"], 30);
}

TEST(Runner, SetWritesGlobalsAndANewRunnerStartsAfresh) {
    {
        // The inner scope destroys this runner before the next is launched, so the second one
        // cannot simply be sharing a live game with it.
        auto runner = harness::launched();
        EXPECT_TRUE(runner->set("FLAG_LIPS", 5));
        EXPECT_TRUE(runner->set("levelNo", 2));
        // An unknown name is reported by the return value, and the dump below shows that the known
        // globals kept what was set.
        EXPECT_FALSE(runner->set("FLAG_NOSE", 1));
        Json d = harness::dump(*runner);
        EXPECT_EQ(d["globals"]["FLAG_LIPS"], 5);
        EXPECT_EQ(d["globals"]["levelNo"], 2);
        runner->frames(10);
    }
    auto fresh = harness::launched();
    Json d = harness::dump(*fresh);
    EXPECT_EQ(d["globals"]["FLAG_LIPS"], 0);
    EXPECT_EQ(d["globals"]["levelNo"], 0);
    EXPECT_EQ(d["frame"], 0);
    // Only the new launch is listed: the event log starts afresh too, along with the globals and
    // the clock.
    EXPECT_EQ(harness::eventsOfKind(d, "app").size(), 1u);
}

TEST(Runner, ScriptTextRunsInProcess) {
    auto runner = harness::launched();
    std::ostringstream out;
    std::string error;
    // "dump -" writes into the stream passed here, which lets the test read the dump without
    // starting a program.
    EXPECT_EQ(harness::runScript(*runner, "frames 4\nset MUSIC 0\ndump -\n", &error, &out), 0) << error;
    Json d = harness::lastDump(out.str());
    EXPECT_EQ(d["frame"], 4);
    EXPECT_EQ(d["globals"]["MUSIC"], 0);
}

// --- the dump ------------------------------------------------------------------

void expectKeys(const Json& object, const std::vector<const char*>& keys, const std::string& what) {
    // Only the presence of a key is checked, so a null value passes; a node without a size, for
    // instance, has a null "box".
    for (const char* key : keys) EXPECT_TRUE(object.contains(key)) << what << " lacks \"" << key << "\"";
}

// No float in the dump has more than 4 decimals.
void expectShortFloats(const Json& value, const std::string& path = "") {
    // Walks down through objects and arrays and gathers the path on the way, so that a failure
    // names the value, such as ".nodes[3].x".
    if (value.is_number_float()) {
        const std::string text = Json(value).dump();
        const size_t dot = text.find('.');
        // Counts the characters after the dot: "1.5167" has 6 characters with the dot at index 1,
        // so 6 - 1 - 1 = 4 passes. A number printed without a dot passes as well.
        EXPECT_TRUE(dot == std::string::npos || text.size() - dot - 1 <= 4) << path << " = " << text;
    } else if (value.is_object()) {
        for (const auto& [k, v] : value.items()) expectShortFloats(v, path + "." + k);
    } else if (value.is_array()) {
        for (size_t i = 0; i < value.size(); ++i)
            expectShortFloats(value[i], path + "[" + std::to_string(i) + "]");
    }
}

// The keys required of every node whatever its type; those of a single type, such as "percent" or
// "text", are checked in the tests that create such nodes.
const std::vector<const char*> kNodeKeys = {"name",    "type",   "parent", "picture",  "x",
                                            "y",       "scaleX", "scaleY", "rotation", "opacity",
                                            "visible", "z",      "order",  "box",      "actions"};

void expectWellFormed(const Json& d) {
    expectKeys(d,
               {"frame", "time", "background", "scene", "transition", "globals", "fields", "nodes", "audio",
                "events"},
               "dump");
    expectKeys(d["globals"],
               {"MUSIC", "levelNo", "FLAG_EYES", "FLAG_EYELINER", "FLAG_EYEBROW", "FLAG_BLUSH", "FLAG_LIPS",
                "FLAG_EYESHADOW", "FLAG_HAIR", "FLAG_EARING"},
               "globals");
    expectKeys(d["audio"], {"music", "effectsVolume", "playing"}, "audio");
    expectKeys(d["audio"]["music"], {"file", "playing", "paused", "loop", "volume"}, "music");
    for (const Json& node : d["nodes"]) expectKeys(node, kNodeKeys, "node " + node.value("name", "?"));
    for (const Json& e : d["events"]) expectKeys(e, {"frame", "time", "kind"}, "event");
    expectShortFloats(d);
}

TEST(Dump, HasEveryKeyFromTheFirstFrameOn) {
    auto runner = harness::launched();
    // Four dumps, 22 frames apart (0.37 s is 22.2 frames): the first comes before any frame has
    // run, when the keys have to be there already.
    for (int step = 0; step < 4; ++step) {
        Json d = harness::dump(*runner);
        expectWellFormed(d);
        EXPECT_EQ(d["scene"], "LoadingScreen");
        runner->wait(0.37);
    }
}

TEST(Dump, RecordsTheLaunchAndTheMusic) {
    auto runner = harness::launched();
    Json d = harness::dump(*runner);
    ASSERT_FALSE(d["events"].empty());
    // The whole object is compared, so an additional key in the launch event would fail here as
    // well.
    EXPECT_EQ(d["events"][0], (Json{{"frame", 0}, {"time", 0.0}, {"kind", "app"}, {"op", "launch"}}));
    std::vector<Json> music = harness::eventsOfKind(d, "music");
    ASSERT_FALSE(music.empty());
    EXPECT_EQ(music[0]["op"], "play");
    EXPECT_EQ(music[0]["file"], "BG.mp3");
    EXPECT_EQ(music[0]["loop"], true);
    EXPECT_EQ(d["audio"]["music"]["file"], "BG.mp3");
}

// A scene of the test's own kinds of node, faded to from the loading screen.
eng::Scene* probeScene() {
    eng::Scene* scene = game::createSceneWith<ProbeLayer>();
    eng::Layer* layer = scene->gameLayer();
    eng::Node* below = eng::Node::create();
    below->setName("below");
    // A negative z places this child before its parent layer in drawing order.
    layer->addChild(below, -1);
    // 2 x 2 pixels of 4 bytes make the 16 bytes, and all channels hold 200.
    eng::Image red{2, 2, std::vector<uint8_t>(16, 200)};
    eng::Sprite* pic = eng::Sprite::createWithTexture(eng::textures().fromImage(red));
    pic->setName("pic");
    // This place and the rotation of a third have more than four decimals on purpose, so the dump
    // has to round them.
    pic->setPosition(100.123456f, 200);
    pic->setScale(3);
    pic->setRotation(1.0f / 3);
    layer->addChild(pic, 2);
    eng::Node* child = eng::Node::create();
    child->setName("child");
    pic->addChild(child);
    // Added after the picture but with a lower z (1 against 2), so the dump can only list it first
    // by sorting.
    eng::ProgressBar* bar =
        eng::ProgressBar::create(eng::Sprite::createWithTexture(eng::textures().fromImage(red)));
    bar->setName("bar");
    bar->setPercentage(37.5f);
    layer->addChild(bar, 1);
    // At 60 particles a second the limit of 10 is soon reached, and a life of 5 s outlasts the 75
    // frames (1.25 s) the test runs, so some are alive when it looks.
    eng::EmitterConfig config;
    config.maxParticles = 10;
    config.emissionRate = 60;
    config.life = 5;
    eng::ParticleSystem* emitter = eng::ParticleSystem::createWithConfig(config, "sparks");
    emitter->setName("emitter");
    layer->addChild(emitter, 3);
    return scene;
}

TEST(Dump, NodesInDrawingOrderWithTheirTypeKeysAndTheFade) {
    auto runner = harness::launched();
    eng::director().replaceScene(probeScene(), 1.0f);
    runner->frames(15);

    Json during = harness::dump(*runner);
    expectWellFormed(during);
    EXPECT_EQ(during["scene"], "LoadingScreen");
    // 15 of the fade's 60 frames have passed, hence 0.25. Until the fade is over, "scene" goes on
    // naming the old scene.
    EXPECT_EQ(during["transition"], (Json{{"to", "ProbeLayer"}, {"duration", 1.0}, {"elapsed", 0.25}}));

    // 60 more frames make 75, well past the end of the fade at 60.
    runner->frames(60);
    Json d = harness::dump(*runner);
    expectWellFormed(d);
    EXPECT_EQ(d["scene"], "ProbeLayer");
    EXPECT_EQ(d["transition"], nullptr);
    EXPECT_EQ(d["fields"], (Json{{"answer", 42}, {"ready", true}}));

    std::vector<std::string> order;
    for (const Json& n : d["nodes"])
        order.push_back(n["type"].get<std::string>() + ":" + n["name"].get<std::string>());
    // By z: -1 comes before the layer itself, then 1, 2 with its child right behind it, and 3. The
    // scene and the layer have no name, so nothing follows their colon.
    EXPECT_THAT(order, ElementsAre("scene:", "node:below", "layer:", "progressBar:bar", "sprite:pic",
                                   "node:child", "emitter:emitter"));

    const Json pic = harness::findNode(d, "pic");
    EXPECT_EQ(pic["x"], 100.1235);
    EXPECT_EQ(pic["scaleX"], 3.0);
    EXPECT_EQ(pic["rotation"], 0.3333);
    // The texture was made from pixels in memory, so there is no file to name. The parent is empty
    // as well, because the layer has no name.
    EXPECT_EQ(pic["picture"], "");
    EXPECT_EQ(pic["parent"], "");
    EXPECT_EQ(pic["z"], 2);
    EXPECT_TRUE(pic["box"].is_array());
    EXPECT_EQ(harness::findNode(d, "child")["parent"], "pic");
    EXPECT_EQ(harness::findNode(d, "child")["box"], nullptr);
    EXPECT_EQ(harness::findNode(d, "bar")["percent"], 37.5);
    const Json emitter = harness::findNode(d, "emitter");
    EXPECT_EQ(emitter["plist"], "sparks");
    EXPECT_EQ(emitter["active"], true);
    EXPECT_GT(emitter["particles"].get<int>(), 0);

    const std::vector<Json> scenes = harness::eventsOfKind(d, "scene");
    // Stops the test here if there are fewer than two events, since the lines below index them.
    ASSERT_GE(scenes.size(), 2u);
    EXPECT_EQ(scenes[0]["op"], "run");
    EXPECT_EQ(scenes[1]["op"], "replace");
    EXPECT_EQ(scenes[1]["to"], "ProbeLayer");
}

TEST(Dump, MenuItemsAndLabelsCarryTheirKeys) {
    auto runner = harness::launched();
    eng::Layer* layer = runner->runningLayer();
    eng::MenuItemImage* item = eng::MenuItemImage::create("normal.png", "pressed.png", [](eng::Node*) {});
    item->setName("item");
    // Disabled on purpose, so that "enabled" in the dump has to come from the item's state.
    item->setEnabled(false);
    layer->addChild(eng::Menu::create({item}), 5);
    eng::Label* label = eng::Label::createWithTTF("Hello", "fonts/arial.ttf", 20);
    label->setName("label");
    layer->addChild(label, 6);
    // No frame runs between adding the nodes and the dump, so the dump has to read the tree as it
    // stands.
    Json d = harness::dump(*runner);
    const Json jItem = harness::findNode(d, "item");
    EXPECT_EQ(jItem["type"], "menuItem");
    EXPECT_EQ(jItem["picture"], "normal.png");
    EXPECT_EQ(jItem["selectedPicture"], "pressed.png");
    EXPECT_EQ(jItem["enabled"], false);
    EXPECT_EQ(jItem["selected"], false);
    EXPECT_EQ(harness::findNode(d, "label")["text"], "Hello");
    expectWellFormed(d);
}

}  // namespace

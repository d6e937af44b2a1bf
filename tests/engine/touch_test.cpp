/*
 * Checks how touches travel from the director to listeners on nodes, and how a menu takes its
 * share of them before the layer beneath. A test builds a small node tree, attaches probes and
 * queues touch phases, and a frame is run after queuing so that delivery happens before the
 * expectations. Probes append to one journal owned by the fixture, so comparing it with a list
 * checks who was called and in what order. The menu tests add a layer probe under a menu: an empty
 * journal there means the menu kept the touch.
 */
#include "platform/engine/engine_context.h"
#include "tests/engine/engine_fixture.h"

namespace enginetest {
namespace {

using namespace eng;

// A listener that writes what it receives into a shared journal.
struct Probe {
    // Entries read name, phase and finger id run together, as in "high:began0".
    std::string name;
    // Read anew at every began, so a test can change the answer between touches.
    bool claims = true;
    std::vector<std::string>* journal;

    // The callbacks capture this probe's address, so it must neither move nor die while the
    // listener can still be called. The listener is returned so that a test can change it further,
    // for example disable it.
    TouchListener* attach(Node* node, bool swallow) {
        TouchListener* l = TouchListener::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this](Touch& t) {
            journal->push_back(name + ":began" + std::to_string(t.id));
            return claims;
        };
        l->onTouchMoved = [this](Touch& t) { journal->push_back(name + ":moved" + std::to_string(t.id)); };
        l->onTouchEnded = [this](Touch& t) { journal->push_back(name + ":ended" + std::to_string(t.id)); };
        l->onTouchCancelled = [this](Touch& t) {
            journal->push_back(name + ":cancelled" + std::to_string(t.id));
        };
        node->addTouchListener(l);
        return l;
    }
};

class TouchTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        layer = runScene();
    }
    // Fills the probe by position, so the order of its fields matters here.
    Probe probe(const std::string& name, bool claims = true) { return Probe{name, claims, &journal}; }
    static void touch(TouchPhase phase, float x, float y, int id = 0) {
        eng::director().queueTouchDesign(phase, id, {x, y});
        // Queuing alone delivers nothing to the journal the tests read; the frame does, and each
        // phase gets its own.
        frames(1);
    }
    static void tap(float x, float y, int id = 0) {
        touch(TouchPhase::Began, x, y, id);
        touch(TouchPhase::Ended, x, y, id);
    }
    Layer* layer = nullptr;
    std::vector<std::string> journal;
};

TEST_F(TouchTest, NodeDrawnOnTopIsAskedFirstAndSwallowingStopsTheRest) {
    Node* low = Node::create();
    Node* high = Node::create();
    // Added and attached in an order that disagrees with the expected one, so only the z values 5
    // and 1 can explain why high comes first.
    layer->addChild(high, 5);
    layer->addChild(low, 1);
    Probe a = probe("layer"), b = probe("low"), c = probe("high");
    a.attach(layer, true);
    b.attach(low, true);
    c.attach(high, true);
    tap(1, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"high:began0", "high:ended0"}));
}

TEST_F(TouchTest, DecliningOrNonSwallowingListenersPassTheTouchOn) {
    Node* top = Node::create();
    Node* middle = Node::create();
    layer->addChild(middle, 1);
    layer->addChild(top, 2);
    Probe t = probe("top", false), m = probe("middle"), l = probe("layer");
    t.attach(top, true);      // declines
    m.attach(middle, false);  // claims without swallowing
    l.attach(layer, true);
    tap(1, 1);
    // Swallowing counts only together with a claim: top declines, so middle is asked and top hears
    // no end. Middle claims but does not swallow, so layer claims the same finger too and both get
    // the end.
    EXPECT_EQ(journal, (std::vector<std::string>{"top:began0", "middle:began0", "layer:began0",
                                                 "middle:ended0", "layer:ended0"}));
}

TEST_F(TouchTest, ListenersOfOneNodeAreAskedInRegistrationOrder) {
    // Both listeners sit on the same node, so z order cannot separate them.
    Probe first = probe("first", false), second = probe("second");
    first.attach(layer, true);
    second.attach(layer, true);
    tap(1, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"first:began0", "second:began0", "second:ended0"}));
}

TEST_F(TouchTest, MovedAndEndedFollowOnlyAClaimedBegan) {
    Probe p = probe("layer", false);
    p.attach(layer, true);
    touch(TouchPhase::Began, 1, 1);
    touch(TouchPhase::Moved, 2, 2);
    touch(TouchPhase::Ended, 2, 2);
    touch(TouchPhase::Moved, 3, 3);  // no touch down at all
    EXPECT_EQ(journal, (std::vector<std::string>{"layer:began0"}));
}

TEST_F(TouchTest, EachFingerIsClaimedOnItsOwn) {
    Node* top = Node::create();
    layer->addChild(top, 1);
    Probe t = probe("top"), l = probe("layer");
    t.attach(top, true);
    l.attach(layer, true);
    touch(TouchPhase::Began, 1, 1, 0);  // top claims finger 0
    // Finger 0 is already claimed, so this affects only later begans: top still receives moved0
    // and cancelled0, while finger 1 belongs to the layer.
    t.claims = false;
    touch(TouchPhase::Began, 1, 1, 1);  // finger 1 falls through to the layer
    touch(TouchPhase::Moved, 2, 2, 1);
    touch(TouchPhase::Moved, 2, 2, 0);
    touch(TouchPhase::Cancelled, 2, 2, 0);
    touch(TouchPhase::Ended, 2, 2, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"top:began0", "top:began1", "layer:began1", "layer:moved1",
                                                 "top:moved0", "top:cancelled0", "layer:ended1"}));
}

TEST_F(TouchTest, DisabledListenersAndOtherScenesAreNotAsked) {
    Probe p = probe("layer");
    p.attach(layer, true)->setEnabled(false);
    Node* offStage = Node::create();
    // No parent holds this node, so the test keeps its own reference across the frames that tap
    // runs, and gives it back at the end.
    offStage->retain();
    Probe o = probe("offStage");
    o.attach(offStage, true);
    tap(1, 1);
    EXPECT_TRUE(journal.empty());
    offStage->release();
}

TEST_F(TouchTest, TouchLocationsArriveInDesignCoordinates) {
    Vec2 got;
    TouchListener* l = TouchListener::create();
    l->onTouchBegan = [&](Touch& t) {
        got = t.getLocation();
        return true;
    };
    layer->addTouchListener(l);
    eng::director().queueTouch(TouchPhase::Began, 0, {100, 24});  // pixels, y down
    frames(1);
    // The y axis is turned over in a height of 1024: 24 down from the top is 1024 - 24 = 1000 up
    // from the bottom, and x stays 100.
    EXPECT_EQ(got, Vec2(100, 1000));
}

TEST_F(TouchTest, RemovedNodesLoseTheirListenersAndClaims) {
    Node* top = Node::create();
    layer->addChild(top, 1);
    Probe t = probe("top");
    t.attach(top, true);
    touch(TouchPhase::Began, 1, 1);
    // Removal comes while top holds the claim on finger 0, so the end that follows must find no
    // receiver, and neither must the new tap.
    top->removeFromParent();
    touch(TouchPhase::Ended, 1, 1);
    tap(1, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"top:began0"}));
}

class MenuTest : public TouchTest {
protected:
    void SetUp() override {
        TouchTest::SetUp();
        Probe p = probe("layer");
        // Copied to the heap before attaching, because the listener keeps the probe's address;
        // attaching the local p would leave it dangling once SetUp returns.
        layerProbe = std::make_unique<Probe>(p);
        layerProbe->attach(layer, true);
        item = MenuItemImage::create(picture(100, 100, "normal.png"), picture(100, 100, "pressed.png"),
                                     [this](Node* sender) {
                                         EXPECT_EQ(sender, item);
                                         ++activations;
                                     });
        item->setPosition(0, 200);  // the menu stands at (384, 512): item at (384, 712)
        menu = Menu::create({item});
        // The high z puts the menu above the layer, whose own listener would otherwise swallow the
        // touch.
        layer->addChild(menu, 150);
    }
    std::unique_ptr<Probe> layerProbe;
    MenuItemImage* item = nullptr;
    Menu* menu = nullptr;
    int activations = 0;
};

TEST_F(MenuTest, StandsAtTheVisibleCentre) { EXPECT_EQ(menu->getPosition(), Vec2(384, 512)); }

TEST_F(MenuTest, TakesTouchesOnItsItemsBeforeTheLayerAndActivatesOnEnd) {
    touch(TouchPhase::Began, 384, 712);
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(activations, 0);  // only when the touch ends
    // Still within the 100 x 100 item though 16 right and 28 up from the start: the end must be
    // inside the item, not on the same point.
    touch(TouchPhase::Ended, 400, 740);
    EXPECT_EQ(activations, 1);
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(journal.empty());  // never reached the layer
}

TEST_F(MenuTest, EndingOutsideTheItemDoesNotActivateIt) {
    touch(TouchPhase::Began, 384, 712);
    // 900 is 188 above the item's centre, well past its half height of 50. The menu keeps its
    // claim while the finger is outside, so the selection can return and the layer hears nothing.
    touch(TouchPhase::Moved, 384, 900);
    EXPECT_FALSE(item->isSelected());
    touch(TouchPhase::Moved, 390, 720);
    EXPECT_TRUE(item->isSelected());
    touch(TouchPhase::Moved, 384, 900);
    touch(TouchPhase::Ended, 384, 900);
    EXPECT_EQ(activations, 0);
    EXPECT_TRUE(journal.empty());
}

TEST_F(MenuTest, TouchesBesideOrOnDisabledOrHiddenItemsGoToTheLayer) {
    tap(100, 100);
    item->setEnabled(false);
    tap(384, 712);
    // Enabled again so that hiding is the only reason the third tap passes by.
    item->setEnabled(true);
    item->setVisible(false);
    tap(384, 712);
    EXPECT_EQ(activations, 0);
    // Three taps, each journalled by the layer as a began and an ended.
    EXPECT_EQ(journal.size(), 6u);
}

TEST_F(MenuTest, PressedItemShowsItsSelectedPicture) {
    item->setNormalImage(picture(50, 60, "other.png"));
    EXPECT_EQ(item->getNormalFile(), "other.png");
    EXPECT_EQ(item->getSelectedFile(), "pressed.png");
    // The size follows the new normal picture, while the selected one stays 100 wide; that
    // difference lets the width check below tell which was drawn.
    EXPECT_EQ(item->getContentSize(), Size(50, 60));
    touch(TouchPhase::Began, 384, 712);
    DrawContext ctx;
    eng::director().buildDrawList(ctx);
    ASSERT_EQ(ctx.quads.size(), 1u);  // the pressed picture only, 100 x 100
    EXPECT_FLOAT_EQ(ctx.quads[0].v[2].x - ctx.quads[0].v[0].x, 100);
}

TEST_F(MenuTest, ItemAtFindsTheTopmostEnabledItem) {
    MenuItemImage* over = MenuItemImage::create(picture(100, 100, "normal.png"), "", nullptr);
    // Centred at x 384 + 20 = 404, it spans 354 to 454, and the first item 334 to 434. So 400 lies
    // in both, where the later child wins, and 340 only in the first.
    over->setPosition(20, 200);
    menu->addChild(over);
    EXPECT_EQ(menu->itemAt({400, 712}), over);
    EXPECT_EQ(menu->itemAt({340, 712}), item);
    over->setEnabled(false);
    EXPECT_EQ(menu->itemAt({400, 712}), item);
    EXPECT_EQ(menu->itemAt({384, 300}), nullptr);
}

}  // namespace
}  // namespace enginetest

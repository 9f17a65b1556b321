/*
 * Drives menus, their items and touch-enabled layers with made-up touches inside a running scene
 * and checks who reacts. The fixture starts a scene for each test, and its helpers turn ids and
 * points into dispatcher events. Items made by the fixture append their letter to a shared text
 * when activated, and the recording layer logs what reaches it, so results are read as short
 * strings. A menu or layer has to be added to the running scene before it can receive a touch, and
 * a tap needs both its beginning and its end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/MenuItemToggle.h"
#include "engine/scene/Touch.h"

using namespace engine;

namespace {

/// A layer that writes the touches it receives: "b1" for touch 1 beginning, "m1", "e1", "c1".
struct RecordingLayer : Layer {
    std::string log;
    static RecordingLayer* create() { return createAutoreleased<RecordingLayer>(&RecordingLayer::init); }
    void record(char phase, const std::vector<Touch*>& touches) {
        for (Touch* t : touches) {
            // Adding a char to a std::string gives text, so phase 'b' with touch 1 appends "b1 ".
            // The trailing space is part of the strings the tests compare with.
            log += phase + std::to_string(t->getId()) + " ";
        }
    }
    void onTouchesBegan(const std::vector<Touch*>& t) override { record('b', t); }
    void onTouchesMoved(const std::vector<Touch*>& t) override { record('m', t); }
    void onTouchesEnded(const std::vector<Touch*>& t) override { record('e', t); }
    void onTouchesCancelled(const std::vector<Touch*>& t) override { record('c', t); }
};

class MenuTest : public enginetest::DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        scene_ = runScene();
    }
    /// A plain item of `size` points at `position` that writes `name` when activated.
    MenuItem* item(char name, Size size = {40, 20}, Point position = {}) {
        // The handler captures the fixture and a copy of the letter, so one text shows both which
        // items fired and in what order.
        MenuItem* i = MenuItem::create([this, name](Ref*) { activated_ += name; });
        i->setContentSize(size);
        i->setPosition(position);
        return i;
    }
    // The two lists run in parallel: the first id belongs to the first point. Several pairs make
    // one event with several fingers.
    void touch(TouchDispatcher::Phase phase, std::vector<int> ids, std::vector<Point> points) {
        enginetest::sendTouches(phase, std::move(ids), std::move(points));
    }
    // Begins and ends at the same point, so an item that is hit is also the one released on. The
    // id matters when a test logs touches or keeps another finger down.
    void tap(Point p, int id = 1) {
        touch(TouchDispatcher::Phase::Began, {id}, {p});
        touch(TouchDispatcher::Phase::Ended, {id}, {p});
    }

    Scene* scene_ = nullptr;
    std::string activated_;
};

TEST_F(MenuTest, ItemsAreHitOnTheirScaledTurnedAndPlacedContent) {
    Menu* menu = Menu::create({item('a', {20, 10}, {100, 100})});
    menu->setPosition(50, 50);
    scene_->addChild(menu);
    MenuItem* a = static_cast<MenuItem*>(menu->getChildren()[0]);
    struct Case {
        const char* name;
        float scale, rotation;
        Point point;
        bool hit;
    };
    // The item's centre lies at (50 + 100, 50 + 100) = (150, 150). Unscaled it covers x 140 to 160
    // and y 145 to 155, and the edge counts as a hit. At scale 2 it covers 130 to 170 by 140 to
    // 160, so 168 is inside and 171 outside. A quarter turn gives 145 to 155 by 140 to 160.
    const Case cases[] = {
        {"centre", 1, 0, {150, 150}, true},
        {"edge", 1, 0, {160, 155}, true},
        {"outside", 1, 0, {161, 150}, false},
        {"inside only when scaled", 2, 0, {168, 158}, true},
        {"outside even when scaled", 2, 0, {171, 150}, false},
        {"a quarter turn makes it tall", 1, 90, {152, 159}, true},
        {"and narrow", 1, 90, {158, 150}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both values are set for each case because the same item is reused and would keep the
        // previous case's scale or turn.
        a->setScale(c.scale);
        a->setRotation(c.rotation);
        EXPECT_EQ(menu->itemForWorldPoint(c.point) == a, c.hit);
    }
}

TEST_F(MenuTest, SpriteItemShowsItsSelectedImageWhilePressedAndActivatesOnRelease) {
    Node* normal = Node::create();
    Node* selected = Node::create();
    Node* disabled = Node::create();
    normal->setContentSize({40, 20});
    auto* button = MenuItemSprite::create(normal, selected, disabled,
                                          [&](Ref* sender) { activated_ += sender != nullptr ? 'x' : '?'; });
    // The item takes its size from the normal image; without a size there would be nothing to hit.
    // The images are anchored at their lower left corner so that they line up with the item's own
    // content.
    EXPECT_EQ(button->getContentSize(), Size(40, 20));
    EXPECT_EQ(button->getNormalImage(), normal);
    EXPECT_EQ(normal->getAnchorPoint(), Point(0, 0));
    Menu* menu = Menu::create({button});
    menu->setPosition(100, 100);
    scene_->addChild(menu);
    // Joins a letter for each visible image, so comparing with "n" also proves that the other two
    // are hidden.
    auto shown = [&] {
        return std::string(normal->isVisible() ? "n" : "") + (selected->isVisible() ? "s" : "") +
               (disabled->isVisible() ? "d" : "");
    };
    EXPECT_EQ(shown(), "n");
    // The item is centred on the menu's position and covers x 80 to 120 and y 90 to 110. This
    // point and the later (110, 105) are on it, while (200, 100) is well off.
    touch(TouchDispatcher::Phase::Began, {1}, {{100, 100}});
    EXPECT_EQ(shown(), "s");
    touch(TouchDispatcher::Phase::Moved, {1}, {{200, 100}}); // slides off: back to normal
    EXPECT_EQ(shown(), "n");
    touch(TouchDispatcher::Phase::Ended, {1}, {{200, 100}});
    EXPECT_EQ(activated_, ""); // lifted off the item
    tap({110, 105});
    EXPECT_EQ(activated_, "x");
    EXPECT_EQ(shown(), "n");
    // Disabling swaps the image at once, without a touch, and the tap below must leave the text at
    // a single 'x'.
    button->setEnabled(false);
    EXPECT_EQ(shown(), "d");
    tap({100, 100});
    EXPECT_EQ(activated_, "x");
}

TEST_F(MenuTest, ToggleAdvancesBeforeItsHandlerRuns) {
    std::vector<std::size_t> seen;
    // Declared before the item is created because the handler captures this variable by reference.
    // It is read when a tap comes, by which time it points to the toggle.
    MenuItemToggle* toggle = nullptr;
    toggle = MenuItemToggle::create([&](Ref*) { seen.push_back(toggle->getSelectedIndex()); },
                                    {item('0', {30, 30}), item('1', {50, 20}), item('2', {10, 10})});
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->getContentSize(), Size(30, 30));
    Menu* menu = Menu::create({toggle});
    menu->setPosition(100, 100);
    scene_->addChild(menu);
    // With three choices the index goes 0, 1, 2, 0, 1, and the handler sees each new value, not
    // the old one. The tap is at the common centre, so it hits whatever the size of the choice on
    // show.
    for (int i = 0; i < 4; ++i) {
        tap({100, 100});
    }
    EXPECT_EQ(seen, (std::vector<std::size_t>{1, 2, 0, 1}));
    EXPECT_EQ(toggle->getContentSize(), Size(50, 20)); // the shown choice's size
    EXPECT_EQ(activated_, "");                         // the choices' own handlers are not called
    toggle->setSelectedIndex(0);
    EXPECT_EQ(toggle->selectedItem(), toggle->getItem(0));
    // Just the shown choice is a child of the toggle; the others are still reachable through
    // getItem.
    EXPECT_EQ(toggle->getChildrenCount(), 1u);
}

TEST_F(MenuTest, AlignmentCentresTheRowOrColumnOnTheMenu) {
    MenuItem* a = item('a', {40, 20});
    MenuItem* b = item('b', {20, 10});
    MenuItem* c = item('c', {10, 30});
    // Makes the second item count as 40 by 20, so a layout that used the unscaled content size
    // would give other positions.
    b->setScale(2);
    Menu* menu = Menu::create({a, b, c});
    menu->alignItemsHorizontallyWithPadding(10);
    // Widths 40, 40, 10 and two gaps: 110 wide, from -55.
    EXPECT_EQ(a->getPosition(), Point(-35, 0));
    // The first item spans -55 to -15. After the gap of 10 the second spans -5 to 35, which puts
    // its centre at 15, and the third spans 45 to 55.
    EXPECT_EQ(b->getPosition(), Point(15, 0));
    EXPECT_EQ(c->getPosition(), Point(50, 0));
    menu->alignItemsVerticallyWithPadding(5);
    // Heights 20, 20, 30 and two gaps: 80 high, top item first, from +40.
    EXPECT_EQ(a->getPosition(), Point(0, 30));
    // The first item spans 40 down to 20. After the gap of 5 the second spans 15 down to -5,
    // centre 5, and the third -10 down to -40, centre -25.
    EXPECT_EQ(b->getPosition(), Point(0, 5));
    EXPECT_EQ(c->getPosition(), Point(0, -25));
}

TEST_F(MenuTest, TheNewestMenuThatCanClaimTakesTheTouch) {
    struct Case {
        const char* name;
        std::function<void(Menu* newer, Node* newerParent)> setUp;
        const char* expected;
    };
    const Case cases[] = {
        {"newest first", [](Menu*, Node*) {}, "n"},
        {"a hidden ancestor stops it", [](Menu*, Node* parent) { parent->setVisible(false); }, "o"},
        {"a hidden menu", [](Menu* m, Node*) { m->setVisible(false); }, "o"},
        {"a disabled menu", [](Menu* m, Node*) { m->setEnabled(false); }, "o"},
        {"touch handling off", [](Menu* m, Node*) { m->setTouchEnabled(false); }, "o"},
        {"a disabled item",
         [](Menu* m, Node*) { static_cast<MenuItem*>(m->getChildren()[0])->setEnabled(false); }, "o"},
        {"a hidden item", [](Menu* m, Node*) { m->getChildren()[0]->setVisible(false); }, "o"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        activated_.clear();
        // Holds both menus of one case, so that removing it at the end leaves no menu behind to
        // take the next case's tap.
        Node* holder = Node::create();
        scene_->addChild(holder);
        Menu* older = Menu::create({item('o')});
        Node* newerParent = Node::create();
        Menu* newer = Menu::create({item('n')});
        newerParent->addChild(newer);
        holder->addChild(older, 5); // drawn above, but registered first
        holder->addChild(newerParent, 0);
        // Applied after both menus have joined the running scene, so the change has to take effect
        // on a menu that is already registered.
        c.setUp(newer, newerParent);
        // Both items are centred here and overlap, so the letter written tells which menu claimed
        // the touch.
        tap({0, 0});
        EXPECT_EQ(activated_, c.expected);
        holder->removeFromParent();
    }
}

TEST_F(MenuTest, AClaimedTouchReachesNoLayer) {
    RecordingLayer* layer = RecordingLayer::create();
    layer->setTouchEnabled(true);
    scene_->addChild(layer);
    Menu* menu = Menu::create({item('a', {40, 20}, {100, 100})});
    scene_->addChild(menu);
    // Finger 1 lands on the item, finger 2 beside it, in one event.
    touch(TouchDispatcher::Phase::Began, {1, 2}, {{100, 100}, {10, 10}});
    // Finger 1 moves by one point and stays on the item, so its release activates it. The layer
    // hears of finger 2 alone, although both fingers share each event.
    touch(TouchDispatcher::Phase::Moved, {1, 2}, {{101, 100}, {11, 10}});
    touch(TouchDispatcher::Phase::Ended, {1, 2}, {{101, 100}, {11, 10}});
    EXPECT_EQ(layer->log, "b2 m2 e2 ");
    EXPECT_EQ(activated_, "a");
    // A touch whose menu goes away while the finger is down reaches no layer either.
    touch(TouchDispatcher::Phase::Began, {5}, {{100, 100}});
    // The finger is still down here. The end that follows must neither activate the removed item
    // nor turn up at the layer, which never saw this touch begin.
    menu->removeFromParent();
    touch(TouchDispatcher::Phase::Ended, {5}, {{100, 100}});
    EXPECT_EQ(layer->log, "b2 m2 e2 ");
    EXPECT_EQ(activated_, "a");
    // Switched off, the layer hears nothing; switched on again it does.
    layer->setTouchEnabled(false);
    // Different ids for the two taps let the log tell them apart: 3 must be missing and 4 present.
    tap({10, 10}, 3);
    layer->setTouchEnabled(true);
    tap({10, 10}, 4);
    EXPECT_EQ(layer->log, "b2 m2 e2 b4 e4 ");
}

TEST_F(MenuTest, TouchesFlowWhileTheDirectorIsPausedAndHandlersMayRemoveTheirMenu) {
    Layer* overlay = Layer::create();
    scene_->addChild(overlay);
    Menu* menu = Menu::create();
    MenuItem* close = MenuItem::create([&](Ref*) {
        activated_ += 'c';
        // Runs inside the item's own handler, so whoever calls it has to cope with the item and
        // its menu leaving the scene before the call returns.
        overlay->removeFromParent(); // takes the menu and the item with it
    });
    // Centred on (160, 240), this size covers 0 to 320 by 0 to 480, so the tap at (5, 5) lands on
    // it. The second tap finds no menu there.
    close->setContentSize({320, 480});
    close->setPosition(160, 240);
    menu->addChild(close);
    overlay->addChild(menu);
    Director::instance().pause();
    tap({5, 5});
    EXPECT_EQ(activated_, "c");
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    tap({5, 5});
    EXPECT_EQ(activated_, "c");
    // The director is a shared instance, so the pause is undone before the test ends.
    Director::instance().resume();
}

TEST_F(MenuTest, HostPixelsBecomePointsFromTheBottomLeft) {
    Director& director = Director::instance();
    director.setFrameSize({640, 960});
    director.setContentScaleFactor(2);
    RecordingLayer* layer = RecordingLayer::create();
    layer->setTouchEnabled(true);
    scene_->addChild(layer);
    Point seen;
    struct Probe : Layer {
        Point* seen;
        void onTouchesBegan(const std::vector<Touch*>& t) override { *seen = t[0]->getLocation(); }
    };
    // Probe has no create function of its own, so it is built directly with the init of its base.
    // Its pointer must be set before a touch arrives, because the handler writes through it
    // unchecked.
    auto* probe = createAutoreleased<Probe>(&Layer::init);
    probe->seen = &seen;
    probe->setTouchEnabled(true);
    scene_->addChild(probe);
    int id = 7;
    float x = 200, y = 100; // pixels, top left
    director.handleTouchesBegin(&id, &x, &y, 1);
    // Across, 200 pixels at 2 per point give 100. Upwards, the top-left origin is flipped first:
    // (960 - 100) / 2 = 430.
    EXPECT_EQ(seen, Point(100, 430));
    director.handleTouchesEnd(&id, &x, &y, 1);
}

} // namespace

/*
 * Feeds made-up touches and frames to a gesture layer and compares the call-backs it makes,
 * written as words into one text. Touches go through the dispatcher as they would in play, and
 * waiting means stepping frames, so the time limits are tested without a real clock. The cases lie
 * on either side of the limits for distance and time, which shows where a tap, a swipe, a long tap
 * and a double tap part.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/scene/GestureLayer.h"

using namespace engine;
using Phase = TouchDispatcher::Phase;

namespace {

/// Writes every call-back: "b(x,y)", "m…", "e…", "tap(x,y)", "double…", "long…", "swipe-left…".
struct RecordingGestures : GestureLayer {
    std::string log;
    static RecordingGestures* create() {
        return createAutoreleased<RecordingGestures>(&RecordingGestures::init);
    }
    void add(const char* what, Point p) {
        // Coordinates are cut to whole numbers, so fractions of a point never show in the text.
        log += std::string(what) + "(" + std::to_string(static_cast<int>(p.x)) + "," +
               std::to_string(static_cast<int>(p.y)) + ") ";
    }
    void xtTouchesBegan(Point p) override { add("b", p); }
    void xtTouchesMoved(Point p) override { add("m", p); }
    void xtTouchesEnded(Point p) override { add("e", p); }
    void xtTapGesture(Point p) override { add("tap", p); }
    void xtDoubleTapGesture(Point p) override { add("double", p); }
    void xtLongTapGesture(Point p) override { add("long", p); }
    void xtSwipeGesture(SwipeDirection d, float distance, float) override {
        // Indexed by the direction's value, so the names must stay in the order of the
        // SwipeDirection enumerators.
        const char* names[] = {"swipe-left", "swipe-right", "swipe-up", "swipe-down"};
        // The distance travels in the place of x, so a swipe of 40 points reads
        // "swipe-right(40,0)".
        add(names[static_cast<int>(d)], {distance, 0});
    }
};

class GestureLayerTest : public enginetest::DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        scene_ = runScene();
        layer_ = RecordingGestures::create();
        layer_->setTouchEnabled(true);
        scene_->addChild(layer_);
    }
    void down(Point p) { enginetest::sendTouches(Phase::Began, {1}, {p}); }
    void move(Point p) { enginetest::sendTouches(Phase::Moved, {1}, {p}); }
    void up(Point p) { enginetest::sendTouches(Phase::Ended, {1}, {p}); }
    /// Lets `seconds` of frames pass.
    void wait(double seconds) { step(1.0 / 60, static_cast<int>(seconds * 60 + 0.5)); }
    std::string gestures() {
        // Only the gesture words, in order.
        std::string out;
        std::string::size_type at = 0;
        while (at < layer_->log.size()) {
            // Relies on add ending each entry with a space: without one, find would return npos
            // and next + 1 would wrap to 0, starting the loop over.
            std::string::size_type next = layer_->log.find(' ', at);
            std::string entry = layer_->log.substr(at, next - at);
            if (!entry.starts_with("b(") && !entry.starts_with("m(") && !entry.starts_with("e(")) {
                out += entry + " ";
            }
            at = next + 1;
        }
        return out;
    }

    Scene* scene_ = nullptr;
    RecordingGestures* layer_ = nullptr;
};

TEST_F(GestureLayerTest, TakesTheFirstTouchOfEachEventInTheLayersSpace) {
    layer_->setPosition(20, 10); // the point is given in the layer's own space
    enginetest::sendTouches(Phase::Began, {4, 5}, {{100, 200}, {300, 50}});
    enginetest::sendTouches(Phase::Moved, {4, 5}, {{105, 205}, {310, 60}});
    enginetest::sendTouches(Phase::Ended, {4, 5}, {{105, 205}, {310, 60}});
    // Finger 4 at (100, 200) becomes (80, 190) in a layer moved by (20, 10). Finger 5 leaves no
    // trace, and a shift of 5 points each way still counts as a tap.
    EXPECT_EQ(layer_->log, "b(80,190) m(85,195) e(85,195) tap(85,195) ");
}

TEST_F(GestureLayerTest, RecognisesEachGestureAtItsThresholds) {
    // The window is 320 points wide: distances are the design points as they stand.
    struct Case {
        const char* name;
        Point to;    // where the finger lifts, from (100, 100)
        double held; // seconds down
        const char* expected;
    };
    // The lift at (30, 110) is 70 points away along x and about 70.7 in a straight line; both
    // print as 70, so the text does not tell which one the layer measures.
    const Case cases[] = {
        {"tap in place", {100, 100}, 0.1, "tap(100,100) "},
        {"tap at the slop's edge", {110, 100}, 0.1, "tap(110,100) "},
        {"past the slop, short of a swipe", {120, 100}, 0.1, ""},
        {"swipe right at its distance", {140, 100}, 0.2, "swipe-right(40,0) "},
        {"swipe down", {95, 40}, 0.2, "swipe-down(60,0) "},
        {"swipe up", {100, 160}, 0.2, "swipe-up(60,0) "},
        {"swipe left", {30, 110}, 0.2, "swipe-left(70,0) "},
        {"too slow for a swipe", {160, 100}, 0.6, ""},
        {"held long: a long tap and no tap", {100, 100}, 0.6, "long(100,100) "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer_->log.clear();
        down({100, 100});
        if (c.to != Point(100, 100)) {
            move(c.to);
        }
        wait(c.held);
        up(c.to);
        EXPECT_EQ(gestures(), c.expected);
        // Longer than the time allowed between the two taps of a double tap.
        wait(1); // no double tap with the next case
    }
}

TEST_F(GestureLayerTest, ALongTapComesWhileTheFingerIsStillDownAndOnlyOnce) {
    down({50, 50});
    // The wait of 0.45 s is 27 frames and the next one adds 6, so the long tap has to come between
    // 0.45 and 0.55 s.
    wait(0.45);
    EXPECT_EQ(gestures(), "");
    wait(0.1);
    EXPECT_EQ(gestures(), "long(50,50) ");
    wait(1);
    up({50, 50});
    EXPECT_EQ(gestures(), "long(50,50) ");
}

TEST_F(GestureLayerTest, ASecondQuickTapNearbyIsADoubleTap) {
    down({100, 100});
    up({100, 100});
    wait(0.2);
    down({120, 110});
    up({120, 110});
    EXPECT_EQ(gestures(), "tap(100,100) double(120,110) ");
    // A third tap starts again; one too late or too far away is a plain tap.
    wait(0.1);
    down({120, 110});
    up({120, 110});
    wait(0.4);
    down({120, 110});
    up({120, 110});
    wait(0.1);
    down({200, 110});
    up({200, 110});
    // The third tap comes 0.1 s after the double one and is still plain, because a double tap uses
    // up both of its taps. The fourth comes 0.4 s later, too late, and the fifth is 80 points
    // away, too far.
    EXPECT_EQ(gestures(), "tap(100,100) double(120,110) tap(120,110) tap(120,110) tap(200,110) ");
}

TEST_F(GestureLayerTest, DistancesGrowWithTheScreen) {
    // A 640-point-wide window doubles every distance: 15 points is still a tap, 60 no swipe.
    Director::instance().setFrameSize({640, 960});
    // Twice the 40 points that make a swipe in the 320-point window, as 640 / 320 = 2.
    EXPECT_FLOAT_EQ(GestureLayer::scaledDistance(GestureLayer::kSwipeMinDistance), 80);
    down({100, 100});
    move({115, 100});
    up({115, 100});
    wait(1);
    down({100, 100});
    move({160, 100});
    up({160, 100});
    EXPECT_EQ(gestures(), "tap(115,100) ");
}

TEST_F(GestureLayerTest, ACancelledTouchEndsTheGestureAndPausingStopsTheClock) {
    down({100, 100});
    enginetest::sendTouches(Phase::Cancelled, {1}, {{100, 100}});
    wait(1);
    // Neither an end, a tap nor a late long tap may follow a cancelled touch, though a second
    // passes.
    EXPECT_EQ(layer_->log, "b(100,100) ");
    down({100, 100});
    Director::instance().pause();
    wait(1);
    Director::instance().resume();
    up({100, 100});
    // The finger was down for a second, but the frames were paused, so no long tap came and the
    // lift is still a quick tap.
    EXPECT_EQ(gestures(), "tap(100,100) ");
}

} // namespace

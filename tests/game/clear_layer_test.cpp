// The result screen through the real director, touch dispatch and store.

#include <gtest/gtest.h>

#include <string>

#include "ScreenFixture.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "kit/CommonFunction.h"
#include "play/HelloWorld.h"
#include "save/PrivateUserDefault.h"
#include "screens/ClearLayer.h"
#include "screens/TitleLayer.h"

using namespace game;

namespace {

using gametest::Device;

// Each test writes the best times or the advertisement counter to the store first, then opens the
// screen, because the screen is built from what the store holds at that moment. The helpers below
// find its parts by tag, and the tests read state, positions or recorded host requests from them.
// A test that opens the screen more than once calls resetDirector() in between, so that the next
// scene starts on an ended director with no actions, schedules or touch handlers left over.
class ResultScreen : public gametest::ScreenTest {
protected:
    // The device has to be set before the scene is made, since the layout and the loaded sheets
    // depend on it. The result is null if the first child of the running scene is not a
    // ClearLayer.
    ClearLayer* open(float seconds, bool cleared, const Device& device = gametest::kAndroidPortrait) {
        useDevice(device);
        run(ClearLayer::sceneWithResult(GameModeNormal, seconds, cleared));
        return screen<ClearLayer>();
    }
    // A missing child and a hidden one both give false, so a test that cares about the difference
    // asks getChildByTag() itself. Only the child's own flag is read, not that of its parents.
    static bool shown(ClearLayer* result, int tag) {
        engine::Node* child = result->getChildByTag(tag);
        return child && child->isVisible();
    }
    // The rows carry the tags 21, 22 and 23 for the ranks 1 to 3. A missing label gives "(none)",
    // which keeps it apart from the empty text of a rank without a time.
    static std::string rowText(ClearLayer* result, int rank) {
        auto* label = dynamic_cast<engine::Label*>(result->getChildByTag(20 + rank));
        return label ? label->getString() : "(none)";
    }
    static engine::Menu* bottomMenu(ClearLayer* result) {
        return dynamic_cast<engine::Menu*>(result->getChildByTag(ClearLayer::kBottomMenuTag));
    }
};

TEST_F(ResultScreen, TheNewRecordMarkShowsForATieAndNeverForATimeOfZero) {
    struct Case {
        float best;
        float seconds;
        bool mark;
    };
    // A lower time is better, and a tie counts as a record: 50 against 50 shows the mark, 50
    // against 40 does not. A run of 0 never does, although 0 is below the stored 12.
    const Case cases[] = {{50, 50, true}, {50, 49.99f, true}, {40, 50, false}, {0, 0, false}, {12, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "best " << c.best << ", run " << c.seconds);
        PrivateUserDefault::setNormalBestScore(1, c.best);
        resetDirector();
        ClearLayer* result = open(c.seconds, true);
        EXPECT_EQ(shown(result, ClearLayer::kNewRecordTag), c.mark);
        // The shower must not exist at all without a record, while the mark may also be present
        // but hidden.
        EXPECT_EQ(result->getChildByTag(ClearLayer::kParticleTag) != nullptr, c.mark) << "the shower";
    }
}

// The shower of a new record falls behind everything but the background: it never covers a panel,
// a number or a button.
TEST_F(ResultScreen, TheShowerFallsBehindThePanelsAndNumbers) {
    for (const Device* device : {&gametest::kAndroidPortrait, &gametest::kAndroidLandscape, &gametest::kIPhoneRetina}) {
        SCOPED_TRACE(device->name);
        // A run of 50 against a best of 50 is a tie, which is enough to bring up the shower.
        PrivateUserDefault::setNormalBestScore(1, 50);
        resetDirector();
        ClearLayer* result = open(50, true, *device);
        engine::Node* shower = result->getChildByTag(ClearLayer::kParticleTag);
        ASSERT_NE(shower, nullptr);
        for (engine::Node* child : result->getChildren()) {
            // Tag 1 is the background, the one node allowed behind the shower. The comparison is
            // strict, so a node that shares the shower's z-order fails too.
            if (child != shower && child->getTag() != 1) {
                EXPECT_GT(child->getZOrder(), shower->getZOrder()) << "tag " << child->getTag();
            }
        }
    }
}

// The detail panel's art prints "YOUR TIME" centred 84 of its 650 pixels below its top, 30 high, and
// has a frame 11 of its 580 pixels wide. On iPhone and iPad the new-record mark keeps clear of that
// heading and the more-apps button of the frame and of the best-times panel; Android keeps the
// layout the screen always had there.
TEST_F(ResultScreen, InPortraitTheMarkAndTheMoreAppsButtonKeepClearOfThePanelsArt) {
    struct Case {
        Device device;
        bool clear;
    };
    // The iPhone at content scale 1 is the only case here that makes useDevice() pick the "iphone"
    // resource directory; the others use "iphonehd".
    const Case cases[] = {
        {gametest::kAndroidPortrait, false},
        {{"android-480x800", engine::TargetPlatform::Android, 480, 800, 1}, false},
        {gametest::kAndroidTall, false},
        {gametest::kIPhoneRetina, true},
        {{"iphone-320x480", engine::TargetPlatform::IPhone, 320, 480, 1}, true},
        {gametest::kIPad, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device.name);
        PrivateUserDefault::setNormalBestScore(1, 50);
        resetDirector();
        ClearLayer* result = open(50, true, c.device);
        const engine::Rect detail = worldBox(result->getChildByTag(ClearLayer::kTitleOrPanelTag));
        const engine::Rect mark = worldBox(result->getChildByTag(ClearLayer::kNewRecordTag));
        // The item inside the menu is measured, not the menu node, because the item is what is
        // drawn and tapped.
        engine::Node* moreApps = result->getChildByTag(ClearLayer::kMoreAppsMenuTag)->getChildren().at(0);
        const engine::Rect button = worldBox(moreApps);
        const engine::Rect best = worldBox(result->getChildByTag(ClearLayer::kBestPanelTag));
        const float a = CommonFunction::getAdjustRate();
        // The heading is centred 84 below the top and is 30 high, so it starts at 84 - 15 = 69 of
        // 650. Y grows upwards: on a panel 325 points high that is 34.5 points below getMaxY().
        const float headingTop = detail.getMaxY() - detail.size.height * 69 / 650;
        const float frame = detail.size.width * ClearLayer::kDetailFrameShare;
        if (c.clear) {
            EXPECT_GE(mark.getMinY(), headingTop + 3 * a) << "the mark touches the heading";
            EXPECT_LE(mark.getMaxY(), c.device.height) << "the mark leaves the window";
            // The 0.01 allows for float rounding when the button sits exactly on the limit.
            EXPECT_GE(button.getMinY(), detail.getMinY() + frame + 3 * a - 0.01f) << "the button on the frame";
            EXPECT_LE(button.getMaxY(), best.getMinY() - 3 * a + 0.01f) << "the button under the best times";
            // The bound comes to 100 times the adjust rate, so the button cannot pass the two gap
            // checks merely by becoming tiny.
            EXPECT_GT(button.size.width, 0.8f * 250 / 2 * a) << "the button shrank too far";
        } else {
            const float s = CommonFunction::getScaleRate();
            // The mark's top edge lies 5 adjusted units below the panel's top: with a rate of 1
            // and a mark 40 high, its middle is 25 below. The button mirrors this at the bottom
            // edge, at its unreduced scale.
            EXPECT_FLOAT_EQ(mark.getMidY(), detail.getMaxY() - mark.size.height / 2 - 5 * a);
            EXPECT_FLOAT_EQ(button.getMidY(), detail.getMinY() + button.size.height / 2 + 5 * a);
            EXPECT_FLOAT_EQ(moreApps->getScale(), s);
        }
    }
}

TEST_F(ResultScreen, AClearedRunShowsItsTimeTheBestTimesAndOneButton) {
    PrivateUserDefault::setNormalBestScore(1, 83.47f);
    PrivateUserDefault::setNormalBestScore(2, 90);
    ClearLayer* result = open(90, true);
    EXPECT_EQ(result->getScoreLabel()->getString(), "90.00");
    EXPECT_EQ(result->getScorePtLabel()->getString(), "秒");
    EXPECT_EQ(result->getBestLabel()->getString(), "83.47");
    EXPECT_EQ(rowText(result, 1), "83.47 秒");
    EXPECT_EQ(rowText(result, 2), "90.00 秒");
    // The run of 90 already equals rank 2, and opening the screen must not enter it again as rank
    // 3.
    EXPECT_EQ(rowText(result, 3), "") << "an empty rank";
    // The "3:" label is found by its text and counted, so the check also fails if no such label
    // exists. It stays visible although its row is empty.
    int rankLabels = 0;
    for (engine::Node* child : result->getChildren()) {
        auto* label = dynamic_cast<engine::Label*>(child);
        if (label && label->getString() == "3:") {
            EXPECT_TRUE(label->isVisible());
            ++rankLabels;
        }
    }
    EXPECT_EQ(rankLabels, 1);
    engine::Menu* bottom = bottomMenu(result);
    ASSERT_EQ(bottom->getChildrenCount(), 1u);
    EXPECT_EQ(bottom->getChildren()[0]->getPosition(), engine::Point(0, 0)) << "centred on the menu";
    EXPECT_TRUE(shown(result, ClearLayer::kShareMenuTag));
    EXPECT_EQ(result->getChildByTag(ClearLayer::kGameOverTag), nullptr);
    EXPECT_TRUE(result->isScheduled("callReview"));
}

TEST_F(ResultScreen, ALostRunShowsOnlyTheGameOverImageAndItsWayOn) {
    ClearLayer* result = open(20.5f, false);
    for (int tag :
         {21, 22, 23, ClearLayer::kHeadingTag, ClearLayer::kTitleOrPanelTag, ClearLayer::kBestPanelTag,
          ClearLayer::kScoreBlockTag, ClearLayer::kShareMenuTag, ClearLayer::kNewRecordTag}) {
        EXPECT_FALSE(shown(result, tag)) << "tag " << tag;
    }
    // This label is reached through its getter and must exist, hidden, even after a lost run.
    EXPECT_FALSE(result->getBestLabel()->isVisible());
    for (int tag : {ClearLayer::kGameOverTag, ClearLayer::kBottomMenuTag, ClearLayer::kMoreAppsMenuTag,
                    ClearLayer::kBadgeTag, ClearLayer::kMoreAppsIconMenuTag}) {
        EXPECT_TRUE(shown(result, tag)) << "tag " << tag;
    }
    EXPECT_EQ(result->getChildByTag(ClearLayer::kParticleTag), nullptr);
    EXPECT_EQ(bottomMenu(result)->getChildrenCount(), 2u);
    EXPECT_FALSE(result->isScheduled("callReview"));
    for (engine::Node* child : result->getChildren()) {
        auto* label = dynamic_cast<engine::Label*>(child);
        // The rank labels are recognised by their closing colon. The test for an empty text comes
        // first because back() on an empty string is undefined.
        if (label && !label->getString().empty() && label->getString().back() == ':') {
            EXPECT_FALSE(label->isVisible()) << label->getString();
        }
    }
}

TEST_F(ResultScreen, AdvertisementsInTheirOrderAndTheOptionalOneEveryEighthTime) {
    struct Case {
        int counter;
        bool optional;
    };
    // A damaged store may hold any number: the top of the range goes round to 0.
    for (Case c : {Case{0, true}, Case{1, false}, Case{7, false}, Case{8, true}, Case{-8, true},
                   Case{2147483647, false}}) {
        SCOPED_TRACE(c.counter);
        PrivateUserDefault::setADCount(c.counter);
        resetDirector();
        // The host records for the whole test, so requests of the previous round would otherwise
        // count in this one.
        host_.calls.clear();
        open(10, true);
        std::vector<std::string> expected{"showAd", "showGenuineAd 1", "showIconAd 2"};
        if (c.optional) {
            expected.push_back("showAidOptionalAd");
        }
        // Comparing the whole list checks the order and also that nothing else was requested.
        EXPECT_EQ(host_.calls, expected);
        EXPECT_EQ(PrivateUserDefault::getADCount(), c.counter == 2147483647 ? 0 : c.counter + 1);
    }
    EXPECT_TRUE(audio_->played("BGM_Result.mp3"));
}

TEST_F(ResultScreen, TheShareTextCarriesTheTruncatedTime) {
    ClearLayer* result = open(59.99f, true);
    // Opening the screen has already sent its advertisement requests; clearing them leaves only
    // what the tap causes.
    host_.calls.clear();
    tap(result->getChildByTag(ClearLayer::kShareMenuTag)->getChildren().at(0));
    ASSERT_EQ(host_.calls.size(), 1u);
    // 59.99 must read 59: rounding would give 60.
    EXPECT_EQ(host_.calls[0], "launchTwitter 今回の結果[59秒] Androidゲーム「ピムラン」"
                              "https://play.example.com/store/apps/details?id=org.example.Pim #ピムラン");
}

TEST_F(ResultScreen, TitleLeavesForTheTitleAndContinueForAContinuedRun) {
    ClearLayer* result = open(20, false);
    tap(bottomMenu(result)->getChildren().at(0));
    // This runs 54 frames, which must outlast the transition, because screen() gives null while
    // one is running.
    step(0.9);
    EXPECT_NE(screen<TitleLayer>(), nullptr);

    resetDirector();
    result = open(20, false);
    // The image is fetched before the tap, since the layer cannot be looked up through screen()
    // during the transition.
    engine::Node* gameOver = result->getChildByTag(ClearLayer::kGameOverTag);
    tap(bottomMenu(result)->getChildren().at(1));
    // After 12 frames the old scene is still fading and the image can be read; the 42 frames below
    // bring the total to 54, as for the title button.
    step(0.2);
    EXPECT_GT(gameOver->getRotation(), 0.5f) << "the image tips over while the scene fades out";
    step(0.7);
    EXPECT_NE(screen<HelloWorld>(), nullptr);
}

TEST_F(ResultScreen, MoreAppsAndTheBackKeyCallTheHost) {
    ClearLayer* result = open(20, true);
    host_.calls.clear();
    tap(result->getChildByTag(ClearLayer::kMoreAppsMenuTag)->getChildren().at(0));
    tap(result->getChildByTag(ClearLayer::kMoreAppsIconMenuTag)->getChildren().at(0));
    // The key must be reported as handled, and its request is the last of the three expected.
    EXPECT_TRUE(engine::Director::instance().handleKeyBack());
    EXPECT_EQ(host_.calls,
              (std::vector<std::string>{"showGameFeat", "showGREEAdsNonIncentive", "showAidExitAd"}));
}

TEST_F(ResultScreen, LandscapeShowsTheNewRecordBesideTheTimeAndEverythingOnScreen) {
    PrivateUserDefault::setNormalBestScore(1, 30);
    ClearLayer* result = open(30, true, gametest::kAndroidLandscape);
    EXPECT_EQ(result->getBestLabel(), nullptr);
    EXPECT_EQ(result->getChildByTag(ClearLayer::kMoreAppsIconMenuTag), nullptr);
    ASSERT_TRUE(shown(result, ClearLayer::kNewRecordTag));
    engine::Rect mark = worldBox(result->getChildByTag(ClearLayer::kNewRecordTag));
    engine::Rect time = worldBox(result->getChildByTag(ClearLayer::kScoreBlockTag));
    EXPECT_GT(mark.getMinX(), time.getMaxX()) << "right of the time";
    // Together with the next line this says that the two boxes overlap in height: a mark from 320
    // to 380 beside a time from 300 to 360 passes.
    EXPECT_LT(mark.getMinY(), time.getMaxY());
    EXPECT_GT(mark.getMaxY(), time.getMinY());
    engine::Rect window(0, 0, 1280, 720);
    // Two opposite corners inside the window mean that the whole box is inside.
    EXPECT_TRUE(window.containsPoint(mark.origin) && window.containsPoint({mark.getMaxX(), mark.getMaxY()}));
    // The more-apps button left of the best-times panel, the bottom menu right of it.
    engine::Rect panel = worldBox(result->getChildByTag(ClearLayer::kBestPanelTag));
    EXPECT_LT(worldBox(result->getChildByTag(ClearLayer::kMoreAppsMenuTag)->getChildren()[0]).getMaxX(),
              panel.getMinX());
    EXPECT_GT(worldBox(bottomMenu(result)->getChildren()[0]).getMinX(), panel.getMaxX());
}

TEST_F(ResultScreen, InLandscapeALostRunKeepsItsButtonsOnScreenAndClearOfTheImage) {
    ClearLayer* result = open(20, false, gametest::kAndroidLandscape);
    engine::Rect window(0, 0, 1280, 720);
    engine::Rect image = worldBox(result->getChildByTag(ClearLayer::kGameOverTag));
    EXPECT_TRUE(window.containsPoint(image.origin) &&
                window.containsPoint({image.getMaxX(), image.getMaxY()}));
    // This is a copy of the menu's list, so adding the more-apps button does not change the menu.
    // Indices 0 and 1 are the bottom buttons, and 2 is more-apps.
    std::vector<engine::Node*> buttons = bottomMenu(result)->getChildren();
    buttons.push_back(result->getChildByTag(ClearLayer::kMoreAppsMenuTag)->getChildren().at(0));
    for (engine::Node* button : buttons) {
        engine::Rect box = worldBox(button);
        EXPECT_TRUE(window.containsPoint(box.origin) && window.containsPoint({box.getMaxX(), box.getMaxY()}));
        // Y grows upwards, so a button is under the image when its top edge is below the image's
        // bottom edge.
        EXPECT_LT(box.getMaxY(), image.getMinY()) << "under the game-over image";
    }
    engine::Rect title = worldBox(buttons[0]), more = worldBox(buttons[2]);
    EXPECT_LT(more.getMaxX(), title.getMinX());
}

} // namespace

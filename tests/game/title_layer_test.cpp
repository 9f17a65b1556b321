// The title screen through the real director, touch dispatch and store.

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>

#include "ScreenFixture.h"
#include "engine/director/Transition.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemToggle.h"
#include "kit/CommonFunction.h"
#include "play/HelloWorld.h"
#include "save/PrivateUserDefault.h"
#include "screens/HelpLayer.h"
#include "screens/TitleLayer.h"

using namespace game;

namespace {

using gametest::Device;

// Opens the title screen for a chosen device and finds its parts by tag. Taps go through the real
// touch dispatch, and their effects are read from the recorded host calls, the audio transcript
// and the store.
class TitleScreen : public gametest::ScreenTest {
protected:
    // The device is set before the scene is built, because the layout depends on it. The director
    // is not reset here, so tests that open the screen several times call resetDirector() first.
    TitleLayer* open(const Device& device = gametest::kAndroidPortrait) {
        useDevice(device);
        run(TitleLayer::scene());
        return screen<TitleLayer>();
    }
    // The new mark and the badge carry the same tag, so they are counted; a lookup by tag would
    // give just one of them. Two means both are shown, one means the badge alone.
    static int marksShown(TitleLayer* title) {
        int count = 0;
        for (engine::Node* child : title->getChildren()) {
            count += child->getTag() == TitleLayer::kMarkTag ? 1 : 0;
        }
        return count;
    }
    // Gives null when the menu itself is absent, as the second menu is in landscape.
    static engine::Node* item(TitleLayer* title, int menuTag, int itemTag) {
        engine::Node* menu = title->getChildByTag(menuTag);
        return menu ? menu->getChildByTag(itemTag) : nullptr;
    }
    static engine::Node* popup(TitleLayer* title) { return title->getChildByTag(TitleLayer::kPopupTag); }
};

TEST_F(TitleScreen, AFreshStoreShowsMarkBadgeAnEmptyBestAndStartsAtOnce) {
    TitleLayer* title = open();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(marksShown(title), 2) << "the new mark and the badge";
    ASSERT_NE(title->getBestLabel(), nullptr);
    EXPECT_EQ(title->getBestLabel()->getString(), "");
    // The complete list in order: opening the screen makes these three host calls and no others.
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"showAd", "showGenuineAd 0", "showIconAd 1"}));
    EXPECT_TRUE(audio_->played("BGM_Title.mp3"));

    tap(item(title, TitleLayer::kMainMenuTag, TitleLayer::kStartTag));
    step(1.0 / 60);
    // One frame after the tap the running scene is the fade itself, not yet the game.
    EXPECT_NE(dynamic_cast<engine::TransitionFade*>(engine::Director::instance().getRunningScene()), nullptr);
    std::vector<std::string> sounds = audio_->transcript();
    auto stop = std::find(sounds.begin(), sounds.end(), "stopMusic");
    // Both searches return positions in the same list, so the comparison checks the order. If the
    // music was never stopped, the first position is the end of the list and the check fails.
    EXPECT_LT(stop, std::find(sounds.begin(), sounds.end(), "playMusic BGM_InGame.mp3 loop"))
        << "the title music stops before the game's starts";
    // Long enough for the fade to finish and leave the game as the running scene.
    step(0.8);
    EXPECT_NE(screen<HelloWorld>(), nullptr);
}

TEST_F(TitleScreen, ASavedRoomAsksToBeginOrContinue) {
    // A saved room number other than 0 is what makes the start button ask first instead of
    // starting.
    PrivateUserDefault::setClearRoomNumber(4);
    PrivateUserDefault::setClearedTime(31.5f);
    TitleLayer* title = open();
    engine::Node* start = item(title, TitleLayer::kMainMenuTag, TitleLayer::kStartTag);
    tap(start);
    step(1.0 / 60);
    EXPECT_TRUE(popup(title)->isVisible());
    // The same title object is still the running screen, so no transition has begun.
    EXPECT_EQ(screen<TitleLayer>(), title) << "the start button started nothing";

    // Close, and the start button shows the popup again.
    engine::Node* panelMenus = popup(title);
    // The popup's parts are found by their order: child 2 is the menu with the close button and
    // child 3 the one with the choices, where item 0 begins anew and item 1 continues. Adding a
    // child in front of them shifts these numbers.
    auto* close = dynamic_cast<engine::Menu*>(panelMenus->getChildren().at(2));
    ASSERT_NE(close, nullptr);
    tap(close->getChildren().at(0));
    EXPECT_FALSE(popup(title)->isVisible());
    // The start button must still work after the popup was closed.
    tap(start);
    EXPECT_TRUE(popup(title)->isVisible());

    // Continue keeps the saved run.
    auto* choices = dynamic_cast<engine::Menu*>(panelMenus->getChildren().at(3));
    tap(choices->getChildren().at(1));
    step(0.9);
    EXPECT_NE(screen<HelloWorld>(), nullptr);
    EXPECT_EQ(PrivateUserDefault::getClearRoomNumber(), 4);
    EXPECT_FLOAT_EQ(PrivateUserDefault::getClearedTime(), 31.5f);
}

TEST_F(TitleScreen, BeginStartsANewRunAndClearsTheSavedOne) {
    PrivateUserDefault::setClearRoomNumber(4);
    PrivateUserDefault::setClearedTime(31.5f);
    TitleLayer* title = open();
    tap(item(title, TitleLayer::kMainMenuTag, TitleLayer::kStartTag));
    auto* choices = dynamic_cast<engine::Menu*>(popup(title)->getChildren().at(3));
    tap(choices->getChildren().at(0));
    // Read before any frame is stepped: the saved run is cleared by the tap itself, not later when
    // the game scene arrives.
    EXPECT_EQ(PrivateUserDefault::getClearRoomNumber(), 0);
    EXPECT_FLOAT_EQ(PrivateUserDefault::getClearedTime(), 0);
    step(0.9);
    EXPECT_NE(screen<HelloWorld>(), nullptr);
}

TEST_F(TitleScreen, TheNewMarkWaitsTenDaysAfterTheMakersPage) {
    struct Case {
        const char* what;
        // Two values stand for special cases: -1 means the page was never opened, so 0 is saved,
        // and -2 means one second before the release date. The others are counted back from the
        // current time.
        long long secondsAgo; // from now; negative: from the release date
        int marks;
    };
    // Ten days are 10 x 24 x 3600 = 864000 seconds. At 863999 the mark is still hidden and one
    // badge remains; at exactly 864000 it is back and the count is 2. A saved date before the
    // release counts like no visit.
    const Case cases[] = {
        {"never opened", -1, 2},     {"before the release", -2, 2}, {"863999 s ago", 863999, 1},
        {"864000 s ago", 864000, 2}, {"a minute ago", 60, 1},
    };
    useDevice(gametest::kAndroidPortrait);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Retried when the clock's second turns while the screen is built.
        for (;;) {
            std::time_t now = std::time(nullptr);
            int last = c.secondsAgo == -1   ? 0
                       : c.secondsAgo == -2 ? CommonFunction::getEntryReleaseDate() - 1
                                            : static_cast<int>(now - c.secondsAgo);
            // Saved before the scene is built, since the marks are counted straight after it is
            // opened.
            PrivateUserDefault::setLastViewDateMoreApps(last);
            resetDirector();
            run(TitleLayer::scene());
            // The result counts only if the whole build fell within one second. Otherwise an age
            // of 863999 could have become 864000 and shown the mark, so the case is run again.
            if (std::time(nullptr) == now) {
                EXPECT_EQ(marksShown(screen<TitleLayer>()), c.marks);
                break;
            }
        }
    }
}

TEST_F(TitleScreen, TheMakersPageTakesTheMarkAwayAndKeepsTheBadge) {
    TitleLayer* title = open();
    // A lower limit for the saved time. The clock may move on before the tap is handled, so the
    // check below accepts this second or a later one.
    std::time_t before = std::time(nullptr);
    tap(item(title, TitleLayer::kSecondMenuTag, TitleLayer::kMakerTag));
    EXPECT_EQ(marksShown(title), 1);
    // With one marked child left, the lookup by tag can only find the badge.
    engine::Node* badge = title->getChildByTag(TitleLayer::kMarkTag);
    ASSERT_NE(badge, nullptr);
    EXPECT_GT(badge->numberOfRunningActions(), 0u) << "the badge keeps pulsing";
    EXPECT_TRUE(hostReceived("launchUrl https://play.example.com/store/search?q=Marbel"));
    EXPECT_GE(PrivateUserDefault::getLastViewDateMoreApps(), before);

    // The next visit within ten days shows no mark.
    resetDirector();
    // A newly built screen has to read the saved date, so this also shows that the visit was
    // stored and not just remembered by the old layer.
    run(TitleLayer::scene());
    EXPECT_EQ(marksShown(screen<TitleLayer>()), 1);
}

TEST_F(TitleScreen, TheSoundSwitchStopsAndRestartsTheMusicAndSavesTheSetting) {
    TitleLayer* title = open();
    auto* sound =
        dynamic_cast<engine::MenuItemToggle*>(item(title, TitleLayer::kIconMenuTag, TitleLayer::kSoundTag));
    ASSERT_NE(sound, nullptr);
    // Index 0 is the picture for sound on and index 1 the one for sound off.
    EXPECT_EQ(sound->getSelectedIndex(), 0u);
    // Drops the sounds made by opening the screen, so the transcript below holds just what the tap
    // caused.
    audio_->clear();
    tap(sound);
    EXPECT_EQ(audio_->transcript(), (std::vector<std::string>{"stopMusic"})) << "no enter sound either";
    // Reads the setting back from the reopened store, so it must have been flushed by the tap.
    reopen();
    EXPECT_FALSE(PrivateUserDefault::getSound());

    audio_->clear();
    tap(sound);
    // Switching on again restarts the title music and plays no button sound.
    EXPECT_EQ(audio_->transcript(), (std::vector<std::string>{"playMusic BGM_Title.mp3 loop"}));
    reopen();
    EXPECT_TRUE(PrivateUserDefault::getSound());
}

TEST_F(TitleScreen, SwitchedOffTheSwitchShowsTheSpeakerOffAndTheScreenIsSilent) {
    // The setting is saved first, because the screen picks the switch's picture and decides on the
    // music when it is opened.
    PrivateUserDefault::setSound(false);
    TitleLayer* title = open();
    auto* sound =
        dynamic_cast<engine::MenuItemToggle*>(item(title, TitleLayer::kIconMenuTag, TitleLayer::kSoundTag));
    EXPECT_EQ(sound->getSelectedIndex(), 1u);
    EXPECT_FALSE(audio_->played("BGM_Title.mp3"));
}

TEST_F(TitleScreen, TheBestTimeShowsOnTheLabelAndTruncatedInTheShareText) {
    struct Case {
        Device device;
        float best;
        const char* label;
        const char* text;
    };
    // The label keeps two decimals while the share text drops the fraction: 83.47 is shared as 83
    // and 9.99 as 9, not 10. With no best time the label is empty but the text still says 0. The
    // platform picks the wording and the link, so the iPad shares the iPhone text.
    const Case cases[] = {
        {gametest::kAndroidPortrait, 83.47f, "best 83.47 秒",
         "launchTwitter ベストスコア[83秒] "
         "Androidゲーム「ピムラン」https://play.example.com/store/apps/details?id=org.example.Pim #ピムラン"},
        {gametest::kAndroidPortrait, 0, "",
         "launchTwitter ベストスコア[0秒] "
         "Androidゲーム「ピムラン」https://play.example.com/store/apps/details?id=org.example.Pim #ピムラン"},
        {gametest::kIPhoneRetina, 83.47f, "best 83.47 秒",
         "launchTwitter ベストスコア[83秒] iPhoneゲーム「ピムラン」https://apps.example.com/app/id531904768 "
         "#ピムラン"},
        {gametest::kIPad, 9.99f, "best 9.99 秒",
         "launchTwitter ベストスコア[9秒] iPhoneゲーム「ピムラン」https://apps.example.com/app/id531904768 "
         "#ピムラン"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device.name);
        PrivateUserDefault::setNormalBestScore(1, c.best);
        // The previous device's screen is taken down before the next one is opened, and the best
        // time is already saved by then, since the label is filled from it on opening.
        resetDirector();
        host_.calls.clear();
        TitleLayer* title = open(c.device);
        EXPECT_EQ(title->getBestLabel()->getString(), c.label);
        tap(item(title, TitleLayer::kIconMenuTag, TitleLayer::kShareTag));
        // Opening the screen makes host calls of its own, so the share text is looked for in the
        // last one.
        EXPECT_EQ(host_.calls.back(), c.text);
    }
}

TEST_F(TitleScreen, OtherButtonsCallTheHost) {
    TitleLayer* title = open();
    // Forgets the calls made on opening, so the list below can be compared as a whole.
    host_.calls.clear();
    tap(item(title, TitleLayer::kMainMenuTag, TitleLayer::kRankingTag));
    tap(item(title, TitleLayer::kSecondMenuTag, TitleLayer::kMoreAppsTag));
    tap(item(title, TitleLayer::kIconMenuTag, TitleLayer::kMoreAppsIconTag));
    // The back key is taken by the title screen, which answers with the exit ad.
    EXPECT_TRUE(engine::Director::instance().handleKeyBack());
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"rankingLeaderBoard", "showGameFeat",
                                                     "showGREEAdsNonIncentive", "showAidExitAd"}));
    // Three taps give three button sounds; the back key adds none.
    EXPECT_EQ(audio_->eventsOf(engine::AudioEventKind::PlayEffect).size(), 3u);
}

TEST_F(TitleScreen, LandscapeHasNoSecondMenuAndKeepsEveryIconApartAndOnScreen) {
    for (const Device& device : {gametest::kAndroidLandscape,
                                 Device{"iphone-480x320", engine::TargetPlatform::IPhone, 480, 320, 1}}) {
        SCOPED_TRACE(device.name);
        resetDirector();
        TitleLayer* title = open(device);
        EXPECT_EQ(title->getChildByTag(TitleLayer::kSecondMenuTag), nullptr);
        // Without the second menu there is nothing for the mark or the badge to stand on, so
        // neither is shown.
        EXPECT_EQ(marksShown(title), 0);
        std::vector<engine::Rect> boxes;
        for (int menuTag :
             {TitleLayer::kMainMenuTag, TitleLayer::kIconMenuTag, TitleLayer::kRightIconMenuTag}) {
            engine::Node* menu = title->getChildByTag(menuTag);
            ASSERT_NE(menu, nullptr);
            for (engine::Node* child : menu->getChildren()) {
                // The items belong to different menus, so their boxes are taken in window
                // coordinates before they are compared.
                boxes.push_back(worldBox(child));
            }
        }
        // The game's name, last; a 480-point iPhone has no room beside it for the ranking button.
        if (device.platform != engine::TargetPlatform::IPhone) {
            boxes.push_back(worldBox(title->getChildByTag(6)));
        }
        engine::Rect window(0, 0, device.width, device.height);
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            // With the lower left and the upper right corner inside the window, the whole box is
            // inside.
            EXPECT_TRUE(window.containsPoint(boxes[i].origin) &&
                        window.containsPoint({boxes[i].getMaxX(), boxes[i].getMaxY()}))
                << "item " << i << " leaves the window";
            // Starting at i + 1 compares each pair once and never a box with itself.
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                engine::Rect a = boxes[i], b = boxes[j];
                // Strict comparisons: two boxes that merely share an edge do not count as
                // overlapping.
                bool overlap = a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() &&
                               a.getMinY() < b.getMaxY() && b.getMinY() < a.getMaxY();
                EXPECT_FALSE(overlap) << "items " << i << " and " << j << " overlap";
            }
        }
    }
}

TEST_F(TitleScreen, WithThePopupShownNoTouchReachesTheIconRowOnAnyProfile) {
    for (const Device& device : {gametest::kAndroidPortrait, gametest::kAndroidTall, gametest::kIPhoneRetina,
                                 gametest::kIPad, gametest::kAndroidLandscape}) {
        SCOPED_TRACE(device.name);
        // A saved room is needed for the start button to show the popup. The sound is set again on
        // each pass, so that every device starts from the same state.
        PrivateUserDefault::setClearRoomNumber(2);
        PrivateUserDefault::setSound(true);
        resetDirector();
        TitleLayer* title = open(device);
        tap(item(title, TitleLayer::kMainMenuTag, TitleLayer::kStartTag));
        ASSERT_TRUE(popup(title)->isVisible());
        // Cleared once the popup is open, so any call found later comes from the taps on the
        // icons.
        host_.calls.clear();
        engine::Node* icons = title->getChildByTag(TitleLayer::kIconMenuTag);
        // Each icon is tapped at its own place, although the popup is shown. The three checks
        // after the loop cover what an icon could do: switch the sound, call the host or open the
        // help.
        for (engine::Node* icon : icons->getChildren()) {
            tap(icon);
        }
        EXPECT_TRUE(PrivateUserDefault::getSound()) << "the sound switch took a touch under the popup";
        EXPECT_TRUE(host_.calls.empty());
        EXPECT_EQ(title->getChildByTag(TitleLayer::kHelpTag), nullptr);
    }
}

TEST_F(TitleScreen, TheHelpOverlayGoesTwoTenthsOfASecondAfterTheTouchAndOnlyOnce) {
    TitleLayer* title = open();
    tap(item(title, TitleLayer::kIconMenuTag, TitleLayer::kHelpIconTag));
    auto* help = dynamic_cast<HelpLayer*>(title->getChildByTag(TitleLayer::kHelpTag));
    ASSERT_NE(help, nullptr);
    // The overlay works with the same scale as the title below it.
    EXPECT_FLOAT_EQ(help->getscaleRate(), title->getScaleRate());
    host_.calls.clear();

    // Its background takes every touch: the sound switch under it does not move.
    tap(item(title, TitleLayer::kIconMenuTag, TitleLayer::kSoundTag));
    // The tap above did not reach the switch, but it is the touch that starts the overlay's fade,
    // so the 0.2 seconds count from there.
    EXPECT_TRUE(PrivateUserDefault::getSound());
    step(0.1);
    tap(engine::Point(10, 10)); // a second touch during the fade
    // This brings the time since the first touch to 0.2 - 1/60, about 0.183 seconds, so the
    // overlay must still be there. The next frame completes 0.2 and removes it. Had the second
    // touch restarted the fade, it would have stayed until about 0.3.
    step(0.1 - 1.0 / 60);
    EXPECT_EQ(title->getChildByTag(TitleLayer::kHelpTag), help) << "still fading";
    step(1.0 / 60);
    EXPECT_EQ(title->getChildByTag(TitleLayer::kHelpTag), nullptr);
    // Runs well past the time at which a removal started by the second touch would come due.
    step(0.5);
    EXPECT_EQ(title->getChildByTag(TitleLayer::kHelpTag), nullptr);

    // Opening it again builds a new overlay, and the title's buttons respond once it is gone.
    tap(item(title, TitleLayer::kIconMenuTag, TitleLayer::kHelpIconTag));
    auto* again = dynamic_cast<HelpLayer*>(title->getChildByTag(TitleLayer::kHelpTag));
    ASSERT_NE(again, nullptr);
    // The new overlay starts fully opaque and carries over nothing from the fade of the first one.
    EXPECT_EQ(again->getChildByTag(2)->getOpacity(), 255);
}

} // namespace

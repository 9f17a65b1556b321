// The game scene around play: its labels, overlay, pause screen, the end of a run and the best
// times, and what going to the background does to it; through the real director, touch dispatch
// and store.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "engine/director/Application.h"
#include "engine/director/Transition.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "play/HelloWorld.h"
#include "save/GameRecords.h"
#include "save/PrivateUserDefault.h"
#include "screens/ClearLayer.h"
#include "screens/HelpLayer.h"
#include "screens/TitleLayer.h"

using namespace game;

namespace {

using gametest::Device;

// Opens the game scene on a chosen device and reaches its buttons, sounds and best times the way
// the tests need them. The shared director, store and sound recorder come from the base fixture.
class GameScene : public gametest::ScreenTest {
protected:
    // The device is set before the scene is built, since the layout depends on the window. The
    // false asks for a new run; the continued run further down passes true.
    HelloWorld* open(const Device& device = gametest::kAndroidPortrait) {
        useDevice(device);
        run(HelloWorld::sceneWithGameMode(GameModeNormal, false));
        return screen<HelloWorld>();
    }
    static engine::Node* pauseButton(HelloWorld* game) {
        return game->getChildByTag(HelloWorld::kPauseMenuTag)->getChildren().at(0);
    }
    /// The pause screen's buttons: back to the game, back to the title, more apps.
    static engine::Node* pauseScreenButton(HelloWorld* game, int index) {
        // The menu is looked up by type and not by tag, and its first match is used. A pause layer
        // without a menu gives null.
        for (engine::Node* child : game->getPauseLayer()->getChildren()) {
            if (auto* menu = dynamic_cast<engine::Menu*>(child)) {
                return menu->getChildren().at(index);
            }
        }
        return nullptr;
    }
    /// What reached the sound engine, without effect ids.
    std::vector<std::string> sounds() const {
        std::vector<std::string> lines = audio_->transcript();
        for (std::string& line : lines) {
            // Drops everything from the " #" on. A line without an id stays whole, because find
            // then returns npos and substr takes the full length.
            line = line.substr(0, line.find(" #"));
        }
        return lines;
    }
    /// The bytes of the store's files as they are on storage.
    std::string storeFile() const {
        // Joins the files in the order the directory lists them, which the standard leaves open.
        // The result is good for comparing before with after, not for reading the contents.
        std::string bytes;
        for (const auto& entry : std::filesystem::directory_iterator(directory_)) {
            std::ifstream in(entry.path(), std::ios::binary);
            bytes += std::string(std::istreambuf_iterator<char>(in), {});
        }
        return bytes;
    }
    // Ranks run from 1, the shortest time, to 3. A 0 stands for a rank not yet filled.
    static std::vector<float> bestTimes() {
        return {GameRecords::getBestPoint(GameModeNormal, 1), GameRecords::getBestPoint(GameModeNormal, 2),
                GameRecords::getBestPoint(GameModeNormal, 3)};
    }
    // Expects three values, as rank 1 reads index 0 and rank 3 reads index 2.
    static void setBestTimes(const std::vector<float>& times) {
        for (int rank = 1; rank <= 3; ++rank) {
            GameRecords::setBestPoint(GameModeNormal, rank, times[rank - 1]);
        }
    }
};

// Fixes the state before the first touch: the time at zero, the first of 15 rooms, the overlay in
// place and the pause screen hidden. The host calls are compared as a whole list, so an extra call
// or another order fails too.
TEST_F(GameScene, OpensWithItsLabelsTheOverlayAndTheGamesMusicAndAdvertisements) {
    HelloWorld* game = open();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(HelloWorld::sharedHelloWorldLayer(), game);
    EXPECT_EQ(game->getScoreLabel()->getString(), "0.00秒");
    EXPECT_EQ(game->getScoreLabel2()->getString(), "1/15");
    for (int tag : {HelloWorld::kDimTag, HelloWorld::kHelpImageTag, HelloWorld::kTapToStartTag}) {
        EXPECT_NE(game->getChildByTag(tag), nullptr) << tag;
    }
    EXPECT_FALSE(game->getPauseLayer()->isVisible());
    // The pause button counts as off if its menu is outside the running scene or has touch
    // disabled; either one is enough.
    EXPECT_FALSE(
        game->getChildByTag(HelloWorld::kPauseMenuTag)->isRunning() &&
        dynamic_cast<engine::Menu*>(game->getChildByTag(HelloWorld::kPauseMenuTag))->isTouchEnabled());
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"showAd", "showGenuineAd 0", "genuineAdPreparation",
                                                     "showIconAd 0"}));
    EXPECT_TRUE(audio_->played("BGM_InGame.mp3"));

    // The two labels treat fractions differently: the time is rounded to hundredths, 12.3456 to
    // 12.35, while the room number is cut, 7.9 to 7.
    game->updateScore(12.3456f);
    game->updateScore2(7.9f);
    EXPECT_EQ(game->getScoreLabel()->getString(), "12.35秒");
    EXPECT_EQ(game->getScoreLabel2()->getString(), "7/15");

    // The shared instance goes with the scene.
    resetDirector();
    EXPECT_EQ(HelloWorld::sharedHelloWorldLayer(), nullptr);
}

// The overlay follows the run: a touch that comes before the scene's first frame starts the run, and
// the overlay, due on that frame, never comes.
TEST_F(GameScene, TheOverlayFollowsTheRunWhateverComesFirst) {
    useDevice(gametest::kAndroidPortrait);
    // Hands the scene straight to the director and steps no frame, because the tap has to arrive
    // before the first one.
    engine::Director::instance().runWithScene(HelloWorld::sceneWithGameMode(GameModeNormal, false));
    tap(engine::Point(360, 640));
    step(1.0 / 60);
    HelloWorld* game = screen<HelloWorld>();
    ASSERT_NE(game, nullptr);
    // Two more seconds give a late overlay the time to appear if it was still scheduled.
    step(2);
    EXPECT_TRUE(game->getIsGameStart());
    for (int tag : {HelloWorld::kDimTag, HelloWorld::kHelpImageTag, HelloWorld::kTapToStartTag, HelloWorld::kPetalsTag}) {
        EXPECT_EQ(game->getChildByTag(tag), nullptr) << tag;
    }
}

// Petals still falling when the run starts go on falling behind the pause screen, not over it.
TEST_F(GameScene, ThePetalsFallBehindThePauseScreen) {
    HelloWorld* game = open();
    engine::Node* petals = game->getChildByTag(HelloWorld::kPetalsTag);
    ASSERT_NE(petals, nullptr);
    // Starting the run removes the dimming and the prompt but leaves the petals alone, so the same
    // node must still be there after the pause.
    game->gameStart();
    game->pauseGame();
    ASSERT_EQ(game->getChildByTag(HelloWorld::kPetalsTag), petals) << "still falling";
    // Children with a lower z order are drawn first, so the pause screen covers the petals.
    EXPECT_LT(petals->getZOrder(), game->getPauseLayer()->getZOrder());
    // The pause stopped the shared director, which is set going again before the test ends.
    engine::Director::instance().resume();
}

// The how-to-play card names the computer's keys only where keys are the tilt, on the game's overlay
// and on the title's help alike.
TEST_F(GameScene, TheHowToPlayCardNamesTheKeysOnlyWhereKeysTilt) {
    // Counts the text labels directly on a card. The card has one label when it names the keys and
    // none otherwise, so the count tells the two versions apart.
    auto labelsOn = [](engine::Node* card) {
        int labels = 0;
        for (engine::Node* child : card ? card->getChildren() : std::vector<engine::Node*>{}) {
            labels += dynamic_cast<engine::Label*>(child) ? 1 : 0;
        }
        return labels;
    };
    for (bool keys : {false, true}) {
        SCOPED_TRACE(keys ? "keys tilt" : "a sensor tilts");
        // Set before the scene and the help layer are created, so that both cards are built under
        // the setting being tested.
        engine::Application::setTiltByKeys(keys);
        resetDirector();
        HelloWorld* game = open();
        EXPECT_EQ(labelsOn(game->getChildByTag(HelloWorld::kHelpImageTag)), keys ? 1 : 0);
        HelpLayer* help = HelpLayer::create(1);
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(labelsOn(help->getChildByTag(HelpLayer::kImageTag)), keys ? 1 : 0);
    }
    // The setting is static, so it is put back for the tests that follow.
    engine::Application::setTiltByKeys(false);
}

// Walks through one life of the buttons: off before the run, the pause button on during it, the
// pause screen's buttons on while paused, and the pause button on again after going back.
TEST_F(GameScene, ThePauseButtonAndThePauseScreensButtonsRespondOnlyInTheirTime) {
    HelloWorld* game = open();
    engine::Director& director = engine::Director::instance();
    tap(pauseButton(game));
    EXPECT_FALSE(game->getPauseLayer()->isVisible()) << "before the run starts the pause button is off";
    // Index 1 leads back to the title and would end the run, so an unchanged game-over flag shows
    // that the tap had no effect.
    tap(pauseScreenButton(game, 1));
    EXPECT_FALSE(game->getIsGameOver()) << "the hidden pause screen's buttons are off";

    game->gameStart();
    EXPECT_TRUE(game->getIsGameStart());
    EXPECT_EQ(game->getChildByTag(HelloWorld::kTapToStartTag), nullptr);
    EXPECT_EQ(game->getChildByTag(HelloWorld::kDimTag), nullptr);
    audio_->clear();
    tap(pauseButton(game));
    EXPECT_TRUE(game->getPauseLayer()->isVisible());
    EXPECT_TRUE(director.isPaused());
    // The order matters: the running effects are paused before the button's own sound starts, so
    // that sound is not paused along with them.
    EXPECT_EQ(sounds(),
              (std::vector<std::string>{"pauseAllEffects", "playEffect SE_Enter.mp3", "pauseMusic"}));

    audio_->clear();
    // The director is paused at this point, so this also shows that touches still reach the pause
    // screen then.
    tap(pauseScreenButton(game, 0));
    EXPECT_FALSE(director.isPaused());
    EXPECT_FALSE(game->getPauseLayer()->isVisible());
    EXPECT_EQ(sounds(),
              (std::vector<std::string>{"playEffect SE_Enter.mp3", "resumeAllEffects", "resumeMusic"}));
    tap(pauseButton(game));
    EXPECT_TRUE(game->getPauseLayer()->isVisible()) << "the pause button works again";
}

TEST_F(GameScene, BackToTheTitleResumesTheDirectorSoTheFadeRuns) {
    HelloWorld* game = open();
    game->gameStart();
    tap(pauseButton(game));
    tap(pauseScreenButton(game, 1));
    EXPECT_TRUE(game->getIsGameOver());
    // A paused director would hold up the transition's actions, and the title would not arrive.
    EXPECT_FALSE(engine::Director::instance().isPaused());
    // Long enough for the fade to finish and the title to become the running screen.
    step(0.9);
    EXPECT_NE(screen<TitleLayer>(), nullptr);
}

// The same tap is made on both platforms. It has to reach the host once on Android and not at all
// on the iPhone, and neither may end the pause.
TEST_F(GameScene, MoreAppsOnThePauseScreenOnlyOnAndroid) {
    for (const Device& device : {gametest::kAndroidPortrait, gametest::kIPhoneRetina}) {
        SCOPED_TRACE(device.name);
        resetDirector();
        HelloWorld* game = open(device);
        game->gameStart();
        tap(pauseButton(game));
        // Opening the scene has already made advertisement calls, which would spoil the count.
        host_.calls.clear();
        tap(pauseScreenButton(game, 2));
        EXPECT_EQ(host_.calls.size(), device.platform == engine::TargetPlatform::Android ? 1u : 0u);
        EXPECT_TRUE(engine::Director::instance().isPaused()) << "the game stays paused";
    }
}

// The report follows the end of the run by about a second, and the result screen comes a little
// later. The steps stop at 0.9, 1.1 and 1.5 seconds after the end, to see nothing, then the
// report, then the screen.
TEST_F(GameScene, AClearedRunReportsItsHundredthsOnAndroidOnly) {
    struct Case {
        Device device;
        float seconds;
        const char* report; // null: none
    };
    // The hundredths the result screen shows: rounded as its text rounds them, not truncated.
    const Case cases[] = {{gametest::kAndroidPortrait, 5.5f, "rankingReportScore 550"},
                          {gametest::kAndroidPortrait, 3.999f, "rankingReportScore 400"},
                          {gametest::kAndroidPortrait, 88.4877f, "rankingReportScore 8849"},
                          {gametest::kAndroidPortrait, 0.125f, "rankingReportScore 12"}, // a tie, as %.2f breaks it
                          {gametest::kAndroidPortrait, 1e30f, "rankingReportScore 2147483647"},
                          {gametest::kIPhoneRetina, 5.5f, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        resetDirector();
        HelloWorld* game = open(c.device);
        game->gameStart();
        game->updateScore(c.seconds);
        // With the calls of the opening gone, the report has to be the first entry that is read
        // below.
        host_.calls.clear();
        game->gameEnd(true);
        step(0.9);
        EXPECT_TRUE(host_.calls.empty()) << "nothing before a second has passed";
        step(0.2);
        // On the iPhone row the report is null and no call may have been made.
        EXPECT_EQ(hostReceived("rankingReportScore"), c.report != nullptr);
        if (c.report) {
            EXPECT_EQ(host_.calls.at(0), c.report);
        }
        step(0.4);
        ClearLayer* result = screen<ClearLayer>();
        ASSERT_NE(result, nullptr);
        EXPECT_FLOAT_EQ(result->getScorePoint(), c.seconds);
        // The huge time is left out because its digits do not fit an int and stoi would throw.
        if (c.report && c.seconds < 1e6f) {
            std::string shown = result->getScoreLabel()->getString();
            // Without its point, "88.49" becomes "8849" and "0.12" becomes "012". Conversion to a
            // number ignores the leading zero and stops at any text behind the digits.
            shown.erase(shown.find('.'), 1);
            EXPECT_EQ(std::string(c.report), "rankingReportScore " + std::to_string(std::stoi(shown)))
                << "the leaderboard gets what the result screen shows";
        }
    }
}

// A time has to be strictly shorter than one in the list to go above it, and a 0 is a free place,
// not the fastest time. With 10, 12 and an empty third place, a run of 12 passes neither and takes
// the third place.
TEST_F(GameScene, AClearedRunEntersItsTimeAmongTheThreeBest) {
    struct Case {
        std::vector<float> before;
        float seconds;
        std::vector<float> after;
    };
    const Case cases[] = {
        {{10, 12, 0}, 12, {10, 12, 12}},  // a tie goes below
        {{10, 12, 15}, 9, {9, 10, 12}},   // 15 drops out
        {{10, 12, 15}, 15, {10, 12, 15}}, // not shorter than three times
        {{10, 12, 15}, 20, {10, 12, 15}}, {{0, 0, 0}, 30, {30, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        setBestTimes(c.before);
        // Opens the store again, so that the game works from the times as they were saved and not
        // from values left in memory.
        reopen();
        resetDirector();
        HelloWorld* game = open();
        game->gameStart();
        game->updateScore(c.seconds);
        // Checked before it is dereferenced two lines down, since there may be no best time to
        // enter.
        ASSERT_TRUE(game->bestTime()) << "a phone keeps best times";
        GameRecords::enterBestTime(*game->bestTime()); // as the tower does at its last door
        EXPECT_EQ(bestTimes(), c.after);
        reopen();
        EXPECT_EQ(bestTimes(), c.after) << "as flushed";
    }
}

TEST_F(GameScene, NothingQualifyingWritesNothing) {
    setBestTimes({10, 12, 15});
    HelloWorld* game = open();
    game->gameStart();
    // Equals the third time, and a tie goes below it, so there is no place left.
    game->updateScore(15);
    // Taken after the score update, so that a difference can come only from entering the time.
    std::string before = storeFile();
    // Without this check, two empty results would compare as equal and prove nothing.
    ASSERT_FALSE(before.empty());
    GameRecords::enterBestTime(*game->bestTime());
    EXPECT_EQ(storeFile(), before) << "written to storage";
}

// The first end decides the outcome. The second one reports a win, which would bring another
// screen and a ranking report if it counted. The device is Android, where a won run does report.
TEST_F(GameScene, ACaptureTouchesNoBestTimeAndASecondEndChangesNothing) {
    setBestTimes({10, 12, 0});
    HelloWorld* game = open();
    game->gameStart();
    game->updateScore(8);
    game->gameEnd(false);
    game->gameEnd(true);
    EXPECT_TRUE(game->getIsGameOver());
    step(1.5);
    ClearLayer* result = screen<ClearLayer>();
    ASSERT_NE(result, nullptr);
    // The lost run's time still reaches the result screen, though it enters no list.
    EXPECT_FLOAT_EQ(result->getScorePoint(), 8);
    EXPECT_NE(result->getChildByTag(ClearLayer::kGameOverTag), nullptr) << "the lost run's screen";
    EXPECT_EQ(bestTimes(), (std::vector<float>{10, 12, 0}));
    EXPECT_FALSE(hostReceived("rankingReportScore"));
}

// Follows one sprite sheet through its life: absent during the run, loading from the run's end,
// used by the result screen, and gone once the title has taken over.
TEST_F(GameScene, TheResultsSheetLoadsFromTheRunsEndAndLeavesGLWithTheResultScreen) {
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
    HelloWorld* game = open();
    game->gameStart();
    EXPECT_EQ(frames.spriteFrameByName("ending_back.png"), nullptr) << "not while the run goes on";
    game->gameEnd(false);
    engine::SpriteFrame* back = frames.spriteFrameByName("ending_back.png");
    ASSERT_NE(back, nullptr) << "in the cache a second before the result screen";
    engine::Texture2D* sheet = back->getTexture();
    // Decoding begins before the result screen needs the picture, using the second in between.
    EXPECT_TRUE(sheet->isDecodeStarted());
    // A copy of the path, because the frame and the texture may no longer exist at the last check,
    // which looks the sheet up by name.
    std::string path = sheet->getSourcePath();
    step(1.5);
    ClearLayer* result = screen<ClearLayer>();
    ASSERT_NE(result, nullptr);
    // The same pointer means that the cache entry was kept and not loaded a second time.
    EXPECT_EQ(frames.spriteFrameByName("ending_back.png"), back) << "the same frames, not read again";
    tap(result->getChildByTag(ClearLayer::kBottomMenuTag)->getChildren().at(0)); // to the title
    step(0.9);
    ASSERT_NE(screen<TitleLayer>(), nullptr);
    EXPECT_EQ(frames.spriteFrameByName("ending_back.png"), nullptr);
    EXPECT_EQ(engine::TextureCache::instance().textureForPath(path), nullptr) << "out of GL";
}

// Three moments of a run are tried, and only the one between start and end may bring up the pause
// screen. Returning to the foreground must not end that pause, since the player has not asked to
// go on.
TEST_F(GameScene, GoingToTheBackgroundPausesOnlyARunInProgress) {
    struct Case {
        const char* when;
        bool start;
        bool end;
        bool paused;
    };
    const Case cases[] = {{"before the first touch", false, false, false},
                          {"during the run", true, false, true},
                          {"after the end", true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        resetDirector();
        HelloWorld* game = open();
        if (c.start) {
            game->gameStart();
        }
        if (c.end) {
            game->gameEnd(false);
        }
        // The application's callbacks are called directly, as the platform would do on leaving and
        // returning.
        application_.applicationDidEnterBackground();
        EXPECT_EQ(game->getPauseLayer()->isVisible(), c.paused);
        application_.applicationWillEnterForeground();
        engine::Director& director = engine::Director::instance();
        EXPECT_EQ(director.isPaused(), c.paused);
        // Pausing and animating are separate states: frames are being drawn again although the run
        // stands still behind the pause screen.
        EXPECT_TRUE(director.isAnimating());
        EXPECT_EQ(game->getPauseLayer()->isVisible(), c.paused)
            << "a paused run stays behind its pause screen";
        // Tilt input must be on after the return in all three cases, for the scene and for its
        // game layer.
        EXPECT_TRUE(game->isAccelerometerEnabled());
        EXPECT_TRUE(game->getGameLayer()->isAccelerometerEnabled());
    }
}

TEST_F(GameScene, AContinuedRunShowsTheSavedTimeAndRoomBeforeTheFirstTouch) {
    // Saved before the scene is created, as the labels are expected to show the values at once.
    // Four cleared rooms mean that the fifth is next, hence 5/15, and 31.5 is shown with two
    // decimals.
    PrivateUserDefault::setClearRoomNumber(4);
    PrivateUserDefault::setClearedTime(31.5f);
    useDevice(gametest::kAndroidPortrait);
    run(HelloWorld::sceneWithGameMode(GameModeNormal, true));
    HelloWorld* game = screen<HelloWorld>();
    EXPECT_EQ(game->getScoreLabel()->getString(), "31.50秒");
    EXPECT_EQ(game->getScoreLabel2()->getString(), "5/15");
    // Loading a saved run does not start it; that still takes a touch.
    EXPECT_FALSE(game->getIsGameStart());
}

TEST_F(GameScene, TheFirstTouchAnywhereStartsTheRunThroughTheSequencersInputLayer) {
    HelloWorld* game = open();
    ASSERT_NE(game->getInputLayer(), nullptr);
    step(0.5);
    // A point on neither the pause button nor the middle of the window, as the whole screen has to
    // accept the first touch.
    tap(engine::Point(600, 300));
    EXPECT_TRUE(game->getIsGameStart());
    EXPECT_EQ(game->getChildByTag(HelloWorld::kTapToStartTag), nullptr);
    EXPECT_TRUE(game->getGameLayer()->isAccelerometerEnabled()) << "the sequencer waits for a tilt";
}

// Opens the scene on four window shapes and measures the overlay in world coordinates, where y
// grows upwards.
TEST_F(GameScene, TheTapToStartPromptStaysInTheWindowOnEveryShape) {
    for (const Device& device : {gametest::kAndroidPortrait, gametest::kAndroidLandscape,
                                 gametest::kAndroidTall, gametest::kIPhoneRetina}) {
        SCOPED_TRACE(device.name);
        resetDirector();
        HelloWorld* game = open(device);
        engine::Rect prompt = worldBox(game->getChildByTag(HelloWorld::kTapToStartTag));
        engine::Rect help = worldBox(game->getChildByTag(HelloWorld::kHelpImageTag));
        // The top of the prompt and the bottom of the help image are the outer edges of the pair.
        // As the two touch, these two checks keep both inside the window's height.
        EXPECT_LE(prompt.getMaxY(), device.height);
        EXPECT_GE(help.getMinY(), 0);
        EXPECT_FLOAT_EQ(prompt.getMinY(), help.getMaxY()) << "the prompt stands on the help image";
    }
}

} // namespace

/*
 * Runs short input scripts through the headless desktop player and checks what reaches the game.
 * The fixture writes the script to a file, parses command line options and gives the player a
 * factory for a probe application. That application shows one scene with a probe layer, and both
 * write what they receive into a shared journal, stamped with the frame. The tests then compare
 * the journal, the exit status, the screenshots and the error output.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScratchDirectory.h"
#include "desktop/Player.h"
#include "engine/base/FileUtils.h"
#include "engine/director/Acceleration.h"
#include "engine/director/Application.h"
#include "engine/director/Director.h"
#include "engine/director/NotificationCenter.h"
#include "engine/render/Image.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Touch.h"

using namespace game;

using namespace engine;

namespace {

std::vector<std::string> journal;
// The director's frame count at launch. Subtracting it makes journal entries count from the
// launch, whatever the director had counted before.
std::uint64_t firstFrame = 0;

void note(const std::string& what) {
    journal.push_back(std::to_string(Director::instance().getTotalFrames() - firstFrame) + " " + what);
}

std::string point(const char* what, const Touch* touch) {
    char text[96];
    // %g drops trailing zeros, so 200 prints as "200" and 40.5 as "40.5", the form the expected
    // journal uses.
    std::snprintf(text, sizeof text, "%s %g,%g", what, static_cast<double>(touch->getLocation().x),
                  static_cast<double>(touch->getLocation().y));
    return text;
}

/// A blue screen that writes down every input it gets, with the frame it came in.
class ProbeLayer : public LayerColor {
public:
    bool init() override {
        if (!initWithColor({0, 0, 255, 255}, Director::instance().getWinSize().width,
                           Director::instance().getWinSize().height)) {
            return false;
        }
        setTouchEnabled(true);
        setAccelerometerEnabled(true);
        setKeypadEnabled(true);
        return true;
    }
    void onTouchesBegan(const std::vector<Touch*>& touches) override { note(point("began", touches[0])); }
    void onTouchesMoved(const std::vector<Touch*>& touches) override { note(point("moved", touches[0])); }
    void onTouchesEnded(const std::vector<Touch*>& touches) override { note(point("ended", touches[0])); }
    void onTouchesCancelled(const std::vector<Touch*>& touches) override {
        note(point("cancelled", touches[0]));
    }
    // Kept without a journal entry; the tilt shows up only in the next back key's entry. A tilt at
    // frame 7 is therefore read in the entry for frame 8.
    void onAccelerometer(const Acceleration* a) override { last = *a; }
    void onKeyBack() override { note("back, tilt " + tilt()); }
    void onKeyMenu() override { note("menu"); }

    std::string tilt() const {
        char text[64];
        std::snprintf(text, sizeof text, "%g,%g", last.x, last.y);
        return text;
    }

    Acceleration last;
};

class ProbeApplication : public Application {
public:
    bool applicationDidFinishLaunching() override {
        // Has to come before the first note, so that the launch entry gets frame 0.
        firstFrame = Director::instance().getTotalFrames();
        bool high = Director::instance().enableRetinaDisplay(true);
        Scene* scene = Scene::create();
        scene->addChild(createAutoreleased<ProbeLayer>(&ProbeLayer::init));
        Director::instance().runWithScene(scene);
        // Indexed by the platform's enum value, so the order here must follow the enumerators.
        const char* platforms[] = {"Linux", "Windows", "MacOS", "Android", "iPhone", "iPad"};
        note(std::string("launched on ") + platforms[static_cast<int>(getTargetPlatform())] +
             (high ? " high" : ""));
        NotificationCenter::instance().addObserver(this, kEventComeToForeground,
                                                   [](Ref*) { note("surface back"); });
        return true;
    }
    // Drops the observer registered under this pointer, since the notification center is shared
    // and outlives the application.
    ~ProbeApplication() override { NotificationCenter::instance().removeAllObservers(this); }
    void applicationDidEnterBackground() override {
        note("background");
        Director::instance().stopAnimation();
    }
    void applicationWillEnterForeground() override {
        note("foreground");
        Director::instance().startAnimation();
    }
};

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The journal is global, so entries of an earlier test would otherwise remain.
        journal.clear();
    }

    int play(const std::string& script, std::vector<std::string_view> extra) {
        // The temporary stream closes at the end of this statement, so the script is on disk
        // before the player reads it.
        std::ofstream(dir / "input.txt") << script;
        std::string input = (dir / "input.txt").string();
        std::string data = (dir / "data").string();
        // These are views, so the strings behind them need to be named locals that outlive the
        // parsing.
        std::vector<std::string_view> args = {"--headless", "--input", input, "--data-dir", data};
        args.insert(args.end(), extra.begin(), extra.end());
        pim::ParsedOptions parsed = pim::parsePlayerOptions(args);
        // An ASSERT cannot be used in a function that returns int, so a parse error is recorded
        // and the run goes on.
        EXPECT_EQ(parsed.error, "");
        LaunchSettings settings = pim::launchSettingsFor(parsed.options);
        settings.firstRun = [] { return std::make_unique<ProbeApplication>(); };
        pim::Player player(parsed.options);
        return player.run(settings);
    }

    testsupport::ScratchDirectory dir;
};

} // namespace

TEST_F(PlayerTest, ScriptDrivesTheGameInPointsFromTheBottomLeft) {
    std::string shot = (dir / "shot.png").string();
    std::string last = (dir / "last.png").string();
    int status = play("2 touch 100 200\n"
                      "4 down 10 20\n"
                      "5 move 30 40.5\n"
                      "6 up 30 40.5\n"
                      "7 tilt 0.25 -0.5\n"
                      "8 key back\n"
                      "8 key menu\n"
                      "9 background\n"
                      "10 foreground\n"
                      "11 surface-lost\n"
                      "12 shot " +
                          shot +
                          "\n"
                          "14 quit\n",
                      {"--device", "iphone-320x480@2x", "--screenshot", last});
    EXPECT_EQ(status, 0);
    // A "touch" begins on its own frame and ends on the next, here 2 and 3. After the pause
    // entries run one behind the script: the surface lost at 11 is noted at 10.
    std::vector<std::string> expected = {
        "0 launched on iPhone high",
        "2 began 100,200",
        "3 ended 100,200",
        "4 began 10,20",
        "5 moved 30,40.5",
        "6 ended 30,40.5",
        "8 back, tilt 0.25,-0.5",
        "8 menu",
        "9 background",
        "9 foreground", // no frame ran while in the background
        "10 surface back",
    };
    EXPECT_EQ(journal, expected);
    for (const std::string& file : {shot, last}) {
        auto image = loadPngFile(file);
        ASSERT_TRUE(image) << file;
        // 320x480 points at 2x give 640x960 pixels, while the journal's touches stay in points.
        EXPECT_EQ(image->width, 640) << file;
        EXPECT_EQ(image->height, 960) << file;
        // The blue layer survives the lost surface.
        EXPECT_EQ(image->rgba[0], 0);
        EXPECT_EQ(image->rgba[2], 255);
    }
}

TEST_F(PlayerTest, BadScriptStopsBeforeTheGameStarts) {
    testing::internal::CaptureStderr();
    int status = play("1 touch 1 1\n2 hop\n", {});
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2);
    EXPECT_TRUE(journal.empty());
    EXPECT_NE(err.find("input.txt: line 2: unknown event \"hop\""), std::string::npos) << err;
}

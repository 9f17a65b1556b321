// The one start-up every host goes through, on a headless GL context with the real assets.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "StoreFixture.h"
#include "app/GameLauncher.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/director/SharedGLView.h"
#include "engine/platform/headless/HeadlessGLView.h"
#include "engine/scene/Scene.h"
#include "kit/CommonFunction.h"
#include "screens/TitleLayer.h"

using namespace game;

namespace {

// Stands for a game that refuses to start: the false from applicationDidFinishLaunching is what
// makes the launcher's launch fail.
class FailingApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return false; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// Holds the view, the settings and the launcher of one host. Members are destroyed in reverse
// order, so the view, declared first, outlives the launcher that was given a reference to it.
class Launcher : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        view_ = engine::HeadlessGLView::create(360, 640);
        ASSERT_TRUE(view_);
        // The assets are the real ones, while saved data goes to the test's own directory.
        settings_.paths = {.resourceRoot = PIM_SOURCE_DIR "/assets",
                           .writableDirectory = directory_.string()};
    }
    void TearDown() override {
        // Also runs after a test that has already shut the launcher down or whose launch failed,
        // so shutDown has to accept a launcher with nothing running. It comes before the base
        // TearDown, so that the game is gone first.
        launcher_.shutDown();
        StoreFixture::TearDown();
    }
    void step() { engine::Director::instance().stepFrame(1.0 / 60); }

    std::unique_ptr<engine::HeadlessGLView> view_;
    LaunchSettings settings_;
    GameLauncher launcher_;
};

TEST_F(Launcher, RunsTheTitleOnTheViewAndGivesEverythingBackAtShutDown) {
    settings_.platform = engine::TargetPlatform::IPhone;
    ASSERT_TRUE(launcher_.launch(*view_, settings_));
    engine::Director& director = engine::Director::instance();
    EXPECT_EQ(engine::getSharedGLView(), view_.get());
    EXPECT_EQ(launcher_.getApplication()->getTargetPlatform(), engine::TargetPlatform::IPhone);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the path begins with the test's directory.
    EXPECT_EQ(engine::UserDefault::instance().filePath().rfind(directory_.string(), 0), 0u);
    step();
    ASSERT_NE(director.getRunningScene(), nullptr);
    EXPECT_NE(dynamic_cast<TitleLayer*>(director.getRunningScene()->getChildren().at(0)), nullptr);

    // The director object itself survives the shutdown, which is why the reference taken above can
    // still be asked about its view and scene.
    launcher_.shutDown();
    EXPECT_FALSE(launcher_.isLaunched());
    EXPECT_EQ(engine::Application::instance(), nullptr);
    EXPECT_FALSE(director.hasOpenGLView());
    EXPECT_EQ(engine::getSharedGLView(), nullptr);
    EXPECT_EQ(director.getRunningScene(), nullptr);
}

TEST_F(Launcher, AFirstRunThatGivesUpLeavesNothingBehindAndALaterLaunchWorks) {
    // Works on a copy, so settings_ keeps its ordinary first run for the launch that has to
    // succeed below.
    LaunchSettings failing = settings_;
    failing.firstRun = [] { return std::make_unique<FailingApplication>(); };
    EXPECT_FALSE(launcher_.launch(*view_, failing));
    EXPECT_FALSE(launcher_.isLaunched());
    EXPECT_FALSE(engine::Director::instance().hasOpenGLView());
    // With no game launched there is nothing to rebuild on a new surface, and the answer is false.
    EXPECT_FALSE(launcher_.surfaceRecreated(view_->getFrameSize()));

    ASSERT_TRUE(launcher_.launch(*view_, settings_));
    // The refused second launch must leave the first game running, as the next line checks.
    EXPECT_FALSE(launcher_.launch(*view_, settings_)) << "a second launch over a running game";
    EXPECT_TRUE(launcher_.isLaunched());
}

// Covers two generators, the C library's behind getRandInt and the engine's own. Their draws are
// interleaved, and both must start over from the seed at each launch for the two lists to match.
TEST_F(Launcher, ASeedRepeatsTheGamesRandomNumbers) {
    settings_.seed = 7;
    auto draws = [&] {
        // An ASSERT would return without a value, which a lambda returning a vector does not
        // allow.
        EXPECT_TRUE(launcher_.launch(*view_, settings_));
        std::vector<long> values;
        for (int i = 0; i < 4; ++i) {
            values.push_back(CommonFunction::getRandInt(0, 1'000'000));
            values.push_back(engine::Random::shared().next());
        }
        launcher_.shutDown();
        return values;
    };
    EXPECT_EQ(draws(), draws());
}

// A host whose data folder was refused (null, empty) and gave none before: the game still plays,
// but nothing is written into the working directory ("/" in an app) or anywhere else until a
// folder comes; then the saved data opens there.
TEST_F(Launcher, WithoutADataFolderNothingIsSavedUntilOneIsGiven) {
    const std::filesystem::path working = scratch_ / "working";
    std::filesystem::create_directories(working);
    // The working directory belongs to the whole process. It is put back before the first check,
    // and the outcomes wait in variables until then.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(working);
    settings_.paths.writableDirectory.clear();
    const bool launched = launcher_.launch(*view_, settings_);
    step();
    engine::UserDefault& store = engine::UserDefault::instance();
    store.setIntegerForKey("probe", 1);
    // The store has no file to write to, so flush reports failure, yet the value set above can
    // still be read during this run.
    const bool saved = store.flush();
    std::filesystem::current_path(before);
    EXPECT_TRUE(launched);
    EXPECT_FALSE(saved);
    EXPECT_EQ(store.filePath(), "");
    EXPECT_NE(store.saveProblem().find("no data folder"), std::string::npos) << store.saveProblem();
    EXPECT_TRUE(std::filesystem::is_empty(working)) << "something was written into the working directory";
    EXPECT_EQ(store.getIntegerForKey("probe", 0), 1) << "the value stays for this run";

    // Called without a new launch: the running store takes the folder, and the reference held
    // above stays in use.
    GameLauncher::usePaths({.resourceRoot = PIM_SOURCE_DIR "/assets", .writableDirectory = directory_.string()});
    EXPECT_EQ(store.directory(), directory_.string());
    store.setIntegerForKey("probe", 2);
    EXPECT_TRUE(store.flush());
    EXPECT_TRUE(std::filesystem::exists(directory_ / engine::UserDefault::kFileName));
}

} // namespace

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Process.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"

using desktoptest::Finished;
using desktoptest::runProgram;

namespace {

// The showcase's menu buttons on the default 720x1280 screen, in window points from the bottom left.
std::string clickScript(const std::string& shot) {
    return "30 touch 540 733  # back to game\n"
           "40 touch 540 628  # title\n"
           "50 touch 100 100  # the floor: no button\n"
           "60 touch 540 515  # sound switch\n"
           "89 shot " + shot + "\n"
           "89 quit\n";
}

class PimProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("pim_program_test_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    Finished pim(std::vector<std::string> args, std::vector<std::string> environment = {}) {
        args.insert(args.begin(), {PIM_PLAYER_BINARY, "--data-dir", path("data")});
        environment.push_back("SDL_AUDIODRIVER=dummy");
        return runProgram(args, environment, path("output.txt"));
    }

    std::filesystem::path dir;
};

std::vector<std::uint8_t> bytesOf(const std::string& file) {
    return engine::FileUtils::readFile(file).value_or(std::vector<std::uint8_t>{});
}

/// Pixels whose channels differ by more than `tolerance` anywhere.
std::size_t differingPixels(const engine::Image& a, const engine::Image& b, int tolerance) {
    std::size_t differing = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
        for (std::size_t c = 0; c < 3; ++c) {
            if (std::abs(a.rgba[i + c] - b.rgba[i + c]) > tolerance) {
                ++differing;
                break;
            }
        }
    }
    return differing;
}

} // namespace

TEST_F(PimProgramTest, HeadlessRunsGiveTheSameBytesTwice) {
    Finished first = pim({"--headless", "--frames", "120", "--screenshot", path("a.png")});
    Finished second = pim({"--headless", "--frames", "120", "--screenshot", path("b.png")});
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_EQ(second.status, 0) << second.output;
    auto image = engine::loadPngFile(path("a.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 720);
    EXPECT_EQ(image->height, 1280);
    std::vector<std::uint8_t> a = bytesOf(path("a.png"));
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(a == bytesOf(path("b.png")));
    // Another device gives its own screen size.
    Finished ipad = pim({"--headless", "--frames", "2", "--device", "ipad-768x1024", "--screenshot", path("c.png")});
    ASSERT_EQ(ipad.status, 0) << ipad.output;
    auto small = engine::loadPngFile(path("c.png"));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width, 768);
    EXPECT_EQ(small->height, 1024);
}

TEST_F(PimProgramTest, ScriptedTapsRunTheButtonsHandlers) {
    std::ofstream(path("click.txt")) << clickScript(path("last.png"));
    Finished run = pim({"--headless", "--input", path("click.txt")});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("SHOWCASE: button 1 pressed\nI SHOWCASE: button 2 pressed\nI SHOWCASE: button 3 "
                              "pressed\n"),
              std::string::npos)
        << run.output;
}

TEST_F(PimProgramTest, BadCommandLinesAndScriptsStopWithAReason) {
    std::ofstream(path("bad.txt")) << "# fine\n10 touch 1 2\n20 tilt left 0\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {{"--help"}, 0, "--host-log FILE"},
        {{"--frames", "zero"}, 2, "pim: --frames needs a whole number of 1 or more, not \"zero\""},
        {{"--device", "phone"}, 2, "pim: unknown device \"phone\""},
        {{"--headless", "--input", path("bad.txt")}, 2,
         "pim: " + path("bad.txt") + ": line 3: \"left\" is not a number (expected \"FRAME tilt X Y\")"},
        {{"--headless", "--input", path("none.txt")}, 2, "cannot read the input script"},
        {{"--headless", "--assets", path("nowhere"), "--frames", "1"}, 1, "the game did not launch"},
    };
    for (const Case& c : cases) {
        Finished run = pim(c.args);
        EXPECT_EQ(run.status, c.status) << c.args[0] << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.args[0] << "\n" << run.output;
    }
}

TEST_F(PimProgramTest, WindowShowsTheSamePictureAndMouseClicksReachTheButtons) {
    desktoptest::VirtualDisplay display;
    if (display.display().empty()) {
        GTEST_SKIP() << "no Xvfb to open a window on";
    }
    std::ofstream(path("window.txt")) << clickScript(path("window.png"));
    std::ofstream(path("headless.txt")) << clickScript(path("headless.png"));
    Finished window = pim({"--input", path("window.txt")}, {"DISPLAY=" + display.display()});
    Finished headless = pim({"--headless", "--input", path("headless.txt")});
    ASSERT_EQ(window.status, 0) << window.output;
    ASSERT_EQ(headless.status, 0) << headless.output;
    EXPECT_NE(window.output.find("SHOWCASE: button 3 pressed"), std::string::npos) << window.output;

    auto windowShot = engine::loadPngFile(path("window.png"));
    auto headlessShot = engine::loadPngFile(path("headless.png"));
    ASSERT_TRUE(windowShot && headlessShot);
    ASSERT_EQ(windowShot->width, headlessShot->width);
    ASSERT_EQ(windowShot->height, headlessShot->height);
    // An offscreen target and a pbuffer round a little differently; the picture is the same.
    std::size_t pixels = static_cast<std::size_t>(windowShot->width) * windowShot->height;
    EXPECT_LT(differingPixels(*windowShot, *headlessShot, 24), pixels / 200);
}

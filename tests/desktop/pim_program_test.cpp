#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Process.h"
#include "ScratchDirectory.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"

using desktoptest::Finished;
using desktoptest::runProgram;

namespace {

struct Button {
    int x, y;
};

/// The taps of the click test: every button in turn, with a tap on the floor between them.
std::string clickScript(const std::vector<Button>& buttons, const std::string& shot) {
    std::string script;
    int frame = 30;
    for (const Button& button : buttons) {
        script += std::to_string(frame) + " touch " + std::to_string(button.x) + " " +
                  std::to_string(button.y) + "\n";
        script += std::to_string(frame + 5) + " touch 30 30  # the floor: no button\n";
        frame += 10;
    }
    return script + std::to_string(frame) + " shot " + shot + "\n" + std::to_string(frame) + " quit\n";
}

class PimProgramTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return (dir / name).string(); }

    Finished pim(std::vector<std::string> args, std::vector<std::string> environment = {}) {
        args.insert(args.begin(), {PIM_PLAYER_BINARY, "--data-dir", path("data")});
        environment.push_back("SDL_AUDIODRIVER=dummy");
        // In the test's own directory: the shots an input script names by relative paths land there.
        return runProgram(args, environment, path("output.txt"), dir.path());
    }

    /// Where the showcase says its buttons are ("SHOWCASE: button N at X Y").
    std::vector<Button> buttons() {
        Finished run = pim({"--showcase", "--headless", "--frames", "1"});
        std::vector<Button> found;
        std::istringstream lines(run.output);
        for (std::string line; std::getline(lines, line);) {
            int number = 0;
            Button button{};
            if (std::sscanf(line.c_str(), "I SHOWCASE: button %d at %d %d", &number, &button.x, &button.y) ==
                3) {
                found.push_back(button);
            }
        }
        EXPECT_GE(found.size(), 2u) << run.output;
        return found;
    }

    /// "SHOWCASE: button 1 pressed" … for each button, in order.
    static std::string pressedLines(std::size_t count) {
        std::string lines;
        for (std::size_t i = 1; i <= count; ++i) {
            lines += "I SHOWCASE: button " + std::to_string(i) + " pressed\n";
        }
        return lines;
    }

    testsupport::ScratchDirectory dir;
};

std::string readText(const std::string& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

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
    // The game, then the showcase with its particles.
    for (std::string what : {"--headless", "--showcase"}) {
        std::vector<std::string> args = {"--headless", what, "--frames", "120", "--screenshot"};
        std::vector<std::string> first = args, second = args;
        first.push_back(path("a.png"));
        second.push_back(path("b.png"));
        Finished one = pim(first);
        Finished two = pim(second);
        ASSERT_EQ(one.status, 0) << what << "\n" << one.output;
        ASSERT_EQ(two.status, 0) << what << "\n" << two.output;
        auto image = engine::loadPngFile(path("a.png"));
        ASSERT_TRUE(image) << what;
        EXPECT_EQ(image->width, 720) << what;
        EXPECT_EQ(image->height, 1280) << what;
        std::vector<std::uint8_t> a = bytesOf(path("a.png"));
        EXPECT_FALSE(a.empty()) << what;
        EXPECT_TRUE(a == bytesOf(path("b.png"))) << what;
    }
    // Another device gives its own screen size.
    Finished ipad =
        pim({"--headless", "--frames", "2", "--device", "ipad-768x1024", "--screenshot", path("c.png")});
    ASSERT_EQ(ipad.status, 0) << ipad.output;
    auto small = engine::loadPngFile(path("c.png"));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width, 768);
    EXPECT_EQ(small->height, 1024);
}

TEST_F(PimProgramTest, ScriptedTapsRunTheButtonsHandlers) {
    std::vector<Button> all = buttons();
    std::ofstream(path("click.txt")) << clickScript(all, path("last.png"));
    Finished run = pim({"--showcase", "--headless", "--input", path("click.txt")});
    ASSERT_EQ(run.status, 0) << run.output;
    // Each button once, in order, and nothing for the floor.
    std::string pressed;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("pressed") != std::string::npos) {
            pressed += line + "\n";
        }
    }
    EXPECT_EQ(pressed, pressedLines(all.size())) << run.output;
}

TEST_F(PimProgramTest, BadCommandLinesAndScriptsStopWithAReason) {
    std::ofstream(path("bad.txt")) << "# fine\n10 touch 1 2\n20 tilt left 0\n";
    std::ofstream(path("other.txt")) << "59 hash 0123456789abcdef\n";
    std::ofstream(path("nul.txt")) << std::string("5 t\0x 1 1\n", 11);
    std::ofstream(path("huge.txt")) << "5 touch 3e38 1\n";
    std::ofstream(path("marked.txt")) << "\xEF\xBB\xBF"
                                         "5 key back\n6 quit\n";
    std::ofstream(path("late.txt")) << "9 tilt 0 0\n5 tilt 1 0\n50 touch 1 1\n";
    std::ofstream(path("shot.txt")) << "5 shot " + path("missing/shot.png") + "\n9 quit\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {{"--help"}, 0, "--host-log FILE"},
        {{"--frames", "zero"}, 2, "pim: --frames needs a whole number of 1 or more, not \"zero\""},
        {{"--device", "phone"}, 2, "pim: unknown device \"phone\""},
        {{"--headless", "--input", path("bad.txt")},
         2,
         "pim: " + path("bad.txt") + ": line 3: \"left\" is not a number (expected \"FRAME tilt X Y\")"},
        {{"--headless", "--input", path("none.txt")},
         2,
         "cannot read the input script: No such file or directory"},
        {{"--headless", "--input", dir.path().string()}, 2, "cannot read the input script: it is a directory"},
        {{"--headless", "--input", path("nul.txt")},
         2,
         ": line 1: unknown event \"t\\x00x\" (expected touch"},
        {{"--headless", "--input", path("huge.txt")}, 2, ": line 1: \"3e38\" is out of range"},
        {{"--headless", "--input", path("marked.txt")}, 0, ""},
        {{"--headless", "--input", path("late.txt"), "--frames", "20"},
         0,
         "pim: " + path("late.txt") +
             ": line 2: frame 5 comes after frame 9 (line 1); the events run in frame order\n"
             "pim: " +
             path("late.txt") +
             ": line 3: frame 50 is past the last frame of this run (20 frames); 2 events "
             "do not run\n"},
        {{"--headless", "--input", path("shot.txt")},
         1,
         "could not write the screenshot " + path("missing/shot.png")},
        {{"--headless", "--input", path("other.txt")},
         3,
         "the state first differs at frame 59 (from the start), hash "},
        {{"--showcase", "--headless", "--assets", path("nowhere"), "--frames", "1"},
         2,
         "pim: there is no assets folder " + path("nowhere")},
    };
    for (const Case& c : cases) {
        Finished run = pim(c.args);
        EXPECT_EQ(run.status, c.status) << c.args[0] << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.args[0] << "\n" << run.output;
    }
}

TEST_F(PimProgramTest, AssetsFolderReadsTheSameRelativeOrAbsolute) {
    namespace fs = std::filesystem;
    fs::path assets = fs::path(PIM_SOURCE_DIR) / "assets";
    std::string relative = fs::relative(assets, dir.path()).string(); // the player runs there
    ASSERT_NE(relative.front(), '/');
    std::vector<std::uint8_t> first;
    for (const std::string& root : {assets.string(), relative, "./" + relative, relative + "/"}) {
        Finished run =
            pim({"--headless", "--frames", "60", "--assets", root, "--screenshot", path("shot.png")});
        ASSERT_EQ(run.status, 0) << root << "\n" << run.output;
        EXPECT_EQ(run.output.find("E RENDER"), std::string::npos) << root << "\n" << run.output;
        std::vector<std::uint8_t> shot = bytesOf(path("shot.png"));
        ASSERT_FALSE(shot.empty());
        if (first.empty()) {
            first = shot;
        }
        EXPECT_TRUE(shot == first) << root << " draws another picture";
    }
}

/// A copy of the assets (as links) in which the files named in `replaced` hold the given bytes
/// instead, or are left out where the bytes are empty.
std::string assetsWith(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& replaced) {
    namespace fs = std::filesystem;
    fs::path source = fs::path(PIM_SOURCE_DIR) / "assets";
    fs::create_directories(folder);
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        fs::path target = fs::path(folder) / fs::relative(entry.path(), source);
        auto swap = std::find_if(replaced.begin(), replaced.end(),
                                 [&](const auto& r) { return r.first == entry.path().filename().string(); });
        if (entry.is_directory()) {
            fs::create_directories(target);
        } else if (swap == replaced.end()) {
            fs::create_symlink(entry.path(), target);
        } else if (!swap->second.empty()) {
            std::ofstream(target, std::ios::binary) << swap->second;
        }
    }
    return folder;
}

TEST_F(PimProgramTest, GameWithoutItsFirstScreensAssetsStopsWithOneMessage) {
    namespace fs = std::filesystem;
    // A whole PNG too small for any of the title sheet's frames: the sheet has no frame to give.
    engine::Image tiny = engine::Image::blank(2, 2);
    ASSERT_TRUE(engine::writeRgbaPng(path("tiny.png"), tiny));
    std::ifstream tinyFile(path("tiny.png"), std::ios::binary);
    const std::string tinyPng((std::istreambuf_iterator<char>(tinyFile)), std::istreambuf_iterator<char>());
    const std::string broken = assetsWith(path("broken"), {{"title_gameimage.plist", "<plist><dict><key>frames</key>"}});
    const std::string frameless = assetsWith(path("frameless"), {{"title_gameimage.png", tinyPng}});
    const std::string stageless = assetsWith(path("stageless"), {{"STAGE.plist", ""}});
    const std::string stageDamaged = assetsWith(path("stage-damaged"), {{"STAGE.plist", "<plist><dict><key>"}});
    fs::create_directories(path("empty"));
    const std::string all = "title_gameimage.plist, main_gameimage.plist, main_gameimage2.plist, "
                            "help_gameimage.plist, STAGE.plist";
    auto stops = [](const std::string& assets, const std::string& what) {
        return "the game cannot start: its assets in " + assets + " are missing or damaged (" + what +
               " cannot be loaded)";
    };
    struct Case {
        std::string assets;
        int status;
        std::string says;
    } cases[] = {
        {path("absent"), 2, "pim: there is no assets folder " + path("absent") + "\n"},
        {path("empty"), 1, stops(path("empty"), all)},
        {broken, 1, stops(broken, "title_gameimage.plist")},
        {frameless, 1, stops(frameless, "title_gameimage.plist")},
        {stageless, 1, stops(stageless, "STAGE.plist")},
        {stageDamaged, 1, stops(stageDamaged, "STAGE.plist")},
    };
    for (const Case& c : cases) {
        Finished run = pim({"--headless", "--frames", "10", "--assets", c.assets});
        EXPECT_EQ(run.status, c.status) << c.assets << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.assets << "\n" << run.output;
    }
    // A room begun on its own goes through the same start.
    Finished room = pim({"--headless", "--room", "3", "--frames", "10", "--assets", stageless});
    EXPECT_EQ(room.status, 1) << room.output;
    EXPECT_NE(room.output.find(stops(stageless, "STAGE.plist")), std::string::npos) << room.output;
}

// A stage file the game can read but whose room is not in it: the run ends as lost, as the game
// does, and the player then says which room it was and fails.
TEST_F(PimProgramTest, ARoomThatCannotBeBuiltEndsTheRunAndFailsThePlayer) {
    const std::string noRooms = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                                "\t<key>ROOM_2</key>\n\t<dict/>\n</dict>\n</plist>\n";
    const std::string assets = assetsWith(path("no-room-1"), {{"STAGE.plist", noRooms}});
    Finished run = pim({"--headless", "--room", "1", "--frames", "150", "--assets", assets});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("room 1 cannot be built; the run ends as lost"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("pim: room 1 could not be built (see the log), so the run ended as lost"),
              std::string::npos)
        << run.output;
}

TEST_F(PimProgramTest, SavedDataThatCannotBeUsedIsReportedAtStartAndNeverLost) {
    namespace fs = std::filesystem;
    std::string data = path("data"), store = data + "/UserDefault.plist";
    // The title's sound switch: one tap sets and saves the sound setting.
    std::ofstream(path("sound.txt")) << "30 touch 70 1105\n40 quit\n";
    const std::string odd =
        "<plist><dict><key>Pim_Sound</key><false/><key>when</key><date>2013-06-09T00:00:00Z</date>"
        "</dict></plist>";
    struct Case {
        const char* name;
        std::function<void()> make;
        std::vector<std::string> args;
        int status;
        std::string says;
    } cases[] = {
        {"damaged",
         [&] { std::ofstream(store) << "<plist><dict>"; },
         {"--frames", "1"},
         0,
         "the store file is damaged, starting from defaults; kept aside as " + store + ".damaged-1"},
        {"one odd value",
         [&] { std::ofstream(store) << odd; },
         {"--frames", "1"},
         0,
         store +
             ": 1 entry could not be read; every other value is kept, and the file as it was is kept as " +
             store + ".damaged-1"},
        {"fifo",
         [&] { mkfifo(store.c_str(), 0644); },
         {"--frames", "1"},
         0,
         store + ": cannot read the file: it is not a regular file; it is left as it is"},
        {"fifo and a value set",
         [&] { mkfifo(store.c_str(), 0644); },
         {"--input", path("sound.txt")},
         1,
         "pim: values of this run could not be saved: " + store + ": cannot read the file"},
    };
    for (const Case& c : cases) {
        fs::remove_all(data);
        fs::create_directories(data);
        c.make();
        std::vector<std::string> args = {"--headless"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Finished run = pim(args);
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.name << "\n" << run.output;
        if (std::string(c.name).starts_with("fifo")) {
            EXPECT_TRUE(fs::is_fifo(store)) << c.name << ": the FIFO was replaced";
        }
    }
    // The tap reaches the switch: with a usable store the setting is saved.
    fs::remove_all(data);
    ASSERT_EQ(pim({"--headless", "--input", path("sound.txt")}).status, 0);
    EXPECT_NE(readText(store).find("<key>Pim_Sound</key>\n\t<false/>"), std::string::npos) << readText(store);
}

TEST_F(PimProgramTest, ASecondPlayerOnTheSameDataDirectorySaysSoAndStops) {
    std::string data = path("data");
    pid_t first = desktoptest::startProgram(
        {PIM_PLAYER_BINARY, "--data-dir", data, "--headless", "--frames", "100000000"},
        {"SDL_AUDIODRIVER=dummy"}, path("first.txt"));
    ASSERT_GT(first, 0);
    // The lock file names its holder once the first player has opened its store.
    std::string holder = std::to_string(first) + "\n";
    for (int wait = 0; wait < 6000 && readText(data + "/UserDefault.plist.lock") != holder; ++wait) {
        usleep(10000);
    }
    Finished second = pim({"--headless", "--frames", "1"});
    kill(first, SIGTERM);
    Finished firstRun = desktoptest::finishProgram(first, path("first.txt"));
    EXPECT_EQ(second.status, 1) << second.output;
    EXPECT_NE(second.output.find("pim: the data directory " + data + " is in use by process " +
                                 std::to_string(first) +
                                 "; values set here are not saved; give this player a "
                                 "--data-dir of its own"),
              std::string::npos)
        << second.output;
    EXPECT_EQ(firstRun.status, 0) << "SIGTERM ends a run cleanly\n" << firstRun.output;
}

TEST_F(PimProgramTest, WindowShowsTheSamePictureAndMouseClicksReachTheButtons) {
    desktoptest::VirtualDisplay display;
    if (display.display().empty()) {
        GTEST_SKIP() << "no Xvfb to open a window on";
    }
    std::vector<Button> all = buttons();
    std::ofstream(path("window.txt")) << clickScript(all, path("window.png"));
    std::ofstream(path("headless.txt")) << clickScript(all, path("headless.png"));
    Finished window = pim({"--showcase", "--input", path("window.txt")}, {"DISPLAY=" + display.display()});
    Finished headless = pim({"--showcase", "--headless", "--input", path("headless.txt")});
    ASSERT_EQ(window.status, 0) << window.output;
    ASSERT_EQ(headless.status, 0) << headless.output;
    // The scripted finger takes the mouse's path in a window.
    EXPECT_NE(window.output.find(pressedLines(all.size())), std::string::npos) << window.output;

    auto windowShot = engine::loadPngFile(path("window.png"));
    auto headlessShot = engine::loadPngFile(path("headless.png"));
    ASSERT_TRUE(windowShot && headlessShot);
    ASSERT_EQ(windowShot->width, headlessShot->width);
    ASSERT_EQ(windowShot->height, headlessShot->height);
    // An offscreen target and a pbuffer round a little differently; the picture is the same.
    std::size_t pixels = static_cast<std::size_t>(windowShot->width) * windowShot->height;
    EXPECT_LT(differingPixels(*windowShot, *headlessShot, 24), pixels / 200);
}

TEST_F(PimProgramTest, RecordedRunsReplayExactlyAndADifferenceNamesItsFrame) {
    const std::string script = PIM_SOURCE_DIR "/desktop/demo.input";
    // The small screen keeps the test quick; the script's points beyond it touch nothing.
    Finished recorded =
        pim({"--headless", "--device", "iphone-320x480", "--input", script, "--record", path("run.replay")});
    ASSERT_EQ(recorded.status, 0) << recorded.output;
    Finished replayed = pim({"--headless", "--replay", path("run.replay")});
    EXPECT_EQ(replayed.status, 0) << replayed.output;
    EXPECT_NE(replayed.output.find("600 frames replayed, every state as recorded"), std::string::npos)
        << replayed.output;

    // A recorded run whose state at frame 299 no longer matches fails there, loudly.
    std::ifstream in(path("run.replay"));
    std::ofstream out(path("changed.replay"));
    for (std::string line; std::getline(in, line);) {
        out << (line.rfind("299 hash ", 0) == 0 ? "299 hash 0000000000000000" : line) << "\n";
    }
    out.close();
    Finished changed = pim({"--headless", "--replay", path("changed.replay")});
    EXPECT_EQ(changed.status, 3) << changed.output;
    EXPECT_NE(changed.output.find("the state first differs at frame 299 (after frame 239, still equal)"),
              std::string::npos)
        << changed.output;

    // A replay without its hashes compares nothing: refused. One cut short before its first hash
    // compares nothing either, and says so.
    std::ifstream again(path("run.replay"));
    std::ofstream hashless(path("hashless.replay"));
    for (std::string line; std::getline(again, line);) {
        if (line.find(" hash ") == std::string::npos) {
            hashless << line << "\n";
        }
    }
    hashless.close();
    Finished unhashed = pim({"--headless", "--replay", path("hashless.replay")});
    EXPECT_EQ(unhashed.status, 2) << unhashed.output;
    EXPECT_NE(unhashed.output.find("holds no state hash"), std::string::npos) << unhashed.output;
    Finished cut = pim({"--headless", "--replay", path("run.replay"), "--frames", "30"});
    EXPECT_EQ(cut.status, 2) << cut.output;
    EXPECT_NE(cut.output.find("30 frames replayed, but no state was compared"), std::string::npos) << cut.output;
    EXPECT_EQ(cut.output.find("every state as recorded"), std::string::npos) << cut.output;

    // A plain script is no replay: it does not say what it starts from.
    Finished plain = pim({"--headless", "--replay", script});
    EXPECT_EQ(plain.status, 2) << plain.output;
    EXPECT_NE(plain.output.find("not a replay: it lacks the header lines"), std::string::npos) << plain.output;
    Finished otherDevice = pim({"--headless", "--replay", path("run.replay"), "--device", "android-480x800"});
    EXPECT_EQ(otherDevice.status, 2) << otherDevice.output;
    EXPECT_NE(otherDevice.output.find("was recorded on iphone-320x480, not on android-480x800"), std::string::npos)
        << otherDevice.output;
}

// A run in a window, recorded as a person's play is, replays headless to the same end: the finger
// came through the mouse (the window may be scaled to fit the screen, so the points are the window's),
// and the recording has what the game got. Tilts, keys and trips to the background reach the game
// the same way with or without a window, and are replayed by the headless tests.
TEST_F(PimProgramTest, AWindowRunRecordedReplaysHeadless) {
    desktoptest::VirtualDisplay display;
    if (display.display().empty()) {
        GTEST_SKIP() << "no Xvfb to open a window on";
    }
    std::ofstream(path("window.txt")) << "30 touch 185 397      # the title's start button\n"
                                         "100 down 360 640      # the first touch, dragged\n"
                                         "103 move 380 660\n"
                                         "106 up 380 660\n"
                                         "110 tilt -0.2 0.9\n"
                                         "140 quit\n";
    Finished recorded = pim({"--input", path("window.txt"), "--record", path("window.replay")},
                            {"DISPLAY=" + display.display()});
    ASSERT_EQ(recorded.status, 0) << recorded.output;
    EXPECT_NE(recorded.output.find("room 1 stands on the tower"), std::string::npos) << recorded.output;
    std::ifstream text(path("window.replay"));
    std::string replay((std::istreambuf_iterator<char>(text)), std::istreambuf_iterator<char>());
    for (const char* line : {"\n30 down ", "\n31 up ", "\n100 down ", "\n103 move ", "\n106 up ",
                             "\n110 tilt -0.20000000000000001 0.90000000000000002\n"}) {
        EXPECT_NE(replay.find(line), std::string::npos) << line << " is not in\n" << replay;
    }
    Finished replayed = pim({"--headless", "--replay", path("window.replay")});
    EXPECT_EQ(replayed.status, 0) << replayed.output;
    EXPECT_NE(replayed.output.find("every state as recorded"), std::string::npos) << replayed.output;
}

// The README's round (desktop/playthrough.input) still goes where it says: the title, a run caught
// in room 1, the result screen, a continued run, the pause screen and the title again, each screen
// naming itself to the host as it opens (the JVM suite checks every request of such a round).
TEST_F(PimProgramTest, ThePlaythroughScriptGoesThroughEveryScreenItNames) {
    Finished run = pim({"--headless", "--seed", "1", "--input", PIM_SOURCE_DIR "/desktop/playthrough.input",
                        "--host-log", path("host.log")});
    ASSERT_EQ(run.status, 0) << run.output;
    std::istringstream log(readText(path("host.log")));
    std::string screens;
    for (std::string line; std::getline(log, line);) {
        if (line.starts_with("showIconAd ")) {
            screens += line.substr(11);
        }
    }
    EXPECT_EQ(screens, "10201") << "1 title, 0 game, 2 result";
}

// Every device profile the player offers; each has its committed room plans, room replays and full run.
const char* const kEveryDevice[] = {"android-720x1280", "android-480x800", "android-1280x720", "iphone-320x480@2x",
                                    "iphone-320x480", "ipad-768x1024", "android-1080x2340"};

std::string testNameOf(const std::string& device) {
    std::string name = device;
    for (char& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

// The committed full run of each device through the real game, as the demo plays it: from the
// title's start button through the fifteen rooms to the result screen, every state as recorded, the
// store holding the best time and no room to continue, and on Android the leaderboard getting the
// hundredths the result screen shows.
class FullRunTest : public PimProgramTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FullRunTest, TheDemoPlaysThroughTheTowerAsRecorded) {
    const std::string device = GetParam();
    std::vector<std::string> args = {"--headless", "--device", device, "--demo", "--host-log", path("host.txt")};
    if (device == kEveryDevice[0]) {
        args.insert(args.end(), {"--shots", path("shots")});
    }
    // The hashes hold the state, not the pixels: Mesa's no-op driver skips the rasterising.
    Finished run = pim(args, {"GALLIUM_NOOP=1"});
    ASSERT_EQ(run.status, 0) << run.output.substr(run.output.size() - std::min<std::size_t>(run.output.size(), 2000));
    EXPECT_NE(run.output.find("replays/" + device + "/full-run.replay: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("frames replayed, every state as recorded"), std::string::npos);

    std::ifstream storeFile(path("data") + "/UserDefault.plist");
    std::string store((std::istreambuf_iterator<char>(storeFile)), std::istreambuf_iterator<char>());
    auto valueOf = [&](const std::string& key) {
        auto at = store.find("<key>" + key + "</key>");
        EXPECT_NE(at, std::string::npos) << key << "\n" << store;
        at = store.find('>', store.find('<', at + key.size() + 11)) + 1;
        return std::stod(store.substr(at, store.find('<', at) - at));
    };
    const double best = valueOf("Pim_BestScore_Point_1");
    EXPECT_GT(best, 60);
    EXPECT_EQ(valueOf("Pim_CLEAR_TIME"), best);
    EXPECT_EQ(valueOf("Pim_CLEAR_ROOM_NUMBER"), 0);

    // The leaderboard gets the hundredths the result screen shows ("%.2f" rounds).
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.2f", static_cast<double>(static_cast<float>(best)));
    std::string hundredths(shown);
    hundredths.erase(hundredths.find('.'), 1);
    const std::string report = "rankingReportScore " + std::to_string(std::stoi(hundredths)) + "\n";
    std::ifstream hostFile(path("host.txt"));
    std::string host((std::istreambuf_iterator<char>(hostFile)), std::istreambuf_iterator<char>());
    const bool android = device.rfind("android-", 0) == 0;
    EXPECT_EQ(host.find(report) != std::string::npos, android) << report << host;
    EXPECT_EQ(host.find("rankingReportScore") != std::string::npos, android) << host;
    if (device == kEveryDevice[0]) {
        EXPECT_NE(std::filesystem::directory_iterator(path("shots")), std::filesystem::directory_iterator());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, FullRunTest, ::testing::ValuesIn(kEveryDevice),
                         [](const auto& info) { return testNameOf(info.param); });

TEST_F(PimProgramTest, TheDemoPlaysOnSavedDataOfItsOwnAndLeavesThePlayersAlone) {
    // The player's own data has best times (the result screen differs with them) and a run to
    // continue; the demo must go as recorded, every time, and change none of it.
    std::filesystem::create_directories(path("home/pim"));
    std::filesystem::create_directories(path("tmp"));
    const std::string own = path("home/pim/UserDefault.plist");
    std::ofstream(own) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                          "\t<key>Pim_BestScore_Point_1</key>\n\t<real>61.5</real>\n"
                          "\t<key>Pim_CLEAR_ROOM_NUMBER</key>\n\t<integer>4</integer>\n</dict>\n</plist>\n";
    const std::string before = readText(own);
    for (int time = 1; time <= 2; ++time) {
        Finished run = runProgram({PIM_PLAYER_BINARY, "--headless", "--demo"},
                                  {"SDL_AUDIODRIVER=dummy", "GALLIUM_NOOP=1", "XDG_DATA_HOME=" + path("home"),
                                   "TMPDIR=" + path("tmp")},
                                  path("output.txt"));
        ASSERT_EQ(run.status, 0) << "run " << time << "\n"
                                 << run.output.substr(run.output.size() - std::min<std::size_t>(run.output.size(), 600));
        EXPECT_NE(run.output.find("every state as recorded"), std::string::npos);
    }
    EXPECT_EQ(readText(own), before);
    EXPECT_FALSE(std::filesystem::exists(path("home/pim/UserDefault.plist.lock")));
    EXPECT_TRUE(std::filesystem::is_empty(path("tmp"))) << "the demo's own data left behind";
}

// Each room's committed replay (a run begun in that room with --room, played by its plan until the
// next room has scrolled in) goes through the real game as recorded and leaves the room saved as
// cleared (room 15 ends the run: nothing left to continue), with the clock the plan says.
class RoomReplayTest : public PimProgramTest, public ::testing::WithParamInterface<std::pair<const char*, int>> {};

TEST_P(RoomReplayTest, ClearsItsRoomAsRecorded) {
    const auto [device, room] = GetParam();
    char replay[200];
    std::snprintf(replay, sizeof replay, "%s/replays/%s/room-%02d.replay", PIM_SOURCE_DIR, device, room);
    Finished run = pim({"--headless", "--replay", replay}, {"GALLIUM_NOOP=1"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("every state as recorded"), std::string::npos) << run.output;
    const std::string store = readText(path("data") + "/UserDefault.plist");
    const std::string cleared = "<key>Pim_CLEAR_ROOM_NUMBER</key>\n\t<integer>" + std::to_string(room == 15 ? 0 : room);
    EXPECT_NE(store.find(cleared), std::string::npos) << store;
    // The replay is its room's plan played by the player: the clock saved is the plan's.
    char plan[200];
    std::snprintf(plan, sizeof plan, "%s/replays/%s/room-%02d.plan", PIM_SOURCE_DIR, device, room);
    double planned = -1, saved = -1;
    ASSERT_EQ(std::sscanf(readText(plan).c_str(), "# Room %*d on %*s cleared in %lf", &planned), 1) << plan;
    const std::size_t at = store.find("<key>Pim_CLEAR_TIME</key>\n\t<real>");
    ASSERT_NE(at, std::string::npos) << store;
    ASSERT_EQ(std::sscanf(store.c_str() + at, "<key>Pim_CLEAR_TIME</key>\n\t<real>%lf", &saved), 1) << store;
    EXPECT_NEAR(saved, planned, 0.006);
}

std::vector<std::pair<const char*, int>> everyRoomReplay() {
    std::vector<std::pair<const char*, int>> cases;
    for (const char* device : kEveryDevice) {
        for (int room = 1; room <= 15; ++room) {
            cases.emplace_back(device, room);
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryRoom, RoomReplayTest, ::testing::ValuesIn(everyRoomReplay()), [](const auto& info) {
    return testNameOf(info.param.first) + "_room" + std::to_string(info.param.second);
});

// With no display (headless runs, soaks, CI) a web address the game hands the host is logged, and no
// browser is started.
TEST_F(PimProgramTest, AHeadlessRunLogsWebAddressesInsteadOfOpeningThem) {
    std::ofstream(path("maker.txt")) << "60 touch 535 220   # the title's button of the maker's games\n120 quit\n";
    Finished run = pim({"--headless", "--input", path("maker.txt"), "--host-log", path("host.txt")});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("launchUrl: https://"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("(not opened: no display)"), std::string::npos) << run.output;
}

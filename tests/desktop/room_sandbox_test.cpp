// `pim --room N`: a run started directly in one room under the tower, played headless from a script,
// its frames compared with committed reference pictures in references/ (PIM_UPDATE_REFERENCES=1 writes
// them anew).

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../render/RenderTestSupport.h"
#include "Process.h"
#include "ScratchDirectory.h"
#include "desktop/PlayerOptions.h"
#include "desktop/ReplayStart.h"
#include "engine/render/Image.h"

namespace {

using desktoptest::Finished;
using desktoptest::runProgram;

TEST(RoomOptionTest, TakesARoomOfTheTower) {
    std::vector<std::string_view> args{"--room", "15"};
    EXPECT_EQ(pim::parsePlayerOptions(args).options.room, 15);
    args = {"--room=1"};
    EXPECT_EQ(pim::parsePlayerOptions(args).options.room, 1);
    for (std::string_view bad : {"0", "16", "two", "-1"}) {
        args = {"--room", bad};
        EXPECT_NE(pim::parsePlayerOptions(args).error, "") << bad;
    }
    args = {"--room"};
    EXPECT_EQ(pim::parsePlayerOptions(args).error, "--room needs a value");
    args = {"--room", "3", "--showcase"};
    EXPECT_NE(pim::parsePlayerOptions(args).error, "");
}

// A replay's "start" line names the title or a room; the player reads it, the script reader keeps
// the words as they stand.
TEST(RoomOptionTest, AReplayStartsOnTheTitleOrInARoom) {
    const struct {
        const char* words;
        std::optional<int> room;
    } cases[] = {{"title", 0}, {"room 12", 12}, {"room 1", 1}, {"room 0", std::nullopt},
                 {"room -2", std::nullopt}, {"room 3x", std::nullopt}, {"room", std::nullopt},
                 {"lobby", std::nullopt}, {"title now", std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(pim::startRoom(c.words), c.room) << c.words;
    }
    EXPECT_EQ(pim::startWords(0), "title");
    EXPECT_EQ(pim::startRoom(pim::startWords(7)), 7);
    engine::ScriptHeader header;
    EXPECT_EQ(pim::startLineError(header), "");
    header.start = "room 0";
    header.startLine = 3;
    EXPECT_EQ(pim::startLineError(header), "line 3: expected \"start title\" or \"start room N\" with N 1 or more");
}

/// The shot in the file `shot` against its reference picture.
::testing::AssertionResult matchesReference(const std::string& shot, const std::string& name) {
    auto got = engine::loadPngFile(shot);
    if (!got) {
        return ::testing::AssertionFailure() << "cannot read " << shot;
    }
    return rendertest::matchesReference(*got, name);
}

class RoomSandboxTest : public ::testing::TestWithParam<const char*> {
protected:
    std::string path(const std::string& name) const { return (dir / name).string(); }
    // The first touch, in the middle of the screen: it takes the tap-to-start screen away.
    std::string tap() const {
        return std::string("10 touch ") + (GetParam()[0] == 'a' ? "360 640" : "160 240") + "\n";
    }

    Finished pim(int room, const std::string& script, int frames) {
        std::ofstream(path("input.txt")) << script;
        return runProgram({PIM_PLAYER_BINARY, "--headless", "--device", GetParam(), "--room", std::to_string(room),
                           "--data-dir", path("data"), "--input", path("input.txt"), "--frames",
                           std::to_string(frames)},
                          {"SDL_AUDIODRIVER=dummy"}, path("output.txt"));
    }

    testsupport::ScratchDirectory dir;
};

TEST_P(RoomSandboxTest, RoomOneIsWalkedThroughItsDoorAndRoomTwoScrollsIn) {
    // The guard rests at the far right end of its walk from about 5.8 s on: the agent goes straight up
    // then, through the door; room 2 scrolls in and the same tilt walks it into room 2's guard.
    const std::vector<std::pair<int, std::string>> shots = {
        {380, "play"}, {440, "door"}, {520, "next-room"}, {620, "capture"}};
    std::string script = tap() + "354 tilt 0 1\n";
    for (const auto& [frame, name] : shots) {
        script += std::to_string(frame) + " shot " + path(name + ".png") + "\n";
    }
    const Finished run = pim(1, script, 640);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("room 1 stands on the tower"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("room 2 stands on the tower"), std::string::npos) << run.output;
    PIM_SKIP_UNLESS_GL_DRAWS_TEXTURES();
    for (const auto& [frame, name] : shots) {
        EXPECT_TRUE(matchesReference(path(name + ".png"), "room-" + name + "-" + GetParam()));
    }
}

TEST_P(RoomSandboxTest, ACameraSweepsItsDiscOverRoomThree) {
    // After the first touch, a short tilt starts the room and takes the prompt away without moving
    // the agent far.
    const Finished run = pim(3, tap() + "20 tilt 0 0.2\n21 tilt 0 0\n90 shot " + path("camera.png") + "\n", 91);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("room 3 stands on the tower"), std::string::npos) << run.output;
    PIM_SKIP_UNLESS_GL_DRAWS_TEXTURES();
    EXPECT_TRUE(matchesReference(path("camera.png"), std::string("room-camera-") + GetParam()));
}

TEST_P(RoomSandboxTest, ARunRecordedInARoomReplaysFromThatRoom) {
    std::ofstream(path("input.txt")) << tap() << "100 tilt 0 0.5\n200 tilt 0.3 0.5\n";
    const Finished recorded =
        runProgram({PIM_PLAYER_BINARY, "--headless", "--device", GetParam(), "--room", "2", "--data-dir",
                    path("data"), "--input", path("input.txt"), "--frames", "300", "--record", path("run.replay")},
                   {"SDL_AUDIODRIVER=dummy"}, path("output.txt"));
    ASSERT_EQ(recorded.status, 0) << recorded.output;
    std::ifstream replay(path("run.replay"));
    const std::string text((std::istreambuf_iterator<char>(replay)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\nstart room 2\n"), std::string::npos) << text;
    const Finished replayed = runProgram({PIM_PLAYER_BINARY, "--headless", "--data-dir", path("data2"), "--replay",
                                          path("run.replay")},
                                         {"SDL_AUDIODRIVER=dummy"}, path("output2.txt"));
    EXPECT_EQ(replayed.status, 0) << replayed.output;
    EXPECT_NE(replayed.output.find("room 2 stands on the tower"), std::string::npos) << replayed.output;
}

// Rooms 1 and 8 in landscape and on the tall phone, each in three pictures: the start, the door (the
// committed plan walks the agent out) and a capture (straight up into the first sight).
class RoomPicturesTest : public ::testing::TestWithParam<std::pair<const char*, int>> {
protected:
    std::string path(const std::string& name) const { return (dir / name).string(); }
    testsupport::ScratchDirectory dir;
};

TEST_P(RoomPicturesTest, StartDoorAndCaptureLookAsTheyShould) {
    // Plain copies: a lambda below captures them, which clang 14 does not allow of structured bindings.
    const char* const device = std::get<0>(GetParam());
    const int room = std::get<1>(GetParam());
    char planPath[256];
    std::snprintf(planPath, sizeof planPath, "%s/replays/%s/room-%02d.plan", PIM_SOURCE_DIR, device, room);
    std::ifstream planFile(planPath);
    ASSERT_TRUE(planFile) << planPath;
    std::string line, tilts;
    int start = -1;
    double seconds = -1;
    while (std::getline(planFile, line)) {
        std::sscanf(line.c_str(), "# Room %*d on %*s cleared in %lf", &seconds);
        std::sscanf(line.c_str(), "# Frames count from the room's building; the tilt at frame %d", &start);
        if (line.find(" tilt ") != std::string::npos && line[0] != '#') {
            tilts += line + "\n";
        }
    }
    ASSERT_GT(start, 0) << planPath;
    ASSERT_GT(seconds, 0) << planPath;
    const bool landscape = std::string(device) == "android-1280x720";
    const std::string touch = std::string("0 touch ") + (landscape ? "640 360" : "540 1170") + "\n";
    const int doorFrame = start + static_cast<int>(seconds * 60) + 20;
    const int captureFrame = start + 130;
    const std::string name = "room" + std::to_string(room) + "-";
    auto play = [&](const std::string& script, int frames) {
        std::ofstream(path("input.txt")) << script;
        return runProgram({PIM_PLAYER_BINARY, "--headless", "--device", device, "--room", std::to_string(room),
                           "--data-dir", path("data"), "--input", path("input.txt"), "--frames",
                           std::to_string(frames)},
                          {"SDL_AUDIODRIVER=dummy"}, path("output.txt"));
    };
    Finished walked = play(touch + tilts + std::to_string(start - 4) + " shot " + path("start.png") + "\n" +
                               std::to_string(doorFrame) + " shot " + path("door.png") + "\n",
                           doorFrame + 1);
    ASSERT_EQ(walked.status, 0) << walked.output;
    Finished caught = play(touch + std::to_string(start) + " tilt 0 1\n" + std::to_string(captureFrame) + " shot " +
                               path("capture.png") + "\n",
                           captureFrame + 1);
    ASSERT_EQ(caught.status, 0) << caught.output;
    PIM_SKIP_UNLESS_GL_DRAWS_TEXTURES();
    for (const char* picture : {"start", "door", "capture"}) {
        EXPECT_TRUE(matchesReference(path(std::string(picture) + ".png"), name + picture + "-" + device));
    }
}

INSTANTIATE_TEST_SUITE_P(LandscapeAndTall, RoomPicturesTest,
                         ::testing::Values(std::pair{"android-1280x720", 1}, std::pair{"android-1280x720", 8},
                                           std::pair{"android-1080x2340", 1}, std::pair{"android-1080x2340", 8}),
                         [](const auto& info) {
                             return std::string(info.param.first[8] == '1' && info.param.first[9] == '2' ? "Landscape"
                                                                                                          : "Tall") +
                                    "_room" + std::to_string(info.param.second);
                         });

INSTANTIATE_TEST_SUITE_P(Devices, RoomSandboxTest, ::testing::Values("android-720x1280", "iphone-320x480@2x"),
                         [](const auto& info) {
                             return std::string(info.param[0] == 'a' ? "Android720x1280" : "IPhone320x480x2");
                         });

} // namespace

// What the saved data goes through while a run is played and saved: every state the store's file
// passes through in a whole run, and the file after the player is killed at random moments around
// the run's last saves. Each state must be one a player would recognise: nothing cleared yet, room N
// cleared with the clock it was cleared at, or the tower cleared with its time among the best times.
// A finished time or an earlier best time is never lost.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Process.h"
#include "desktop/Player.h"
#include "desktop/PlayerOptions.h"

namespace {

namespace fs = std::filesystem;

// The store's file changes only by a rename of a finished temporary file over it (see
// writeFileDurably): recording the bytes of every such rename lists every state the file takes.
std::string watchedStore;
std::vector<std::string> storeStates;

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

extern "C" int rename(const char* from, const char* to) {
    using RenameFunction = int (*)(const char*, const char*);
    static auto real = reinterpret_cast<RenameFunction>(dlsym(RTLD_NEXT, "rename"));
    if (!watchedStore.empty() && to && watchedStore == to) {
        storeStates.push_back(readText(from));
    }
    return real(from, to);
}

namespace {

/// The values of a store file that a run saves.
struct Saved {
    bool present = false;
    int room = 0;        ///< Pim_CLEAR_ROOM_NUMBER
    double clock = 0;    ///< Pim_CLEAR_TIME
    double best[3] = {}; ///< Pim_BestScore_Point_1..3

    std::string describe() const {
        if (!present) {
            return "no file";
        }
        char text[160];
        std::snprintf(text, sizeof text, "room %d clock %.4f best %.4f %.4f %.4f", room, clock, best[0], best[1],
                      best[2]);
        return text;
    }
};

double valueAfterKey(const std::string& file, const std::string& key) {
    const std::string marker = "<key>" + key + "</key>";
    std::size_t at = file.find(marker);
    if (at == std::string::npos) {
        return 0;
    }
    at = file.find('<', at + marker.size());
    if (file.compare(at, 7, "<false/") == 0 || file.compare(at, 6, "<true/") == 0) {
        return file.compare(at, 6, "<true/") == 0;
    }
    at = file.find('>', at) + 1;
    return std::strtod(file.c_str() + at, nullptr);
}

Saved parseStore(const std::string& file) {
    Saved saved;
    saved.present = file.find("<plist") != std::string::npos;
    saved.room = static_cast<int>(valueAfterKey(file, "Pim_CLEAR_ROOM_NUMBER"));
    saved.clock = valueAfterKey(file, "Pim_CLEAR_TIME");
    for (int rank = 1; rank <= 3; ++rank) {
        saved.best[rank - 1] = valueAfterKey(file, "Pim_BestScore_Point_" + std::to_string(rank));
    }
    return saved;
}

std::string storeFile(const Saved& s) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (int rank = 1; rank <= 3; ++rank) {
        out << "\t<key>Pim_BestScore_Point_" << rank << "</key>\n\t<real>" << s.best[rank - 1] << "</real>\n";
    }
    out << "\t<key>Pim_CLEAR_ROOM_NUMBER</key>\n\t<integer>" << s.room << "</integer>\n"
        << "\t<key>Pim_CLEAR_TIME</key>\n\t<real>" << s.clock << "</real>\n</dict>\n</plist>\n";
    return out.str();
}

bool near(double a, double b) { return std::fabs(a - b) < 0.001; }

/// Within a fraction of the shortest room's time (1.8 s): the plans give each room's time rounded.
bool nearClock(double a, double b) { return std::fabs(a - b) < 0.5; }

bool sameBoard(const Saved& a, const double (&board)[3]) {
    return near(a.best[0], board[0]) && near(a.best[1], board[1]) && near(a.best[2], board[2]);
}

/// The seconds each room of the device's plans is in play ("cleared in S s" in the plan's header).
std::vector<double> plannedRoomTimes(const std::string& device) {
    std::vector<double> times;
    for (int room = 1; room <= 15; ++room) {
        char path[256];
        std::snprintf(path, sizeof path, "%s/replays/%s/room-%02d.plan", PIM_SOURCE_DIR, device.c_str(), room);
        std::FILE* file = std::fopen(path, "r");
        double seconds = -1;
        if (file) {
            if (std::fscanf(file, "# Room %*d on %*s cleared in %lf", &seconds) != 1) {
                seconds = -1;
            }
            std::fclose(file);
        }
        times.push_back(seconds);
    }
    return times;
}

class SavedStatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("pim_saved_states_" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        watchedStore.clear();
        fs::remove_all(dir);
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    /// A data directory holding `saved`.
    std::string dataDirectory(const std::string& name, const Saved& saved) const {
        fs::create_directories(path(name));
        std::ofstream(path(name) + "/UserDefault.plist") << storeFile(saved);
        return path(name);
    }

    fs::path dir;
};

// Three best times before the run; the run's time (about 88.5 s) goes to the second place and 120
// drops out.
constexpr double kBoardBefore[3] = {70.5, 95.25, 120};

TEST_F(SavedStatesTest, AWholeRunPassesOnlyThroughStatesAPlayerWouldRecognise) {
    Saved before;
    before.present = true;
    for (int rank = 0; rank < 3; ++rank) {
        before.best[rank] = kBoardBefore[rank];
    }
    const std::string data = dataDirectory("data", before);
    const std::vector<double> planned = plannedRoomTimes("android-720x1280");
    ASSERT_EQ(planned.size(), 15u);
    std::vector<double> clockAt{0}; // the clock as room N is cleared
    for (double seconds : planned) {
        ASSERT_GT(seconds, 0);
        clockAt.push_back(clockAt.back() + seconds);
    }

    // The real game in the real player, from the title's start button through the fifteen rooms to
    // the result screen.
    ::setenv("GALLIUM_NOOP", "1", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<std::string_view> args = {"--headless", "--autoplay", PIM_SOURCE_DIR "/replays/android-720x1280",
                                          "--data-dir", data};
    pim::ParsedOptions parsed = pim::parsePlayerOptions(args);
    ASSERT_EQ(parsed.error, "");
    watchedStore = data + "/UserDefault.plist";
    storeStates.clear();
    int status = 0;
    {
        pim::Player player(parsed.options);
        status = player.run(pim::launchSettingsFor(parsed.options));
    }
    watchedStore.clear();
    ASSERT_EQ(status, 0);

    std::string listing;
    for (const std::string& state : storeStates) {
        listing += parseStore(state).describe() + "\n";
    }
    SCOPED_TRACE("every state of the store in the run:\n" + listing);
    // The states in order: rooms cleared one by one, each with the clock it was cleared at and the
    // best times as before; then the tower, with its time among the best times and no room left.
    ASSERT_FALSE(storeStates.empty());
    const double finished = parseStore(storeStates.back()).clock;
    EXPECT_TRUE(nearClock(finished, clockAt[15])) << finished;
    const double boardAfter[3] = {kBoardBefore[0], finished, kBoardBefore[1]};
    int lastRoom = 0;
    bool towerSaved = false;
    for (const std::string& state : storeStates) {
        const Saved s = parseStore(state);
        ASSERT_TRUE(s.present) << state;
        if (!towerSaved && s.room > 0) {
            EXPECT_TRUE(sameBoard(s, kBoardBefore)) << "a best time changed during the run: " << s.describe();
            EXPECT_TRUE(s.room == lastRoom || s.room == lastRoom + 1) << s.describe();
            EXPECT_TRUE(nearClock(s.clock, clockAt[s.room])) << "the clock is not room " << s.room << "'s ("
                                                        << clockAt[s.room] << "): " << s.describe();
            lastRoom = s.room;
            continue;
        }
        if (!towerSaved && s.room == 0 && lastRoom == 0) {
            // Nothing cleared yet (the title and the first room save counters of their own).
            EXPECT_TRUE(sameBoard(s, kBoardBefore)) << s.describe();
            EXPECT_EQ(s.clock, 0) << s.describe();
            continue;
        }
        // With no room left to continue, the run is over: its time must be among the best times.
        EXPECT_EQ(lastRoom, 14) << "the run was closed before its last room: " << s.describe();
        EXPECT_EQ(s.room, 0) << s.describe();
        EXPECT_TRUE(near(s.clock, finished)) << s.describe();
        EXPECT_TRUE(sameBoard(s, boardAfter)) << "the finished time or an earlier best is missing: " << s.describe();
        towerSaved = true;
    }
    EXPECT_EQ(lastRoom, 14);
    EXPECT_TRUE(towerSaved);
}

// The player killed at random moments around the saves of a cleared room and of the tower's end;
// after each kill the store must hold the state before or the state after. PIM_KILLS sets how many
// kills of each kind (tools/killloop.sh runs many and prints the figures).
TEST_F(SavedStatesTest, AKillAtAnyMomentLeavesTheStateBeforeOrAfterTheSaves) {
    int kills = 8;
    if (const char* text = std::getenv("PIM_KILLS")) {
        kills = std::max(1, std::atoi(text));
    }
    struct Case {
        int room;     ///< the room the run begins in (its clock at 0)
        Saved before; ///< what the store holds when the player starts
    };
    Saved continued; // a run to continue from room 6 and three best times
    continued.present = true;
    continued.room = 6;
    continued.clock = 40.5;
    for (int rank = 0; rank < 3; ++rank) {
        continued.best[rank] = kBoardBefore[rank];
    }
    Saved lastRoom = continued;
    lastRoom.room = 14;
    lastRoom.clock = 100.25;
    const Case cases[] = {{7, continued}, {15, lastRoom}};
    std::mt19937 random(12345);
    int seenBefore = 0, seenAfter = 0, seenOther = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("a run begun in room " + std::to_string(c.room));
        const std::vector<std::string> command = {PIM_PLAYER_BINARY,
                                                  "--headless",
                                                  "--room",
                                                  std::to_string(c.room),
                                                  "--autoplay",
                                                  PIM_SOURCE_DIR "/replays/android-720x1280",
                                                  "--data-dir"};
        const std::vector<std::string> environment = {"SDL_AUDIODRIVER=dummy", "GALLIUM_NOOP=1",
                                                      "ASAN_OPTIONS=detect_leaks=0"};
        // An uninterrupted run gives the state after, and the moment of the first save.
        std::string data = dataDirectory("reference", c.before);
        const std::string beforeBytes = readText(data + "/UserDefault.plist");
        std::vector<std::string> argv = command;
        argv.push_back(data);
        const auto start = std::chrono::steady_clock::now();
        pid_t child = desktoptest::startProgram(argv, environment, path("output.txt"));
        double saveAt = -1;
        while (saveAt < 0) {
            if (readText(data + "/UserDefault.plist") != beforeBytes) {
                saveAt = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            } else if (waitpid(child, nullptr, WNOHANG) == child) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        desktoptest::Finished reference = desktoptest::finishProgram(child, path("output.txt"));
        ASSERT_GT(saveAt, 0) << reference.output;
        const Saved after = parseStore(readText(data + "/UserDefault.plist"));
        ASSERT_NE(after.room, c.before.room) << after.describe();

        // Kills spread over the time around the first save, where the saves of the end are.
        std::uniform_real_distribution<double> when(std::max(0.0, saveAt - 0.15), saveAt + 0.15);
        for (int kill = 0; kill < kills; ++kill) {
            fs::remove_all(path("killed"));
            data = dataDirectory("killed", c.before);
            argv = command;
            argv.push_back(data);
            const double at = when(random);
            child = desktoptest::startProgram(argv, environment, path("output.txt"));
            std::this_thread::sleep_for(std::chrono::duration<double>(at));
            ::kill(child, SIGKILL);
            desktoptest::finishProgram(child, path("output.txt"));
            const Saved found = parseStore(readText(data + "/UserDefault.plist"));
            const bool isBefore = found.room == c.before.room && near(found.clock, c.before.clock) &&
                                  sameBoard(found, kBoardBefore);
            const bool isAfter = found.room == after.room && near(found.clock, after.clock) &&
                                 sameBoard(found, after.best);
            seenBefore += isBefore;
            seenAfter += isAfter;
            seenOther += !isBefore && !isAfter;
            EXPECT_TRUE(isBefore || isAfter) << "killed after " << at << " s: " << found.describe() << "\nbefore "
                                             << c.before.describe() << "\nafter  " << after.describe();
        }
    }
    std::printf("kills %d: state before the saves %d, after %d, neither %d\n", 2 * kills, seenBefore, seenAfter,
                seenOther);
}

} // namespace

/*
 * Checks the key-value store UserDefault against real files: what is written through one store
 * must read back through another, even after kills, damaged bytes, missing permissions and a disk
 * limit. The fixture gives each test a fresh directory and collects the store's log lines, which
 * many tests count exactly, because a silent loss and a repeated message both count as failures.
 * Crash and ownership tests fork children that write or read the same directory and report through
 * pipes, exit statuses or the file itself. Stores generally have to flush and then close or go out
 * of scope before the next one opens the directory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "ScratchDirectory.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/storage/DurableFile.h"
#include "engine/storage/PlistReader.h"
#include "engine/storage/UserDefault.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Returns an empty string both for an empty file and for one that cannot be opened, so callers
// that care about the difference have to check that the file exists first.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Truncates whatever is there. The stream is a temporary, so it is closed at the end of the
// statement and the bytes can be read back on the next line.
void spit(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

/// A fresh data directory per test, and the store's log lines.
class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink captures the fixture by pointer, so it must be taken out again in TearDown
        // before the fixture is destroyed. Lines with other tags are dropped, which lets tests
        // demand an exact number of store messages.
        setLogSink([this](LogPriority, std::string_view tag, std::string_view message) {
            if (tag == "STORAGE") {
                logged_.emplace_back(message);
            }
        });
    }
    void TearDown() override { setLogSink({}); }

    fs::path file() const { return dir_ / UserDefault::kFileName; }
    // Ends each message with a newline, so an empty result means that nothing was logged, not even
    // an empty message.
    std::string loggedText() const {
        std::string all;
        for (const auto& line : logged_)
            all += line + "\n";
        return all;
    }

    // Must stay declared before dir_: members are initialised in declaration order, and dir_ takes
    // its value from this one.
    testsupport::ScratchDirectory scratch_;
    const fs::path dir_ = scratch_.path();
    std::vector<std::string> logged_;
};

} // namespace

TEST_F(UserDefaultTest, TypedValuesConvertAndSurviveReopening) {
    // One stored value with the four readings expected of it. A float 75.5 reads as the integer 75
    // and -0.1 as 0, because fractions are cut off; 3e9 is beyond int and reads as INT_MAX. The
    // text "true" is a true bool yet the number 0, and text with an embedded NUL ends before it,
    // so "ab\0cd" gives "ab".
    struct Case {
        const char* key;
        // A plain function pointer is enough because none of the lambdas in the table captures
        // anything.
        void (*write)(UserDefault&, const char*);
        bool asBool;
        int asInt;
        float asFloat;
        const char* asText;
    } cases[] = {
        {"bool true", [](UserDefault& s, const char* k) { s.setBoolForKey(k, true); }, true, 1, 1, "true"},
        {"bool false", [](UserDefault& s, const char* k) { s.setBoolForKey(k, false); }, false, 0, 0,
         "false"},
        {"int", [](UserDefault& s, const char* k) { s.setIntegerForKey(k, 123); }, true, 123, 123, "123"},
        {"int zero", [](UserDefault& s, const char* k) { s.setIntegerForKey(k, 0); }, false, 0, 0, "0"},
        {"int min", [](UserDefault& s, const char* k) { s.setIntegerForKey(k, INT_MIN); }, true, INT_MIN,
         -2147483648.0f, "-2147483648"},
        {"float", [](UserDefault& s, const char* k) { s.setFloatForKey(k, 75.5f); }, true, 75, 75.5f, "75.5"},
        {"float small", [](UserDefault& s, const char* k) { s.setFloatForKey(k, -0.1f); }, true, 0, -0.1f,
         "-0.100000001"},
        {"float huge", [](UserDefault& s, const char* k) { s.setFloatForKey(k, 3e9f); }, true, INT_MAX, 3e9f,
         "3e+09"},
        {"float nan", [](UserDefault& s, const char* k) { s.setFloatForKey(k, NAN); }, false, 0, NAN, "nan"},
        {"text number", [](UserDefault& s, const char* k) { s.setStringForKey(k, "12.5"); }, true, 12, 12.5f,
         "12.5"},
        {"text word", [](UserDefault& s, const char* k) { s.setStringForKey(k, "true"); }, true, 0, 0,
         "true"},
        {"text empty", [](UserDefault& s, const char* k) { s.setStringForKey(k, ""); }, false, 0, 0, ""},
        {"text nul", [](UserDefault& s, const char* k) { s.setStringForKey(k, std::string("ab\0cd", 5)); },
         false, 0, 0, "ab"},
    };
    // Runs once on the store that did the writing and once on a reopened one, so conversions must
    // agree whether a value comes from memory or from the file.
    auto check = [&cases](UserDefault& store) {
        for (const Case& c : cases) {
            // The default is the opposite of the expected answer, so a store that merely returned
            // its default would fail here.
            EXPECT_EQ(store.getBoolForKey(c.key, !c.asBool), c.asBool) << c.key;
            EXPECT_EQ(store.getIntegerForKey(c.key, -99), c.asInt) << c.key;
            // NaN compares unequal to everything, itself included, so EXPECT_EQ could not pass for
            // it.
            if (std::isnan(c.asFloat)) {
                EXPECT_TRUE(std::isnan(store.getFloatForKey(c.key, 0))) << c.key;
            } else {
                EXPECT_EQ(store.getFloatForKey(c.key, -99), c.asFloat) << c.key;
            }
            EXPECT_EQ(store.getStringForKey(c.key, "default"), c.asText) << c.key;
        }
        // Keys that were never set must return the caller's default unchanged, for each of the
        // four types.
        EXPECT_TRUE(store.getBoolForKey("absent", true));
        EXPECT_EQ(store.getIntegerForKey("absent", 7), 7);
        EXPECT_EQ(store.getFloatForKey("absent", 2.5f), 2.5f);
        EXPECT_EQ(store.getStringForKey("absent", "none"), "none");
    };
    UserDefault written;
    written.open(dir_.string());
    for (const Case& c : cases)
        c.write(written, c.key);
    ASSERT_TRUE(written.flush());
    check(written);
    // close() returns true when nothing was left unsaved; the flush above has already written
    // everything.
    EXPECT_TRUE(written.close());
    UserDefault reopened;
    reopened.open(dir_.string());
    check(reopened);
    EXPECT_EQ(loggedText(), "");
}

TEST_F(UserDefaultTest, FloatsAndAwkwardKeysReadBackExactly) {
    // Values that a short decimal form would spoil: 0.1f needs nine significant digits to come
    // back exactly, 1e-45f is the smallest subnormal, and -0.0f has a sign to lose. 16777217 has
    // no float of its own and is already 16777216 when the array is built.
    const float floats[] = {75.5f,   0.1f,    1e-7f,  -123.456f, 16777217.0f,
                            FLT_MAX, FLT_MIN, 1e-45f, -0.0f,     INFINITY};
    // Keys that stress XML writing: markup characters, outer spaces, an empty key, the end mark of
    // a CDATA section, and a carriage return, which an XML parser turns into a line feed unless it
    // is written as a character reference.
    const std::string keys[] = {"&<>\"'", "日本語 秒", " spaced ", "tab\tline\ncr\rend", "\x7f", "", "]]>"};
    {
        UserDefault store;
        store.open(dir_.string());
        for (std::size_t i = 0; i < std::size(floats); ++i) {
            store.setFloatForKey((std::string("f") + std::to_string(i)).c_str(), floats[i]);
        }
        for (const std::string& key : keys)
            store.setStringForKey(key.c_str(), "value of " + key);
        // The block ends right after this, so the store that reads below starts from what the file
        // holds.
        ASSERT_TRUE(store.flush());
    }
    UserDefault store;
    store.open(dir_.string());
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        float back = store.getFloatForKey((std::string("f") + std::to_string(i)).c_str(), 42);
        // Compares bits instead of values, because -0.0f == 0.0f is true and would hide a lost
        // sign.
        EXPECT_EQ(std::memcmp(&back, &floats[i], sizeof back), 0) << floats[i] << " read back as " << back;
    }
    for (const std::string& key : keys)
        EXPECT_EQ(store.getStringForKey(key.c_str(), ""), "value of " + key) << key;
}

TEST_F(UserDefaultTest, ValuesSurviveInAnotherProcess) {
    UserDefault parent;
    parent.open(dir_.string());
    parent.setIntegerForKey("from parent", 5);
    ASSERT_TRUE(parent.flush());
    parent.close(); // one process at a time owns the directory
    // An expectation that fails in a forked child is recorded only in the child's copy of the test
    // state, so the child answers through its exit status and the parent does the asserting.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // No clean-up of any kind: what the child flushed must already be in the file.
        UserDefault store;
        store.open(dir_.string());
        bool seen = store.getIntegerForKey("from parent", 0) == 5;
        store.setFloatForKey("from child", 0.25f);
        store.setStringForKey("text", "written by the child");
        store.flush();
        // _exit skips destructors and exit handlers, so the store gets no second chance to save
        // after flush().
        _exit(seen ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // An exit status has meaning only after a normal exit, so a child that died from a signal is
    // ruled out first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child did not see the parent's value";
    UserDefault store;
    store.open(dir_.string());
    EXPECT_EQ(store.getIntegerForKey("from parent", 0), 5);
    EXPECT_EQ(store.getFloatForKey("from child", 0), 0.25f);
    EXPECT_EQ(store.getStringForKey("text", ""), "written by the child");
}

namespace {

// Must stay at or below 1000, or the values stamped with neighbouring counters would overlap.
constexpr int kStampedKeys = 200;

/// Writes one consistent set of values, all stamped with `counter`.
void writeStampedSet(UserDefault& store, int counter) {
    store.setIntegerForKey("counter", counter);
    for (int k = 0; k < kStampedKeys; ++k) {
        // Each value names both its set and its key: counter 3 gives key 7 the value 3007, while
        // set 4 starts at 4000. A value left over from another set therefore cannot pass for the
        // right one. The product fits an int up to a counter of about 2.1 million.
        store.setIntegerForKey(("key " + std::to_string(k)).c_str(), counter * 1000 + k);
    }
    // Multiplying by 0.25 only shifts the binary exponent, so tornPart() can compare the result
    // with == and no tolerance.
    store.setFloatForKey("quarter", static_cast<float>(counter) * 0.25f);
    store.setStringForKey("text", "stamp " + std::to_string(counter) + std::string(500, '.'));
}

/// Where the stamped set of `store` is not whole, what is wrong; empty when it is.
std::string tornPart(UserDefault& store, int counter) {
    // Rebuilds each value from the counter the caller read out of the same store and returns the
    // first key that disagrees. It uses the same formulas as writeStampedSet(), so the two must
    // change together.
    for (int k = 0; k < kStampedKeys; ++k) {
        std::string key = "key " + std::to_string(k);
        if (store.getIntegerForKey(key.c_str(), -1) != counter * 1000 + k) {
            return key;
        }
    }
    if (store.getFloatForKey("quarter", -1) != static_cast<float>(counter) * 0.25f) {
        return "quarter";
    }
    if (store.getStringForKey("text", "") != "stamp " + std::to_string(counter) + std::string(500, '.')) {
        return "text";
    }
    return {};
}

} // namespace

TEST_F(UserDefaultTest, KilledWhileFlushingReopensToAWholeOldOrNewSet) {
    std::random_device device;
    unsigned seed = device();
    std::mt19937 random(seed);
    // Prints the seed with any failure below, so that the sequence of random delays can be
    // repeated.
    SCOPED_TRACE("seed " + std::to_string(seed));
    int lastSeen = 0;
    // All rounds share one directory, so each child carries on from the file that the previous
    // kill left behind.
    for (int round = 0; round < 80; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            UserDefault store;
            store.open(dir_.string());
            // Has no end condition: the child runs until it is killed, or leaves with status 2
            // when a flush or a pipe write fails.
            for (int counter = store.getIntegerForKey("counter", 0) + 1;; ++counter) {
                writeStampedSet(store, counter);
                // The counter goes into the pipe only after flush() has returned true, so each
                // number the parent reads stands for a set that is already saved. A write this
                // small to a pipe is atomic, so the kill cannot leave half a number.
                if (!store.flush() || write(pipeEnds[1], &counter, sizeof counter) != sizeof counter) {
                    _exit(2); // the parent sees an exit instead of a kill
                }
            }
        }
        // The parent has to give up its own write end, or the draining loop after the kill would
        // wait for an end of file that never comes.
        close(pipeEnds[1]);
        // If the child confirms nothing before it dies, the file must still hold what the previous
        // round saw, or the one set that was in progress.
        int confirmed = lastSeen;
        if (round % 2 == 1) {
            // Half of the rounds let at least one flush finish before the kill, so the run makes progress.
            ASSERT_EQ(read(pipeEnds[0], &confirmed, sizeof confirmed),
                      static_cast<ssize_t>(sizeof confirmed));
        }
        // A delay of 0 to just under 8 milliseconds spreads the kills over different stages of
        // writing and flushing.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 8000));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Only a child that was still writing when the signal came tests anything; one that left
        // through _exit(2) had a failure of its own.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
        // Drains what the child sent before it died, leaving the last number in confirmed. If the
        // pipe held 5, 6 and 7, the store may reopen at 7, or at 8 when the kill fell between the
        // save and its confirmation.
        for (int counter; read(pipeEnds[0], &counter, sizeof counter) == sizeof counter;)
            confirmed = counter;
        close(pipeEnds[0]);

        UserDefault store;
        store.open(dir_.string());
        int counter = store.getIntegerForKey("counter", 0);
        // The file holds the last confirmed flush, or the one the kill interrupted after its rename.
        EXPECT_TRUE(counter == confirmed || counter == confirmed + 1)
            << "round " << round << ": reopened at " << counter << ", last confirmed " << confirmed;
        // A counter of 0 means that no set has been saved yet, so there is nothing whose parts
        // could disagree.
        if (counter > 0) {
            EXPECT_EQ(tornPart(store, counter), "") << "round " << round << ", counter " << counter;
        }
        lastSeen = counter;
        // Gives up the directory before the next round forks, so that the next child can own it.
        store.close();
    }
    EXPECT_GT(lastSeen, 0);
    EXPECT_EQ(loggedText(), "");
    // A kill must not leave a file that a later open takes for damaged and puts aside.
    for (const auto& entry : fs::directory_iterator(dir_)) {
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
    }
}

namespace {

// Matches ".tmp" anywhere in the name, so it also finds names that carry something after that
// part.
std::vector<std::string> temporaryFiles(const fs::path& dir) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().find(".tmp") != std::string::npos) {
            found.push_back(entry.path().filename().string());
        }
    }
    return found;
}

} // namespace

TEST_F(UserDefaultTest, WritersInSeveralProcessesNeverLeaveAPartFile) {
    // Below the store: several processes replace one file at once while this one reads it.
    constexpr int kWriters = 3;
    constexpr int kWrites = 150;
    // The contents differ in both letter and length, 20000 times 'a', 23000 times 'b' and 26000
    // times 'c', so a shortened or mixed file equals none of them.
    std::vector<std::string> contents;
    for (int w = 0; w < kWriters; ++w)
        contents.push_back(std::string(20000 + w * 3000, static_cast<char>('a' + w)));
    const std::string path = file().string();
    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0; i < kWrites; ++i) {
                if (!writeFileDurably(path, contents[w])) {
                    _exit(1);
                }
            }
            _exit(0);
        }
        writers.push_back(child);
    }
    int reads = 0, running = kWriters;
    while (running > 0) {
        // Once there, the file is only ever replaced, never missing.
        bool there = fs::exists(file());
        // Existence is checked before this read. If the file first appears between the two steps,
        // the read simply goes unjudged, while a file that was seen must read as one whole
        // content.
        std::string seen = slurp(file());
        ++reads;
        if (there) {
            EXPECT_NE(std::find(contents.begin(), contents.end(), seen), contents.end())
                << "read " << reads << " saw " << seen.size() << " bytes";
        }
        for (pid_t& writer : writers) {
            int status = 0;
            // WNOHANG returns 0 at once while a writer is still running, so this polling does not
            // hold up the reading.
            if (writer > 0 && waitpid(writer, &status, WNOHANG) == writer) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
                // Marks the writer as reaped. The test for writer > 0 then skips it, which matters
                // because waitpid() with -1 would wait for any child at all.
                writer = -1;
                --running;
            }
        }
    }
    EXPECT_GT(reads, 1);
    // Once all the writers have finished normally, each temporary file must have been renamed into
    // place or removed.
    EXPECT_EQ(temporaryFiles(dir_), std::vector<std::string>{});
}

TEST_F(UserDefaultTest, SeveralProcessesOnOneDirectoryKeepTheStoreWhole) {
    // Each round starts three players' stores on one directory at once: one owns it and saves as
    // fast as it can, the others only read, and this process reads the file as it is replaced; then
    // every one of them is killed, the owner as likely as not in the middle of a save.
    constexpr int kRounds = 16;
    constexpr int kProcesses = 3;
    std::random_device device;
    unsigned seed = device();
    std::mt19937 random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    int lastCounter = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        std::vector<pid_t> children;
        for (int p = 0; p < kProcesses; ++p) {
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                close(ends[0]);
                setLogThreshold(LogPriority::Error);
                bool damaged = false;
                // Captures a local by reference, which is sound because the child never leaves
                // this scope: it ends through _exit or the kill. One message of Error priority is
                // enough to set the flag for good.
                setLogSink([&damaged](LogPriority priority, std::string_view, std::string_view) {
                    damaged = damaged || priority == LogPriority::Error;
                });
                UserDefault store;
                store.open(dir_.string());
                char role = store.access() == UserDefault::Access::Writable ? 'W' : 'R';
                // Sends the role as soon as the store is open. The parent waits for all three
                // letters before it kills anyone, so ownership is decided while every process is
                // still alive.
                if (write(ends[1], &role, 1) != 1) {
                    _exit(2);
                }
                if (role == 'W') {
                    // The owner goes on from the counter in the file, so counters keep rising
                    // across rounds. It stops by itself only if a flush fails.
                    for (int counter = store.getIntegerForKey("counter", 0) + 1;; ++counter) {
                        writeStampedSet(store, counter);
                        if (!store.flush()) {
                            _exit(3);
                        }
                    }
                }
                store.close();
                for (;;) {
                    // A new store each time, so that every pass reads the file as it is at that
                    // moment. Any torn set or Error message ends the child with status 4, which
                    // the parent sees as an exit instead of a kill.
                    UserDefault reader;
                    reader.open(dir_.string());
                    int counter = reader.getIntegerForKey("counter", 0);
                    if (damaged || (counter > 0 && !tornPart(reader, counter).empty())) {
                        _exit(4);
                    }
                }
            }
            children.push_back(child);
        }
        // With the parent's write end closed, the read below returns 0 if the children die early,
        // and the test fails instead of hanging.
        close(ends[1]);
        std::string roles;
        char role;
        while (roles.size() < kProcesses && read(ends[0], &role, 1) == 1)
            roles += role;
        close(ends[0]);
        // The letters arrive in whatever order the processes open their stores, so they are sorted
        // before the comparison.
        std::sort(roles.begin(), roles.end());
        EXPECT_EQ(roles, "RRW") << "exactly one process owns the directory";
        // Reads of the live file while it is being replaced: always one whole set.
        int reads = static_cast<int>(random() % 40);
        for (int r = 0; r < reads; ++r) {
            // Once there, the file is only ever replaced, never missing.
            if (fs::exists(file())) {
                EXPECT_NE(PlistReader::dictionaryWithContentsOfFile(file().string()), nullptr) << "read " << r;
            }
        }
        // Empties the pool once per round, so that objects the parsing above may have left in it
        // do not pile up over all the rounds.
        AutoreleasePool::instance().drain();
        // In random order, the owner dies sometimes before and sometimes after the readers.
        std::shuffle(children.begin(), children.end(), random);
        for (pid_t child : children) {
            kill(child, SIGKILL);
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFSIGNALED(status))
                << "a process stopped by itself with status " << WEXITSTATUS(status);
        }

        // Drops anything logged earlier, so the check below covers just the opening of the file
        // the killed owner left.
        logged_.clear();
        UserDefault store;
        store.open(dir_.string());
        // All the children are dead and reaped by now, so a killed owner must not keep the
        // directory locked.
        EXPECT_EQ(store.access(), UserDefault::Access::Writable);
        int counter = store.getIntegerForKey("counter", 0);
        // Equal is allowed, since the owner may die before it finishes a save; a smaller counter
        // would mean that a saved set was lost.
        EXPECT_GE(counter, lastCounter);
        if (counter > 0) {
            EXPECT_EQ(tornPart(store, counter), "") << "counter " << counter;
        }
        EXPECT_EQ(loggedText(), "");
        EXPECT_EQ(temporaryFiles(dir_), std::vector<std::string>{}) << "left by a killed writer";
        lastCounter = counter;
    }
    EXPECT_GT(lastCounter, 0);
    for (const auto& entry : fs::directory_iterator(dir_)) {
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
    }
}

TEST_F(UserDefaultTest, DamagedFileIsKeptAsideAndTheStoreStartsFromDefaults) {
    // Bytes of a genuine save, from which the truncated cases are cut.
    std::string good;
    {
        UserDefault store;
        store.open(dir_.string());
        store.setIntegerForKey("score", 9);
        store.setStringForKey("name", "agent");
        ASSERT_TRUE(store.flush());
        good = slurp(file());
    }
    const std::string head = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n";
    struct Case {
        const char* name;
        std::string bytes;
        const char* what; // a piece of the log line
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2), "UserDefault.plist:"},
        {"cut before the end tag", good.substr(0, good.rfind("</plist>")), "malformed XML"},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\xff\xfe garbage", 20), "malformed XML"},
        {"empty", "", "malformed XML"},
        {"root array", head + "<array/>\n</plist>", "UserDefault.plist:3: the root is <array>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the directory for each case, so the file put aside is always number 1.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        spit(file(), c.bytes);
        logged_.clear();
        UserDefault store;
        store.open(dir_.string());
        EXPECT_EQ(store.getIntegerForKey("score", -1), -1);
        EXPECT_EQ(store.getStringForKey("name", "none"), "none");
        std::string aside = file().string() + ".damaged-1";
        // One message must say both what is wrong and where the file went; a second line for the
        // same damage would be noise.
        ASSERT_EQ(logged_.size(), 1u) << loggedText();
        EXPECT_NE(logged_[0].find(c.what), std::string::npos) << logged_[0];
        EXPECT_NE(logged_[0].find("damaged, starting from defaults; kept aside as " + aside),
                  std::string::npos)
            << logged_[0];
        EXPECT_EQ(slurp(aside), c.bytes);
        // The damaged file is moved, not copied, so there is no live file until the next save.
        EXPECT_FALSE(fs::exists(file()));

        // Starting from defaults must leave a store that can still save: the new score has to
        // replace the damaged state for good.
        store.setIntegerForKey("score", 3);
        ASSERT_TRUE(store.flush());
        store.close();
        UserDefault reopened;
        reopened.open(dir_.string());
        EXPECT_EQ(reopened.getIntegerForKey("score", -1), 3);
    }

    // A second damaged file goes beside the first one, which stays as it was.
    spit(file(), "second");
    UserDefault store;
    store.open(dir_.string());
    EXPECT_EQ(store.getIntegerForKey("score", -1), -1);
    // The loop clears the directory only at the start of a case, so the copy from the last case is
    // still here to be compared.
    EXPECT_EQ(slurp(file().string() + ".damaged-1"), cases[std::size(cases) - 1].bytes);
    EXPECT_EQ(slurp(file().string() + ".damaged-2"), "second");
}

TEST_F(UserDefaultTest, EntriesThatCannotBeReadAreSkippedAndTheRestKept) {
    const std::string head = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n"
                             "<key>before</key><integer>1</integer>\n";
    const std::string tail = "\n<key>after</key><string>kept</string>\n</dict>\n</plist>\n";
    struct Case {
        const char* name;
        std::string entry; // on line 5
        const char* what;  // a piece of its log line
    } cases[] = {
        {"date", "<key>odd</key><date>2013-06-09T00:00:00Z</date>", ":5: key \"odd\": <date> is not a value"},
        {"real out of range", "<key>odd</key><real>1e999</real>", ":5: key \"odd\": <real> holds \"1e999\""},
        {"integer out of range", "<key>odd</key><integer>99999999999999999999</integer>", "<integer> holds"},
        {"bad integer", "<key>odd</key><integer>12abc</integer>",
         ":5: key \"odd\": <integer> holds \"12abc\""},
        {"empty real", "<key>odd</key><real></real>", "<real> holds \"\""},
        {"nested value", "<key>odd</key><dict><key>x</key><true/></dict>", "<dict> holds an element"},
        {"empty dictionary", "<key>odd</key><dict/>", "<dict> is not a value the store keeps"},
        {"text in a boolean", "<key>odd</key><true>no</true>", "<true/> holds text"},
        {"key without value", "<key>odd</key>", ":5: key \"odd\" has no value"},
        {"value without key", "<integer>4</integer>", ":5: <integer> where a <key> was expected"},
        {"element in a key", "<key>o<b/>dd</key><integer>4</integer>", ":5: a <key> that holds an element"},
        {"stray text", "stray", "text directly inside <dict> is ignored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::string bytes = head + c.entry + tail;
        spit(file(), bytes);
        logged_.clear();
        {
            UserDefault store;
            store.open(dir_.string());
            // The good entries before and after the bad one must both survive, which shows that
            // the reader finds its place again after a bad entry as well as before it.
            EXPECT_EQ(store.getIntegerForKey("before", -1), 1);
            EXPECT_EQ(store.getStringForKey("after", ""), "kept");
            EXPECT_EQ(store.getIntegerForKey("odd", -1), -1);
            std::string copy = file().string() + ".damaged-1";
            // One line for the entry and one summary for the file.
            ASSERT_EQ(logged_.size(), 2u) << loggedText();
            EXPECT_NE(logged_[0].find(c.what), std::string::npos) << logged_[0];
            EXPECT_EQ(logged_[1], file().string() +
                                      ": 1 entry could not be read; every other value is kept, and the file "
                                      "as it was is kept as " +
                                      copy);
            // Here the original is copied and the live file stays, unlike a file that cannot be
            // parsed at all, which is moved away.
            EXPECT_EQ(slurp(copy), bytes);
            EXPECT_EQ(slurp(file()), bytes); // still the same until the next save
            store.setIntegerForKey("new", 2);
            ASSERT_TRUE(store.flush());
        }
        UserDefault reopened;
        reopened.open(dir_.string());
        EXPECT_EQ(reopened.getIntegerForKey("before", -1), 1);
        EXPECT_EQ(reopened.getStringForKey("after", ""), "kept");
        // The save wrote the surviving values together with the new one, and without the entry
        // that could not be read.
        EXPECT_EQ(reopened.getIntegerForKey("new", -1), 2);
        EXPECT_EQ(logged_.size(), 2u) << loggedText(); // the saved file reads without a word
    }
}

namespace {

/// Runs `body` as another user (nobody) in a child process when this one is root, so that file
/// modes count; returns what the child reports as failing ("" when nothing failed).
std::string inChild(const std::function<std::string()>& body, bool asNobody) {
    int ends[2];
    if (pipe(ends) != 0) {
        return "no pipe";
    }
    pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        std::string failure;
        // The group goes first, because a process that has given up root may no longer change its
        // group. Without root the switch is skipped, since file modes already apply to an ordinary
        // user.
        if (asNobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            failure = "cannot become nobody";
        } else {
            failure = body();
        }
        // An empty result writes nothing, and the parent then reads end of file straight away and
        // returns an empty string.
        [[maybe_unused]] ssize_t written = write(ends[1], failure.data(), failure.size());
        _exit(0);
    }
    // Without this the parent would hold the pipe open itself, and the loop below would never
    // reach end of file.
    close(ends[1]);
    std::string failure;
    char buffer[512];
    // Reads to the end before waiting for the child. The other way round, a report larger than the
    // pipe's buffer would block the child while the parent waited for it.
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;)
        failure.append(buffer, static_cast<std::size_t>(got));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A child that crashes before it can report has sent nothing, and this keeps that silence from
    // passing for success.
    if (!WIFEXITED(status)) {
        failure += " (the child did not exit)";
    }
    return failure;
}

} // namespace

// Bytes that are no UTF-8, in a key and in a text of a damaged file: reported, kept with U+FFFD in
// their place (the rest of the text as it was), and the file saved from then on is well-formed XML.
TEST_F(UserDefaultTest, TextThatIsNotUtf8IsKeptWithReplacementCharactersAndSavedAsWellFormedXml) {
    const std::string bytes = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n"
                              "<key>before</key><integer>1</integer>\n"
                              "<key>na\xefve</key><string>caf\xc3</string>\n"
                              "<key>name</key><string>\xff\xfe" "Agent 秒</string>\n"
                              "</dict>\n</plist>\n";
    spit(file(), bytes);
    {
        UserDefault store;
        store.open(dir_.string());
        EXPECT_EQ(store.getIntegerForKey("before", -1), 1);
        EXPECT_EQ(store.getStringForKey("na\uFFFDve", ""), "caf\uFFFD");
        // Each bad byte gets its own U+FFFD, so two bad bytes give two of them, and the valid text
        // behind them is untouched.
        EXPECT_EQ(store.getStringForKey("name", ""), "\uFFFD\uFFFDAgent 秒");
        ASSERT_EQ(logged_.size(), 3u) << loggedText();
        EXPECT_NE(logged_[0].find(":5: key \"na\uFFFDve\": text that is not UTF-8"), std::string::npos) << logged_[0];
        EXPECT_NE(logged_[1].find(":6: key \"name\""), std::string::npos) << logged_[1];
        EXPECT_EQ(logged_[2], file().string() + ": 2 entries held text that is not UTF-8; every other value is kept, "
                                                "and the file as it was is kept as " + file().string() + ".damaged-1");
        EXPECT_EQ(slurp(file().string() + ".damaged-1"), bytes);
        // Text from the program is held to the same rule as text from a file: \x80 is a
        // continuation byte without a lead, and \x01 is a character that XML 1.0 does not allow.
        store.setStringForKey("set here", "\x80 odd \x01");
        ASSERT_TRUE(store.flush());
    }
    const std::string saved = slurp(file());
    // validUtf8() has nothing to replace in text that is already valid, so getting the same text
    // back shows that the file is UTF-8.
    EXPECT_EQ(validUtf8(saved), saved) << saved;
    // Writing the control character as a reference would not help, as XML 1.0 forbids that form
    // too.
    EXPECT_EQ(saved.find("&#1;"), std::string::npos) << saved;
    UserDefault reopened;
    reopened.open(dir_.string());
    EXPECT_EQ(reopened.getStringForKey("name", ""), "\uFFFD\uFFFDAgent 秒");
    EXPECT_EQ(reopened.getStringForKey("set here", ""), "\uFFFD odd \uFFFD");
    EXPECT_EQ(logged_.size(), 3u) << loggedText(); // the saved file reads without a word
}

TEST_F(UserDefaultTest, AFileThatCannotBeReadIsLeftAsItIsAndNeverReplaced) {
    std::string intact;
    {
        UserDefault store;
        store.open(dir_.string());
        store.setIntegerForKey("score", 9);
        ASSERT_TRUE(store.flush());
        intact = slurp(file());
    }
    struct Case {
        const char* name;
        std::function<void()> make; // puts the unreadable thing in the file's place
        const char* reason;
        bool asNobody;
    } cases[] = {
        {"permission denied",
         [this] {
             fs::permissions(file(), fs::perms::none);
             fs::permissions(dir_, fs::perms::all); // nobody may lock and write in the directory
             fs::permissions(file().string() + ".lock", fs::perms::all);
         },
         "Permission denied", true},
        {"fifo", [this] { fs::remove(file()), mkfifo(file().c_str(), 0666); }, "it is not a regular file",
         false},
        {"directory", [this] { fs::remove(file()), fs::create_directories(file() / "inside"); },
         "it is a directory", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the good file back before a case. After the permission case the file is still
        // regular and is rewritten; after the FIFO case it is not, so it is left for the next
        // make() to remove.
        if (!fs::exists(file()) || fs::is_regular_file(file())) {
            fs::remove_all(file());
            spit(file(), intact);
        }
        c.make();
        // Taken after make(), with lstat so that it describes the entry itself. The inode and mode
        // are compared once the child is done.
        struct stat before;
        ASSERT_EQ(lstat(file().c_str(), &before), 0);
        std::string failure = inChild(
            [this, &c]() -> std::string {
                // The child has its own copy of the fixture, so its log lines do not reach the
                // parent, and all findings travel back as text.
                logged_.clear();
                UserDefault store;
                store.open(dir_.string()); // a FIFO must not block here
                std::string problems;
                if (store.access() != UserDefault::Access::ReadOnly)
                    problems += "the store is not read-only; ";
                if (store.getIntegerForKey("score", -1) != -1)
                    problems += "a value was read; ";
                store.setIntegerForKey("score", 1);
                // Flushes twice, so that the check below also shows that a repeated refusal adds
                // no second log line.
                if (store.flush() || store.flush())
                    problems += "a flush succeeded; ";
                if (logged_.size() != 1 || logged_[0].find(c.reason) == std::string::npos ||
                    logged_[0].find("it is left as it is") == std::string::npos)
                    problems += "the log says: " + loggedText();
                // The score set above exists only in memory, so close() has to return false.
                if (store.close())
                    problems += "close() said every value was saved; ";
                return problems;
            },
            c.asNobody);
        EXPECT_EQ(failure, "");
        struct stat after;
        ASSERT_EQ(lstat(file().c_str(), &after), 0);
        // Saving by renaming a new file over the old one would give the path a new inode, even
        // with identical bytes.
        EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
        EXPECT_EQ(after.st_mode, before.st_mode);
        for (const auto& entry : fs::directory_iterator(dir_)) {
            EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
        }
        // Gives the owner back the access that the first case took away, so that the mode does not
        // hinder later steps.
        fs::permissions(file(), fs::perms::owner_all, fs::perm_options::add);
    }
    fs::remove_all(file());
    spit(file(), intact);
    UserDefault store;
    store.open(dir_.string());
    // The intact file, once back in place, must open normally: the refusals left nothing behind
    // that blocks the store.
    EXPECT_EQ(store.getIntegerForKey("score", -1), 9);
}

TEST_F(UserDefaultTest, HandWrittenNumbersReadInTheFormTheStoreWrites) {
    // The outer spaces and leading zeros of " 007 " vanish, leaving 7. The real is rounded to the
    // nearest float, 0.1f, and shown with nine digits as 0.100000001. The eleven-digit integer is
    // accepted and reads as INT_MAX, unlike the twenty-digit one in the test above, which is
    // rejected as unreadable.
    spit(file(), "<plist><dict><key>i</key><integer> 007 </integer><key>r</key><real>0.1000000000001</real>"
                 "<key>big</key><integer>99999999999</integer><key>b</key><true/></dict></plist>");
    UserDefault store;
    store.open(dir_.string());
    EXPECT_EQ(store.getStringForKey("i", ""), "7");
    EXPECT_EQ(store.getStringForKey("r", ""), "0.100000001");
    EXPECT_EQ(store.getFloatForKey("r", 0), 0.1f);
    EXPECT_EQ(store.getIntegerForKey("big", 0), INT_MAX);
    EXPECT_TRUE(store.getBoolForKey("b", false));
    EXPECT_EQ(loggedText(), "");
}

TEST_F(UserDefaultTest, FailedSavesAreLoggedOnceRetriedAndReported) {
    std::string before;
    {
        UserDefault store;
        store.open(dir_.string());
        store.setIntegerForKey("level", 1);
        ASSERT_TRUE(store.flush());
        before = slurp(file());
    }
    // A full disk, as a file size limit: every write of the new file fails.
    std::string failure = inChild(
        [this, &before]() -> std::string {
            std::string problems;
            UserDefault store;
            store.open(dir_.string());
            // By default this signal kills a process that exceeds its file size limit. Ignored, it
            // lets the write fail with "File too large" instead, which is the error the store has
            // to report.
            signal(SIGXFSZ, SIG_IGN);
            // Leaves 100 bytes beyond the old file, while the filler alone needs 1000. Only the
            // soft limit is lowered; the hard one stays unlimited so that the limit can be raised
            // again below. Both the limit and the signal setting belong to the process, hence the
            // child.
            rlimit limit{before.size() + 100, RLIM_INFINITY};
            setrlimit(RLIMIT_FSIZE, &limit);
            logged_.clear();
            for (int level = 2; level < 200; ++level) {
                store.setIntegerForKey("level", level);
                store.setStringForKey("filler", std::string(1000, 'x'));
                if (store.flush())
                    problems += "a flush succeeded; ";
            }
            // The 198 failed flushes in the loop, for levels 2 to 199, must produce a single line.
            if (logged_.size() != 1 || logged_[0].find("cannot save the store") == std::string::npos)
                problems += "logged: " + loggedText();
            if (store.saveProblem().find("File too large") == std::string::npos)
                problems += "saveProblem: " + store.saveProblem() + "; ";
            // Failed saves must not drop anything from memory: 199 is the last level the loop set.
            if (!store.hasUnsavedValues() || store.getIntegerForKey("level", 0) != 199)
                problems += "the values were lost; ";
            if (slurp(file()) != before)
                problems += "the file changed; ";
            limit.rlim_cur = RLIM_INFINITY;
            setrlimit(RLIMIT_FSIZE, &limit);
            // No value is set between the last failure and this flush, so the store itself must
            // remember that it has something to save.
            if (!store.flush() || store.hasUnsavedValues() || !store.saveProblem().empty())
                problems += "the retry did not save; ";
            if (logged_.size() != 2 || logged_[1].find("saved again") == std::string::npos)
                problems += "logged: " + loggedText();
            // A second run of failures is logged again, and close() tells that values were lost.
            setrlimit(RLIMIT_FSIZE, &(limit = {before.size() + 100, RLIM_INFINITY}));
            // This value is lost on purpose. The file keeps level 199 from the retry, which is
            // what the parent finds after the child has ended.
            store.setIntegerForKey("level", 300);
            store.flush();
            if (logged_.size() != 3 || store.close())
                problems += "the second failure was not reported; ";
            return problems;
        },
        false);
    EXPECT_EQ(failure, "");
    UserDefault store;
    store.open(dir_.string());
    EXPECT_EQ(store.getIntegerForKey("level", 0), 199);
    EXPECT_EQ(store.getStringForKey("filler", ""), std::string(1000, 'x'));
}

TEST_F(UserDefaultTest, UnopenedStoreUsesTheWritableDirectoryAndCloseFlushes) {
    // FileUtils is one instance for the whole process, so the old directory is kept and put back
    // below; otherwise later tests would use a scratch directory that is gone.
    std::string saved = FileUtils::instance().getWritableDirectory();
    FileUtils::instance().setWritableDirectory(dir_.string());
    {
        UserDefault store;
        // A store that nobody has opened has no path yet. The first access opens it in the
        // writable directory, as the path after the write shows.
        EXPECT_EQ(store.filePath(), "");
        store.setBoolForKey("sound", false);
        EXPECT_EQ(store.filePath(), file().string());
        store.close(); // flushes the unflushed write
        EXPECT_FALSE(store.isOpen());
        // The default is true, so false can only come from the value that close() saved.
        EXPECT_FALSE(store.getBoolForKey("sound", true)); // opens again
        // A null key is not an error for the caller: it gets the default back and the store logs a
        // line.
        EXPECT_EQ(store.getIntegerForKey(nullptr, 4), 4);
        EXPECT_NE(loggedText().find("null key"), std::string::npos);
    }
    FileUtils::instance().setWritableDirectory(saved);
    UserDefault reopened;
    reopened.open(dir_.string());
    EXPECT_FALSE(reopened.getBoolForKey("sound", true));

    UserDefault nested; // a data directory that does not exist yet
    // Two missing levels, so the parents have to be created too before flush() can succeed.
    nested.open((dir_ / "a" / "b").string());
    nested.setIntegerForKey("x", 1);
    EXPECT_TRUE(nested.flush());
}

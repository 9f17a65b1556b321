#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/storage/UserDefault.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void spit(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

/// A fresh data directory per test, and the store's log lines.
class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/user_default_test_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        setLogSink([this](LogPriority, std::string_view tag, std::string_view message) {
            if (tag == "STORAGE") {
                logged_.emplace_back(message);
            }
        });
    }
    void TearDown() override {
        setLogSink({});
        fs::remove_all(dir_);
    }

    fs::path file() const { return dir_ / UserDefault::kFileName; }
    std::string loggedText() const {
        std::string all;
        for (const auto& line : logged_)
            all += line + "\n";
        return all;
    }

    fs::path dir_;
    std::vector<std::string> logged_;
};

} // namespace

TEST_F(UserDefaultTest, TypedValuesConvertAndSurviveReopening) {
    struct Case {
        const char* key;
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
    UserDefault written;
    written.open(dir_.string());
    for (const Case& c : cases)
        c.write(written, c.key);
    ASSERT_TRUE(written.flush());
    UserDefault reopened;
    reopened.open(dir_.string());
    for (UserDefault* store : {&written, &reopened}) {
        for (const Case& c : cases) {
            EXPECT_EQ(store->getBoolForKey(c.key, !c.asBool), c.asBool) << c.key;
            EXPECT_EQ(store->getIntegerForKey(c.key, -99), c.asInt) << c.key;
            if (std::isnan(c.asFloat)) {
                EXPECT_TRUE(std::isnan(store->getFloatForKey(c.key, 0))) << c.key;
            } else {
                EXPECT_EQ(store->getFloatForKey(c.key, -99), c.asFloat) << c.key;
            }
            EXPECT_EQ(store->getStringForKey(c.key, "default"), c.asText) << c.key;
        }
        EXPECT_TRUE(store->getBoolForKey("absent", true));
        EXPECT_EQ(store->getIntegerForKey("absent", 7), 7);
        EXPECT_EQ(store->getFloatForKey("absent", 2.5f), 2.5f);
        EXPECT_EQ(store->getStringForKey("absent", "none"), "none");
    }
    EXPECT_EQ(loggedText(), "");
}

TEST_F(UserDefaultTest, FloatsAndAwkwardKeysReadBackExactly) {
    const float floats[] = {75.5f,   0.1f,    1e-7f,  -123.456f, 16777217.0f,
                            FLT_MAX, FLT_MIN, 1e-45f, -0.0f,     INFINITY};
    const std::string keys[] = {"&<>\"'",   "日本語 秒", " spaced ", "tab\tline\ncr\rend",
                                "\x01\x7f", "",          "]]>"};
    {
        UserDefault store;
        store.open(dir_.string());
        for (std::size_t i = 0; i < std::size(floats); ++i) {
            store.setFloatForKey((std::string("f") + std::to_string(i)).c_str(), floats[i]);
        }
        for (const std::string& key : keys)
            store.setStringForKey(key.c_str(), "value of " + key);
        ASSERT_TRUE(store.flush());
    }
    UserDefault store;
    store.open(dir_.string());
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        float back = store.getFloatForKey((std::string("f") + std::to_string(i)).c_str(), 42);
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
        _exit(seen ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child did not see the parent's value";
    UserDefault store;
    store.open(dir_.string());
    EXPECT_EQ(store.getIntegerForKey("from parent", 0), 5);
    EXPECT_EQ(store.getFloatForKey("from child", 0), 0.25f);
    EXPECT_EQ(store.getStringForKey("text", ""), "written by the child");
}

namespace {

constexpr int kStampedKeys = 200;

/// Writes one consistent set of values, all stamped with `counter`.
void writeStampedSet(UserDefault& store, int counter) {
    store.setIntegerForKey("counter", counter);
    for (int k = 0; k < kStampedKeys; ++k) {
        store.setIntegerForKey(("key " + std::to_string(k)).c_str(), counter * 1000 + k);
    }
    store.setFloatForKey("quarter", static_cast<float>(counter) * 0.25f);
    store.setStringForKey("text", "stamp " + std::to_string(counter) + std::string(500, '.'));
}

/// Where the stamped set of `store` is not whole, what is wrong; empty when it is.
std::string tornPart(UserDefault& store, int counter) {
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
    SCOPED_TRACE("seed " + std::to_string(seed));
    int lastSeen = 0;
    for (int round = 0; round < 80; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            UserDefault store;
            store.open(dir_.string());
            for (int counter = store.getIntegerForKey("counter", 0) + 1;; ++counter) {
                writeStampedSet(store, counter);
                if (!store.flush() || write(pipeEnds[1], &counter, sizeof counter) != sizeof counter) {
                    _exit(2); // the parent sees an exit instead of a kill
                }
            }
        }
        close(pipeEnds[1]);
        int confirmed = lastSeen;
        if (round % 2 == 1) {
            // Half of the rounds let at least one flush finish before the kill, so the run makes progress.
            ASSERT_EQ(read(pipeEnds[0], &confirmed, sizeof confirmed),
                      static_cast<ssize_t>(sizeof confirmed));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 8000));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
        for (int counter; read(pipeEnds[0], &counter, sizeof counter) == sizeof counter;)
            confirmed = counter;
        close(pipeEnds[0]);

        UserDefault store;
        store.open(dir_.string());
        int counter = store.getIntegerForKey("counter", 0);
        // The file holds the last confirmed flush, or the one the kill interrupted after its rename.
        EXPECT_TRUE(counter == confirmed || counter == confirmed + 1)
            << "round " << round << ": reopened at " << counter << ", last confirmed " << confirmed;
        if (counter > 0) {
            EXPECT_EQ(tornPart(store, counter), "") << "round " << round << ", counter " << counter;
        }
        lastSeen = counter;
        store.close();
    }
    EXPECT_GT(lastSeen, 0);
    EXPECT_EQ(loggedText(), "");
    for (const auto& entry : fs::directory_iterator(dir_)) {
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
    }
}

TEST_F(UserDefaultTest, DamagedFileIsKeptAsideAndTheStoreStartsFromDefaults) {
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
        {"nested value", head + "<dict>\n<key>a</key>\n<dict/>\n</dict></plist>",
         ":5: <dict> is not a value"},
        {"bad integer", head + "<dict><key>a</key>\n<integer>12abc</integer></dict></plist>",
         ":4: <integer> holds"},
        {"bad real", head + "<dict><key>a</key><real></real></dict></plist>", "<real> holds \"\""},
        {"key without value", head + "<dict><key>a</key></dict></plist>", "key \"a\" has no value"},
        {"stray text", head + "<dict>stray<key>a</key><true/></dict></plist>", "text directly inside <dict>"},
        {"text in a boolean", head + "<dict><key>a</key><true>no</true></dict></plist>",
         "<true/> holds text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        spit(file(), c.bytes);
        logged_.clear();
        UserDefault store;
        store.open(dir_.string());
        EXPECT_EQ(store.getIntegerForKey("score", -1), -1);
        EXPECT_EQ(store.getStringForKey("name", "none"), "none");
        std::string aside = file().string() + ".damaged-1";
        ASSERT_EQ(logged_.size(), 1u) << loggedText();
        EXPECT_NE(logged_[0].find(c.what), std::string::npos) << logged_[0];
        EXPECT_NE(logged_[0].find("damaged, starting from defaults; kept aside as " + aside),
                  std::string::npos)
            << logged_[0];
        EXPECT_EQ(slurp(aside), c.bytes);
        EXPECT_FALSE(fs::exists(file()));

        store.setIntegerForKey("score", 3);
        ASSERT_TRUE(store.flush());
        UserDefault reopened;
        reopened.open(dir_.string());
        EXPECT_EQ(reopened.getIntegerForKey("score", -1), 3);
    }

    // A second damaged file goes beside the first one, which stays as it was; so does a file that
    // cannot be read at all (here a directory in its place).
    UserDefault store;
    spit(file(), "second");
    store.open(dir_.string());
    fs::create_directories(file());
    store.open(dir_.string());
    EXPECT_EQ(store.getIntegerForKey("score", -1), -1);
    EXPECT_EQ(slurp(file().string() + ".damaged-1"), cases[std::size(cases) - 1].bytes);
    EXPECT_EQ(slurp(file().string() + ".damaged-2"), "second");
    EXPECT_TRUE(fs::is_directory(file().string() + ".damaged-3"));
    EXPECT_NE(loggedText().find("cannot read the file"), std::string::npos) << loggedText();
}

TEST_F(UserDefaultTest, HandWrittenNumbersReadInTheFormTheStoreWrites) {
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

TEST_F(UserDefaultTest, FailedFlushKeepsTheOldFileAndSaysSo) {
    UserDefault store;
    store.open(dir_.string());
    store.setIntegerForKey("level", 1);
    ASSERT_TRUE(store.flush());
    std::string before = slurp(file());
    fs::create_directories(file().string() + ".tmp/blocker"); // the temporary file cannot be created
    store.setIntegerForKey("level", 2);
    EXPECT_FALSE(store.flush());
    EXPECT_NE(loggedText().find("cannot save the store"), std::string::npos) << loggedText();
    EXPECT_EQ(slurp(file()), before);
    EXPECT_EQ(store.getIntegerForKey("level", 0), 2);
    fs::remove_all(file().string() + ".tmp");
    EXPECT_TRUE(store.flush());
    UserDefault reopened;
    reopened.open(dir_.string());
    EXPECT_EQ(reopened.getIntegerForKey("level", 0), 2);
}

TEST_F(UserDefaultTest, UnopenedStoreUsesTheWritableDirectoryAndCloseFlushes) {
    std::string saved = FileUtils::instance().getWritableDirectory();
    FileUtils::instance().setWritableDirectory(dir_.string());
    {
        UserDefault store;
        EXPECT_EQ(store.filePath(), "");
        store.setBoolForKey("sound", false);
        EXPECT_EQ(store.filePath(), file().string());
        store.close(); // flushes the unflushed write
        EXPECT_FALSE(store.isOpen());
        EXPECT_FALSE(store.getBoolForKey("sound", true)); // opens again
        EXPECT_EQ(store.getIntegerForKey(nullptr, 4), 4);
        EXPECT_NE(loggedText().find("null key"), std::string::npos);
    }
    FileUtils::instance().setWritableDirectory(saved);
    UserDefault reopened;
    reopened.open(dir_.string());
    EXPECT_FALSE(reopened.getBoolForKey("sound", true));

    UserDefault nested; // a data directory that does not exist yet
    nested.open((dir_ / "a" / "b").string());
    nested.setIntegerForKey("x", 1);
    EXPECT_TRUE(nested.flush());
}

// The host requests, delivered by the game to a Java host class inside a real JVM.

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "JvmHost.h"
#include "ScratchDirectory.h"
#include "engine/base/Log.h"
#include "engine/storage/UserDefault.h"
#include "native/JniHostBridge.h"
#include "native/NativeInterface.h"
#include "save/PrivateUserDefault.h"

using namespace game;

namespace {

// Sends requests through NativeInterface into a Java host class and compares the text the host
// recorded, one call per line, with what each request should produce. The JVM host, the activity
// class path, the log sink and the user-default store outlive a single test, so SetUp and TearDown
// reset them around each one. The store opens in a scratch directory, which is why the exit-ad
// counter starts at 0 unless a test sets it. Log lines are captured too, because a request that
// cannot be delivered shows up only there.
class NativeInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Taking the calls also empties the record, so leftovers from an earlier test cannot leak
        // into this one's comparison.
        host().takeHostCalls();
        host().setThrowingHostMethod("");
        directory_ = scratch_ / "data";
        engine::UserDefault::instance().open(directory_.string());
        engine::setLogSink([this](engine::LogPriority priority, std::string_view tag, std::string_view message) {
            std::lock_guard<std::mutex> guard(lock_);
            // Only Debug lines get the "D/" prefix, so a match in logged() checks the priority as
            // well as the text.
            lines_.push_back(std::string(priority == engine::LogPriority::Debug ? "D/" : "?/") + std::string(tag) +
                             ": " + std::string(message));
        });
    }
    void TearDown() override {
        // The sink captures this fixture, so it must be replaced before the fixture is destroyed.
        engine::setLogSink({});
        setHostActivityClassPath("org/example/Pim/PimActivity");
        // Members are destroyed after TearDown, so the store closes while scratch_ still exists.
        engine::UserDefault::instance().close();
        EXPECT_EQ(JvmHost::output().find("WARNING"), std::string::npos) << JvmHost::output();
    }
    static JvmHost& host() { return JvmHost::instance(); }
    bool logged(const std::string& line) {
        std::lock_guard<std::mutex> guard(lock_);
        for (const auto& l : lines_) {
            if (l == line) {
                return true;
            }
        }
        return false;
    }

    testsupport::ScratchDirectory scratch_;
    std::filesystem::path directory_;
    std::mutex lock_;
    std::vector<std::string> lines_;
};

TEST_F(NativeInterfaceTest, FiveExitAdsOnAFreshStoreGoFourToOneNetworkAndOneToTheOther) {
    for (int i = 0; i < 5; ++i) {
        NativeInterface::showExitAd();
    }
    // The count before each request picks the network: 0 to 3 give Aid, 4 gives Bead.
    EXPECT_EQ(host().takeHostCalls(), "showAidExitAd\nshowAidExitAd\nshowAidExitAd\nshowAidExitAd\nshowBeadExitAd");
    EXPECT_EQ(PrivateUserDefault::getExitADCount(), 5);
}

TEST_F(NativeInterfaceTest, OptionalAndExitAdsShareOneCounter) {
    PrivateUserDefault::setExitADCount(3);
    NativeInterface::showOptionalAd();
    EXPECT_EQ(PrivateUserDefault::getExitADCount(), 4);
    NativeInterface::showExitAd();
    EXPECT_EQ(PrivateUserDefault::getExitADCount(), 5);
    // The optional ad sees 3 and goes to Aid; the exit ad then sees 4 and goes to Bead.
    EXPECT_EQ(host().takeHostCalls(), "showAidOptionalAd\nshowBeadExitAd");
}

TEST_F(NativeInterfaceTest, ANegativeCounterShowsNothingAndMovesOn) {
    PrivateUserDefault::setExitADCount(-1);
    NativeInterface::showExitAd();
    EXPECT_EQ(host().takeHostCalls(), "");
    EXPECT_EQ(PrivateUserDefault::getExitADCount(), 0);
}

TEST_F(NativeInterfaceTest, RequestsPassTheirArgumentsAsTheTableSays) {
    NativeInterface::showAd(false);
    NativeInterface::showAd(true);
    NativeInterface::showGenuineAd(true);
    NativeInterface::showGenuineAd(false);
    NativeInterface::showIconAd(2);
    NativeInterface::reportScoreAndroid(550);
    NativeInterface::leaderBoard();
    NativeInterface::genuineAdPreparation();
    NativeInterface::showGameFeat();
    NativeInterface::showGREEAdsNonIncentive();
    NativeInterface::launchUrl("https://example.org/a?b=c");
    NativeInterface::showHouseAd(true);
    NativeInterface::showReviewPopup();
    // Thirteen requests leave eleven lines: showHouseAd and showReviewPopup reach no host method,
    // and showAd's flag is not passed on.
    EXPECT_EQ(host().takeHostCalls(),
              "showAd\nshowAd\nshowGenuineAd:1\nshowGenuineAd:0\nshowIconAd:2\nrankingReportScore:550\n"
              "rankingLeaderBoard\ngenuineAdPreparation\nshowGameFeat\nshowGREEAdsNonIncentive\n"
              "launchUrl:https://example.org/a?b=c");
}

TEST_F(NativeInterfaceTest, AMissingHostMethodIsLoggedAndDropped) {
    setHostActivityClassPath("org/example/Pim/partial/PartialActivity");
    NativeInterface::reportScoreAndroid(399);
    EXPECT_TRUE(logged("D/NativeInterface: Failed to find static method id of rankingReportScore"));
    NativeInterface::leaderBoard(); // the next request still goes through
    setHostActivityClassPath("org/example/Pim/NoSuchActivity");
    NativeInterface::vibrate();
    EXPECT_TRUE(logged("D/NativeInterface: Failed to find class of org/example/Pim/NoSuchActivity"));
    setHostActivityClassPath("org/example/Pim/PimActivity");
    NativeInterface::vibrate();
    // Two vibrate requests were made but one is recorded: an undeliverable request is dropped, not
    // queued until the class path is valid again.
    EXPECT_EQ(host().takeHostCalls(), "vibrate");
}

TEST_F(NativeInterfaceTest, AThrowingHostMethodDoesNotBreakTheNextRequest) {
    host().setThrowingHostMethod("showAd");
    // A Java exception left pending would make the JNI calls of the next request invalid, so it
    // has to be cleared before showExitAd runs.
    NativeInterface::showAd(true);
    NativeInterface::showExitAd(); // the rotation still advances
    host().setThrowingHostMethod("");
    NativeInterface::showIconAd(1);
    EXPECT_EQ(host().takeHostCalls(), "showAidExitAd\nshowIconAd:1");
    EXPECT_EQ(PrivateUserDefault::getExitADCount(), 1);
}

TEST_F(NativeInterfaceTest, ShareTextsArriveIntact) {
    // The emoji takes four bytes in UTF-8 but a surrogate pair in JNI's modified UTF-8, so it
    // checks the conversion beyond three-byte characters.
    const std::string text = "今回の結果[83秒] Androidゲーム「ピムラン」 #ピムラン 🎉";
    NativeInterface::launchTwitter(text.c_str());
    EXPECT_EQ(host().takeHostCalls(), "launchTwitter:" + text);
    // Bytes that are not UTF-8 become replacement characters rather than reaching the JVM raw.
    NativeInterface::launchTwitter("bad \xC0\xAF byte \xED\xA0\x80 and cut \xE3\x81");
    // Each bad byte becomes one replacement: two for the overlong C0 AF, three for the encoded
    // surrogate ED A0 80, two for the truncated E3 81.
    EXPECT_EQ(host().takeHostCalls(), "launchTwitter:bad \uFFFD\uFFFD byte \uFFFD\uFFFD\uFFFD and cut \uFFFD\uFFFD");
}

} // namespace

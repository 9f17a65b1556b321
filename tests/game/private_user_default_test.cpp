/*
 * Checks how settings and records reach the store and come back. The PrivateUserDefault accessors
 * turn a name and an optional index into a prefixed key and write it with a fixed type, while
 * GameRecords picks the normal or premium accessors by game mode. The tests write through one
 * level and read through another, and use reopen() or a second process where a value has to have
 * been flushed. Both test groups use the same store fixture under two names. The last test covers
 * the mode suffix of resource names, which needs no stored data.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "StoreFixture.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "play/HelloWorld.h"
#include "save/GameRecords.h"
#include "save/PrivateUserDefault.h"

using namespace game;

namespace {

using Saved = StoreFixture;
// Direct access to the store, past the accessors, so a test can check the exact key and type that
// were written.
engine::UserDefault& store() {
    return engine::UserDefault::instance();
}

// Sound is the one setting here that reads as on when nothing is saved; the others give false,
// zero or an empty string.
TEST_F(Saved, AnEmptyStoreReadsTheDefaults) {
    EXPECT_TRUE(PrivateUserDefault::getSound());
    EXPECT_FALSE(PrivateUserDefault::getInitShowHelp());
    EXPECT_EQ(PrivateUserDefault::getUUID(), "");
    EXPECT_EQ(PrivateUserDefault::getNormalBestScore(1), 0);
    EXPECT_EQ(PrivateUserDefault::getClearRoomNumber(), 0);
    EXPECT_EQ(PrivateUserDefault::getClearedTime(), 0);
    EXPECT_EQ(PrivateUserDefault::getLastViewDateMoreApps(), 0);
    EXPECT_EQ(PrivateUserDefault::getExitADCount(), 0);
    EXPECT_EQ(PrivateUserDefault::getADCount(), 0);
}

// The index replaces %d first and the prefix goes in front afterwards, so "Item%d_Count" with 0
// becomes "Pim_Item0_Count". Negative indices are written as they are. Other conversions stay as
// text and %% becomes one percent sign, so "odd_%s_%d%%" with 7 gives "Pim_odd_%s_7%".
TEST_F(Saved, KeysArePrefixedAndIndexedBeforeThePrefixIsAdded) {
    EXPECT_EQ(PrivateUserDefault::getKeyName("Sound"), "Pim_Sound");
    EXPECT_EQ(PrivateUserDefault::getKeyName("BestScore_Point_%d", 2), "Pim_BestScore_Point_2");
    EXPECT_EQ(PrivateUserDefault::getKeyName("BestScore_Point_%d", -1), "Pim_BestScore_Point_-1");
    EXPECT_EQ(PrivateUserDefault::getKeyName("Item%d_Count", 0), "Pim_Item0_Count");
    // A pattern can never make the formatting read arguments that are not there.
    EXPECT_EQ(PrivateUserDefault::getKeyName("odd_%s_%d%%", 7), "Pim_odd_%s_7%");
}

TEST_F(Saved, EachAccessorWritesItsOwnKeyWithItsOwnType) {
    PrivateUserDefault::setSound(false);
    PrivateUserDefault::setNormalBestScore(2, 75.5f);
    PrivateUserDefault::setPremiumBestScore(1, 123);
    PrivateUserDefault::setNormalBestScore(0, 9.0f);
    PrivateUserDefault::setExitADCount(4);
    PrivateUserDefault::setUUID("0f8fad5b-d9cb-469f-a165-70867728950e");
    reopen(); // every setter flushed
    // The fallback is the opposite of the saved value, so a missing key would fail here instead of
    // passing by chance.
    EXPECT_FALSE(store().getBoolForKey("Pim_Sound", true));
    EXPECT_FLOAT_EQ(store().getFloatForKey("Pim_BestScore_Point_2", 0), 75.5f);
    // Premium best scores are stored as integers, unlike the normal ones, which are floats.
    EXPECT_EQ(store().getIntegerForKey("Pim_BestScore_Premium_Point_1", 0), 123);
    EXPECT_FLOAT_EQ(PrivateUserDefault::getNormalBestScore(2), 75.5f);
    EXPECT_FLOAT_EQ(PrivateUserDefault::getNormalBestScore(0), 9.0f);
    EXPECT_EQ(PrivateUserDefault::getNormalBestScore(1), 0); // index 0 left 1 to 3 alone
    EXPECT_EQ(PrivateUserDefault::getExitADCount(), 4);
    EXPECT_EQ(PrivateUserDefault::getADCount(), 0); // a different key
    EXPECT_EQ(PrivateUserDefault::getUUID(), "0f8fad5b-d9cb-469f-a165-70867728950e");
}

TEST_F(Saved, AValueWrittenSurvivesANewProcess) {
    // One process at a time owns the data directory: this one hands it over.
    engine::UserDefault::instance().close();
    // The child starts with the store already closed and opens it for itself, as a freshly started
    // program would.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child has to leave through _exit. If it fell out of this block, it would go on running
    // the remaining tests as a second copy of the test program.
    if (child == 0) {
        engine::UserDefault::instance().open(directory_.string());
        PrivateUserDefault::setSound(false);
        PrivateUserDefault::setClearRoomNumber(14);
        PrivateUserDefault::setClearedTime(100.5f);
        _exit(0); // no clean-up: only what the setters flushed survives
    }
    int status = 0;
    // Waiting comes before reopen(), so the two processes never hold the directory at the same
    // time.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    reopen();
    EXPECT_FALSE(PrivateUserDefault::getSound());
    EXPECT_EQ(PrivateUserDefault::getClearRoomNumber(), 14);
    EXPECT_FLOAT_EQ(PrivateUserDefault::getClearedTime(), 100.5f);
}

using Modes = StoreFixture;

// Premium times lose their fraction on the way in, so 75.99 is saved as 75 and reads back as 75.0.
// Normal times keep it.
TEST_F(Modes, BestTimesFollowTheMode) {
    EXPECT_EQ(GameRecords::getBestPoint(GameModeNormal, 1), 0);
    GameRecords::setBestPoint(GameModePremium, 1, 75.99f);
    EXPECT_EQ(PrivateUserDefault::getPremiumBestScore(1), 75);
    EXPECT_FLOAT_EQ(GameRecords::getBestPoint(GameModePremium, 1), 75.0f);
    GameRecords::setBestPoint(GameModeNormal, 1, 75.99f);
    EXPECT_FLOAT_EQ(GameRecords::getBestPoint(GameModeNormal, 1), 75.99f);
    // Out-of-range times are clamped, never converted with undefined behaviour.
    GameRecords::setBestPoint(GameModePremium, 2, 1e20f);
    // 1e20 is far beyond an int, so the largest int is stored.
    EXPECT_EQ(PrivateUserDefault::getPremiumBestScore(2), 2147483647);
}

TEST_F(Modes, AnUnknownModeReadsZeroAndWritesNothing) {
    GameRecords::setBestPoint(GameModeNormal, 1, 10.0f);
    PrivateUserDefault::setNormalItemCount(1, 3);
    // The whole file is compared later, which also catches a write under a key that no getter here
    // reads. The two writes above give it content to compare.
    auto before = engine::FileUtils::readFile(store().filePath());
    // A value that is neither of the two modes.
    auto other = static_cast<_GameMode>(2);
    GameRecords::setBestPoint(other, 1, 5.0f);
    GameRecords::setItemCount(other, 1, 9);
    GameRecords::setItemVisibled(other, 1, true);
    GameRecords::setNextItemIndex(other, 4);
    EXPECT_EQ(engine::FileUtils::readFile(store().filePath()), before);
    EXPECT_FLOAT_EQ(GameRecords::getBestPoint(GameModeNormal, 1), 10.0f);
    EXPECT_EQ(GameRecords::getItemCount(GameModeNormal, 1), 3);
    EXPECT_EQ(GameRecords::getBestPoint(other, 1), 0);
    EXPECT_EQ(GameRecords::getItemCount(other, 1), 0);
    EXPECT_FALSE(GameRecords::getItemVisibled(other, 1));
    EXPECT_EQ(GameRecords::getNextItemIndex(other), 0);
    // The calls with the unknown mode must not have fallen back to the normal records either.
    EXPECT_FALSE(GameRecords::getItemVisibled(GameModeNormal, 1));
    EXPECT_EQ(GameRecords::getNextItemIndex(GameModeNormal), 0);
}

// One half of each normal and premium pair is written and both halves are read, so a key shared by
// the two modes would show up in the half that should still be at its default.
TEST_F(Modes, ItemRecordsUseTheirOwnFamilies) {
    GameRecords::setItemCount(GameModePremium, 3, 7);
    GameRecords::setItemVisibled(GameModeNormal, 3, true);
    GameRecords::setNextItemIndex(GameModePremium, 2);
    EXPECT_EQ(PrivateUserDefault::getPremiumItemCount(3), 7);
    EXPECT_EQ(PrivateUserDefault::getNormalItemCount(3), 0);
    EXPECT_TRUE(PrivateUserDefault::getNormalItemVisibled(3));
    EXPECT_FALSE(PrivateUserDefault::getPremiumItemVisibled(3));
    EXPECT_EQ(PrivateUserDefault::getPremiumNextItemIndex(), 2);
    EXPECT_EQ(PrivateUserDefault::getNormalNextItemIndex(), 0);
}

// Normal mode has no suffix object at all, not an empty string, and its names get just the
// extension. A null name gives null in both modes, so the premium suffix never stands alone as a
// file name.
TEST_F(Modes, ResourceNamesCarryTheModeSuffix) {
    EXPECT_EQ(HelloWorld::getResourceSuffix(GameModeNormal), nullptr);
    EXPECT_EQ(HelloWorld::getResourceSuffix(GameModePremium)->getString(), "_sp");
    EXPECT_EQ(HelloWorld::getResourceName(GameModePremium, "main_back")->getString(), "main_back_sp.png");
    EXPECT_EQ(HelloWorld::getResourceName(GameModeNormal, "main_back")->getString(), "main_back.png");
    EXPECT_EQ(HelloWorld::getResourceName(GameModeNormal, nullptr), nullptr);
    EXPECT_EQ(HelloWorld::getResourceName(GameModePremium, nullptr), nullptr);
    // No frames run in this test, so it empties the pool itself.
    engine::AutoreleasePool::instance().drain();
}

} // namespace

/*
 * Keeps the records of finished runs and the point from which a run can go on, all stored through
 * PrivateUserDefault. The accessors that take a mode pick the normal or the premium family of
 * values, and enterBestTime() builds its ranking on them. Clearing a room saves the room and the
 * clock as a pair; clearing the tower or forgetting the run sets the room back to 0.
 */
#include "save/GameRecords.h"

#include <limits>

#include "engine/base/Numbers.h"
#include "engine/storage/UserDefault.h"
#include "save/PrivateUserDefault.h"

namespace game {

float GameRecords::getBestPoint(_GameMode mode, int index) {
    switch (mode) {
    case GameModeNormal:
        return PrivateUserDefault::getNormalBestScore(index);
    case GameModePremium:
        // Premium times are stored as whole seconds, so a run of 12.9 s is kept, and later
        // compared, as 12.
        return static_cast<float>(PrivateUserDefault::getPremiumBestScore(index));
    }
    // Reached only by a mode value outside the two enumerators; the setters ignore such a value.
    return 0;
}

void GameRecords::setBestPoint(_GameMode mode, int index, float seconds) {
    switch (mode) {
    case GameModeNormal:
        PrivateUserDefault::setNormalBestScore(index, seconds);
        break;
    case GameModePremium:
        // Whole seconds, truncated toward zero (clamped to the integer range).
        PrivateUserDefault::setPremiumBestScore(index, engine::truncateToInt32(seconds));
        break;
    }
}

int GameRecords::getItemCount(_GameMode mode, int index) {
    switch (mode) {
    case GameModeNormal:
        return PrivateUserDefault::getNormalItemCount(index);
    case GameModePremium:
        return PrivateUserDefault::getPremiumItemCount(index);
    }
    return 0;
}

void GameRecords::setItemCount(_GameMode mode, int index, int count) {
    switch (mode) {
    case GameModeNormal:
        PrivateUserDefault::setNormalItemCount(index, count);
        break;
    case GameModePremium:
        PrivateUserDefault::setPremiumItemCount(index, count);
        break;
    }
}

bool GameRecords::getItemVisibled(_GameMode mode, int index) {
    switch (mode) {
    case GameModeNormal:
        return PrivateUserDefault::getNormalItemVisibled(index);
    case GameModePremium:
        return PrivateUserDefault::getPremiumItemVisibled(index);
    }
    return false;
}

void GameRecords::setItemVisibled(_GameMode mode, int index, bool visible) {
    switch (mode) {
    case GameModeNormal:
        PrivateUserDefault::setNormalItemVisibled(index, visible);
        break;
    case GameModePremium:
        PrivateUserDefault::setPremiumItemVisibled(index, visible);
        break;
    }
}

int GameRecords::getNextItemIndex(_GameMode mode) {
    switch (mode) {
    case GameModeNormal:
        return PrivateUserDefault::getNormalNextItemIndex();
    case GameModePremium:
        return PrivateUserDefault::getPremiumNextItemIndex();
    }
    return 0;
}

void GameRecords::setNextItemIndex(_GameMode mode, int index) {
    switch (mode) {
    case GameModeNormal:
        PrivateUserDefault::setNormalNextItemIndex(index);
        break;
    case GameModePremium:
        PrivateUserDefault::setPremiumNextItemIndex(index);
        break;
    }
}

// Ranks start at 1 with the shortest time, and a stored value of 0 or less counts as a free place.
// The new time takes the first rank that is free or slower, and the times from there on move down
// by one. If three ranks held 10, 20 and 0, a time of 15 would give 10, 15, 20. A time that beats
// no rank changes nothing.
void GameRecords::enterBestTime(const BestTime& time) {
    for (int rank = 1; rank <= kBestRanks; ++rank) {
        float old = getBestPoint(time.mode, rank);
        // A tie goes below the older time.
        if (!(old <= 0 || time.seconds < old)) {
            continue;
        }
        setBestPoint(time.mode, rank, time.seconds);
        // The displaced time was read before its rank was overwritten. Each pass likewise reads
        // the next rank before writing to it, and what is still carried after the last rank drops
        // out.
        float carried = old;
        for (int below = rank + 1; below <= kBestRanks; ++below) {
            float next = getBestPoint(time.mode, below);
            setBestPoint(time.mode, below, carried);
            carried = next;
        }
        return;
    }
}

int GameRecords::getClearRoomNumber() { return PrivateUserDefault::getClearRoomNumber(); }
float GameRecords::getClearedTime() { return PrivateUserDefault::getClearedTime(); }

void GameRecords::saveClearedRoom(int room, float clock) {
    engine::UserDefault::SaveTogether together;
    PrivateUserDefault::setClearRoomNumber(room);
    PrivateUserDefault::setClearedTime(clock);
}

// The clock keeps the final time although the room goes back to 0, unlike forgetRun(), which
// clears both. Without a best time the ranking stays untouched.
void GameRecords::saveClearedTower(float clock, const std::optional<BestTime>& best) {
    // Lives until the function returns, so the ranking, room and clock are all written within its
    // scope.
    engine::UserDefault::SaveTogether together;
    if (best) {
        enterBestTime(*best);
    }
    PrivateUserDefault::setClearRoomNumber(0);
    PrivateUserDefault::setClearedTime(clock);
}

void GameRecords::forgetRun() {
    engine::UserDefault::SaveTogether together;
    PrivateUserDefault::setClearRoomNumber(0);
    PrivateUserDefault::setClearedTime(0);
}

int GameRecords::getADCount() { return PrivateUserDefault::getADCount(); }
void GameRecords::setADCount(int count) { PrivateUserDefault::setADCount(count); }
int GameRecords::getExitADCount() { return PrivateUserDefault::getExitADCount(); }
void GameRecords::setExitADCount(int count) { PrivateUserDefault::setExitADCount(count); }

int GameRecords::nextCount(int count) {
    // Starts again at 0 after the largest int, since adding 1 there would be signed overflow,
    // which is undefined behaviour.
    return count == std::numeric_limits<int>::max() ? 0 : count + 1;
}

int GameRecords::getLastViewDateMoreApps() { return PrivateUserDefault::getLastViewDateMoreApps(); }
void GameRecords::setLastViewDateMoreApps(int seconds) { PrivateUserDefault::setLastViewDateMoreApps(seconds); }

} // namespace game

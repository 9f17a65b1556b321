// GameRecords: the one owner of the records of play: best times, the saved run, ad counters, view date.
#pragma once

#include <optional>

#include "save/GameMode.h"

namespace game {

/// The records of play that outlive the process, with one owner: the three best times and the items
/// of each mode, the saved run (the room it continues after and its clock), the advertisement
/// counters and the day the maker's page was last opened. The title, the run and the result screen
/// read and write them here alone. Each value goes through PrivateUserDefault, which writes it
/// through and flushes at once; values that only mean something together reach the file in one write.
class GameRecords {
public:
    /// How many best times each mode keeps (ranks 1 to 3).
    static constexpr int kBestRanks = 3;

    // Per mode: the normal mode keeps float seconds, the premium mode whole seconds (truncated
    // toward zero); any other mode reads 0 or false and writes nothing.
    static float getBestPoint(_GameMode mode, int index);
    static void setBestPoint(_GameMode mode, int index, float seconds);
    static int getItemCount(_GameMode mode, int index);
    static void setItemCount(_GameMode mode, int index, int count);
    static bool getItemVisibled(_GameMode mode, int index);
    static void setItemVisibled(_GameMode mode, int index, bool visible);
    static int getNextItemIndex(_GameMode mode);
    static void setNextItemIndex(_GameMode mode, int index);

    /// A cleared run's time, to go among the best times of its mode.
    struct BestTime {
        _GameMode mode = GameModeNormal;
        float seconds = 0;
    };
    /// Enters a time into its mode's three best times: above every worse or empty place (0 or
    /// less), below an equal one; the places under it move down one and the last falls off.
    static void enterBestTime(const BestTime& time);

    /// The room of the saved run (0: none to continue) and the clock it was cleared at.
    static int getClearRoomNumber();
    static float getClearedTime();
    /// Room `room` cleared with the clock at `clock`: the room and its clock reach the file in one
    /// write, so the run continues from one room or the next, never with another room's clock.
    static void saveClearedRoom(int room, float clock);
    /// The tower cleared with the clock at `clock`: the run's time among the best times (when
    /// given), no room left to continue, and the clock, in one write. A crash before it leaves the
    /// last room to play again; after it, the finished run. Neither loses the time or an earlier best.
    static void saveClearedTower(float clock, const std::optional<BestTime>& best);
    /// A new run begins: no room to continue and the clock at 0, in one write.
    static void forgetRun();

    /// Result screens shown so far.
    static int getADCount();
    static void setADCount(int count);
    /// Optional and exit advertisements asked for so far.
    static int getExitADCount();
    static void setExitADCount(int count);
    /// The count after `count`: at the top of the integer range (a damaged store) it starts again
    /// at 0 instead of overflowing.
    static int nextCount(int count);

    /// When the player last opened the maker's page, in seconds since the epoch (0: never).
    static int getLastViewDateMoreApps();
    static void setLastViewDateMoreApps(int seconds);
};

} // namespace game

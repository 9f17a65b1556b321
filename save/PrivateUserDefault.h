// PrivateUserDefault: the settings store, every saved value under its "Pim_" key.
#pragma once

#include <string>

namespace game {

/// Every value that outlives the process, under keys "Pim_" + name in the platform's key-value store.
/// Nothing is cached: every getter reads the store, every setter writes through and flushes at once.
class PrivateUserDefault {
public:
    /// "Pim_" + name.
    static std::string getKeyName(const std::string& name);
    /// "Pim_" + the pattern with its one "%d" replaced by the index ("%%" stands for "%").
    static std::string getKeyName(const std::string& pattern, int index);

    static std::string getValue(const std::string& key, const std::string& defaultValue);
    static std::string getValue(const std::string& key, const char* defaultValue);
    static bool getValue(const std::string& key, bool defaultValue);
    static int getValue(const std::string& key, int defaultValue);
    static float getValue(const std::string& key, float defaultValue);

    static void setValue(const std::string& key, const std::string& value);
    static void setValue(const std::string& key, const char* value);
    static void setValue(const std::string& key, bool value);
    static void setValue(const std::string& key, int value);
    static void setValue(const std::string& key, float value);

    static std::string getUUID();
    static void setUUID(const std::string& uuid);
    static int getADCount();
    static void setADCount(int count);
    static int getExitADCount();
    static void setExitADCount(int count);
    static int getLastViewDateMoreApps();
    static void setLastViewDateMoreApps(int seconds);
    static bool getSound();
    static void setSound(bool on);
    static bool getInitShowHelp();
    static void setInitShowHelp(bool shown);
    static float getNormalBestScore(int index);
    static void setNormalBestScore(int index, float seconds);
    static int getPremiumBestScore(int index);
    static void setPremiumBestScore(int index, int seconds);
    static int getNormalItemCount(int index);
    static void setNormalItemCount(int index, int count);
    static bool getNormalItemVisibled(int index);
    static void setNormalItemVisibled(int index, bool visible);
    static int getPremiumItemCount(int index);
    static void setPremiumItemCount(int index, int count);
    static bool getPremiumItemVisibled(int index);
    static void setPremiumItemVisibled(int index, bool visible);
    static int getNormalNextItemIndex();
    static void setNormalNextItemIndex(int index);
    static int getPremiumNextItemIndex();
    static void setPremiumNextItemIndex(int index);
    static int getClearRoomNumber();
    static void setClearRoomNumber(int room);
    static float getClearedTime();
    static void setClearedTime(float seconds);
};

} // namespace game

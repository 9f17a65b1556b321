/*
 * Turns each saved setting into one read or one write of the engine's key-value store. A named
 * getter or setter builds its prefixed key with getKeyName and passes it to getValue or setValue,
 * where the type of the default or of the value picks the overload and so the store call. The two
 * sides of a pair must therefore agree on both key and type. Each setter flushes by itself, so two
 * setters in a row are two separate writes.
 */
#include "save/PrivateUserDefault.h"

#include "engine/base/IndexedName.h"
#include "engine/storage/UserDefault.h"

namespace game {

namespace {

// Part of each key built here: with another prefix, values already saved would read as absent and
// come back as their defaults.
constexpr const char* kProductPrefix = "Pim";

engine::UserDefault& store() { return engine::UserDefault::instance(); }

} // namespace

std::string PrivateUserDefault::getKeyName(const std::string& name) {
    return std::string(kProductPrefix) + "_" + name;
}

// The index goes in before the prefix: "Item%d_Count" with index 2 becomes "Item2_Count", then
// "Pim_Item2_Count". The index is not range-checked here.
std::string PrivateUserDefault::getKeyName(const std::string& pattern, int index) {
    return getKeyName(engine::formatIndexedName(pattern, index));
}

std::string PrivateUserDefault::getValue(const std::string& key, const std::string& defaultValue) {
    return store().getStringForKey(key.c_str(), defaultValue);
}

// Without this overload a string literal as default would pick the bool version, because a pointer
// converts to bool by a built-in conversion, which beats the user-defined one to std::string. Null
// is replaced first, since a std::string must not be built from it.
std::string PrivateUserDefault::getValue(const std::string& key, const char* defaultValue) {
    return getValue(key, std::string(defaultValue ? defaultValue : ""));
}

bool PrivateUserDefault::getValue(const std::string& key, bool defaultValue) {
    return store().getBoolForKey(key.c_str(), defaultValue);
}

int PrivateUserDefault::getValue(const std::string& key, int defaultValue) {
    return store().getIntegerForKey(key.c_str(), defaultValue);
}

float PrivateUserDefault::getValue(const std::string& key, float defaultValue) {
    return store().getFloatForKey(key.c_str(), defaultValue);
}

void PrivateUserDefault::setValue(const std::string& key, const std::string& value) {
    store().setStringForKey(key.c_str(), value);
    store().flush();
}

// Keeps a literal from being stored as a bool. The std::string overload it calls does the flush.
void PrivateUserDefault::setValue(const std::string& key, const char* value) {
    setValue(key, std::string(value ? value : ""));
}

void PrivateUserDefault::setValue(const std::string& key, bool value) {
    store().setBoolForKey(key.c_str(), value);
    store().flush();
}

void PrivateUserDefault::setValue(const std::string& key, int value) {
    store().setIntegerForKey(key.c_str(), value);
    store().flush();
}

void PrivateUserDefault::setValue(const std::string& key, float value) {
    store().setFloatForKey(key.c_str(), value);
    store().flush();
}

// Getter and setter must spell the key alike, letter for letter, or a saved value is not found
// again.
std::string PrivateUserDefault::getUUID() { return getValue(getKeyName("personalIdentifiter"), std::string()); }
void PrivateUserDefault::setUUID(const std::string& uuid) { setValue(getKeyName("personalIdentifiter"), uuid); }

int PrivateUserDefault::getADCount() { return getValue(getKeyName("adCount"), 0); }
void PrivateUserDefault::setADCount(int count) { setValue(getKeyName("adCount"), count); }

int PrivateUserDefault::getExitADCount() { return getValue(getKeyName("ExitAdCount"), 0); }
void PrivateUserDefault::setExitADCount(int count) { setValue(getKeyName("ExitAdCount"), count); }

int PrivateUserDefault::getLastViewDateMoreApps() { return getValue(getKeyName("LastViewDateMoreApps"), 0); }
void PrivateUserDefault::setLastViewDateMoreApps(int seconds) {
    setValue(getKeyName("LastViewDateMoreApps"), seconds);
}

// Sound counts as on until false has been saved.
bool PrivateUserDefault::getSound() { return getValue(getKeyName("Sound"), true); }
void PrivateUserDefault::setSound(bool on) { setValue(getKeyName("Sound"), on); }

bool PrivateUserDefault::getInitShowHelp() { return getValue(getKeyName("help"), false); }
void PrivateUserDefault::setInitShowHelp(bool shown) { setValue(getKeyName("help"), shown); }

// The 0.0f selects the float overload; a plain 0 would read the entry as an integer.
float PrivateUserDefault::getNormalBestScore(int index) {
    return getValue(getKeyName("BestScore_Point_%d", index), 0.0f);
}
void PrivateUserDefault::setNormalBestScore(int index, float seconds) {
    setValue(getKeyName("BestScore_Point_%d", index), seconds);
}

// Whole seconds under a separate key, so index 1 of the two modes lives in "Pim_BestScore_Point_1"
// and "Pim_BestScore_Premium_Point_1" and neither overwrites the other.
int PrivateUserDefault::getPremiumBestScore(int index) {
    return getValue(getKeyName("BestScore_Premium_Point_%d", index), 0);
}
void PrivateUserDefault::setPremiumBestScore(int index, int seconds) {
    setValue(getKeyName("BestScore_Premium_Point_%d", index), seconds);
}

int PrivateUserDefault::getNormalItemCount(int index) { return getValue(getKeyName("Item%d_Count", index), 0); }
void PrivateUserDefault::setNormalItemCount(int index, int count) {
    setValue(getKeyName("Item%d_Count", index), count);
}

bool PrivateUserDefault::getNormalItemVisibled(int index) {
    return getValue(getKeyName("Item%d_Visibled", index), false);
}
void PrivateUserDefault::setNormalItemVisibled(int index, bool visible) {
    setValue(getKeyName("Item%d_Visibled", index), visible);
}

int PrivateUserDefault::getPremiumItemCount(int index) {
    return getValue(getKeyName("Premium_Item%d_Count", index), 0);
}
void PrivateUserDefault::setPremiumItemCount(int index, int count) {
    setValue(getKeyName("Premium_Item%d_Count", index), count);
}

bool PrivateUserDefault::getPremiumItemVisibled(int index) {
    return getValue(getKeyName("Premium_Item%d_Visibled", index), false);
}
void PrivateUserDefault::setPremiumItemVisibled(int index, bool visible) {
    setValue(getKeyName("Premium_Item%d_Visibled", index), visible);
}

int PrivateUserDefault::getNormalNextItemIndex() { return getValue(getKeyName("NextItemIndex"), 0); }
void PrivateUserDefault::setNormalNextItemIndex(int index) { setValue(getKeyName("NextItemIndex"), index); }

int PrivateUserDefault::getPremiumNextItemIndex() { return getValue(getKeyName("Premium_NextItemIndex"), 0); }
void PrivateUserDefault::setPremiumNextItemIndex(int index) {
    setValue(getKeyName("Premium_NextItemIndex"), index);
}

// Calling this setter and setClearedTime in turn flushes twice, and between the two the file holds
// the new room with the old clock. Callers that need the pair to agree must put both into one
// flush.
int PrivateUserDefault::getClearRoomNumber() { return getValue(getKeyName("CLEAR_ROOM_NUMBER"), 0); }
void PrivateUserDefault::setClearRoomNumber(int room) { setValue(getKeyName("CLEAR_ROOM_NUMBER"), room); }

float PrivateUserDefault::getClearedTime() { return getValue(getKeyName("CLEAR_TIME"), 0.0f); }
void PrivateUserDefault::setClearedTime(float seconds) { setValue(getKeyName("CLEAR_TIME"), seconds); }

} // namespace game

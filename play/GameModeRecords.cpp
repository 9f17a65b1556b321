// The per-mode records of the game scene: each turns a mode and a record into the right saved value.

#include "engine/base/Numbers.h"
#include "engine/base/String.h"
#include "play/HelloWorld.h"
#include "save/PrivateUserDefault.h"

// Null, not an empty string, marks a mode without a suffix, so callers must test the pointer
// before reading from it.
engine::String* HelloWorld::getResourceSuffix(_GameMode mode) {
    return mode == GameModePremium ? engine::String::create("_sp") : nullptr;
}

// With the base "tile" the premium mode gives "tile_sp.png" and other modes "tile.png". A null
// base gives null.
engine::String* HelloWorld::getResourceName(_GameMode mode, const char* base) {
    engine::String* suffix = getResourceSuffix(mode);
    if (!base) {
        return nullptr;
    }
    if (suffix) {
        return engine::String::createWithFormat("%s%s.png", base, suffix->getCString());
    }
    return engine::String::createWithFormat("%s.png", base);
}

engine::String* HelloWorld::getResourceName(const char* base) {
    return getResourceName(getGameMode(), base);
}

// Premium records are kept in whole seconds, so they read back without a fraction. A mode outside
// the two cases falls past the switch and reads as 0.
float HelloWorld::getBestPoint(_GameMode mode, int index) {
    switch (mode) {
    case GameModeNormal:
        return PrivateUserDefault::getNormalBestScore(index);
    case GameModePremium:
        return static_cast<float>(PrivateUserDefault::getPremiumBestScore(index));
    }
    return 0;
}

// No comparison with the stored record is made here, so the caller decides whether a time deserves
// saving. For 83.97 the normal mode passes on 83.97, the premium mode 83.
void HelloWorld::setBestPoint(_GameMode mode, int index, float seconds) {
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

// The index is handed on unchecked; only the mode decides which store is read.
int HelloWorld::getItemCount(_GameMode mode, int index) {
    switch (mode) {
    case GameModeNormal:
        return PrivateUserDefault::getNormalItemCount(index);
    case GameModePremium:
        return PrivateUserDefault::getPremiumItemCount(index);
    }
    return 0;
}

// A mode outside the two cases writes nothing and reports nothing.
void HelloWorld::setItemCount(_GameMode mode, int index, int count) {
    switch (mode) {
    case GameModeNormal:
        PrivateUserDefault::setNormalItemCount(index, count);
        break;
    case GameModePremium:
        PrivateUserDefault::setPremiumItemCount(index, count);
        break;
    }
}

bool HelloWorld::getItemVisibled(_GameMode mode, int index) {
    switch (mode) {
    case GameModeNormal:
        return PrivateUserDefault::getNormalItemVisibled(index);
    case GameModePremium:
        return PrivateUserDefault::getPremiumItemVisibled(index);
    }
    return false;
}

void HelloWorld::setItemVisibled(_GameMode mode, int index, bool visible) {
    switch (mode) {
    case GameModeNormal:
        PrivateUserDefault::setNormalItemVisibled(index, visible);
        break;
    case GameModePremium:
        PrivateUserDefault::setPremiumItemVisibled(index, visible);
        break;
    }
}

// An unhandled mode also gives 0, which a caller cannot tell from a stored index of 0.
int HelloWorld::getNextItemIndex(_GameMode mode) {
    switch (mode) {
    case GameModeNormal:
        return PrivateUserDefault::getNormalNextItemIndex();
    case GameModePremium:
        return PrivateUserDefault::getPremiumNextItemIndex();
    }
    return 0;
}

// Each mode keeps its own next index, so setting one leaves the other as it was.
void HelloWorld::setNextItemIndex(_GameMode mode, int index) {
    switch (mode) {
    case GameModeNormal:
        PrivateUserDefault::setNormalNextItemIndex(index);
        break;
    case GameModePremium:
        PrivateUserDefault::setPremiumNextItemIndex(index);
        break;
    }
}

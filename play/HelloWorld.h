#pragma once

#include "engine/base/String.h"
#include "engine/scene/Layer.h"
#include "save/GameMode.h"

/// The layer of the game scene. It also holds the per-mode records: small static functions that turn
/// a mode and a record into the right saved value.
class HelloWorld : public engine::Layer {
public:
    /// "_sp" for the premium mode, null for any other (autoreleased).
    static engine::String* getResourceSuffix(_GameMode mode);
    /// base + suffix + ".png", or null for a null base (autoreleased).
    static engine::String* getResourceName(_GameMode mode, const char* base);
    /// The same with this scene's own mode.
    engine::String* getResourceName(const char* base);

    static float getBestPoint(_GameMode mode, int index);
    static void setBestPoint(_GameMode mode, int index, float seconds);
    static int getItemCount(_GameMode mode, int index);
    static void setItemCount(_GameMode mode, int index, int count);
    static bool getItemVisibled(_GameMode mode, int index);
    static void setItemVisibled(_GameMode mode, int index, bool visible);
    static int getNextItemIndex(_GameMode mode);
    static void setNextItemIndex(_GameMode mode, int index);

    virtual _GameMode getGameMode() { return gameMode; }

protected:
    _GameMode gameMode = GameModeNormal;
};

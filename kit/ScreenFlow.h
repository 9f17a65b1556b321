// ScreenFlow: the one way from a screen to the next.
#pragma once

#include "save/GameMode.h"

namespace game {

/// Where the game goes from one screen to the next: the title, a run (new or continued) or the
/// result of a run. The screens ask it and never make one another's scenes; the start-up implements
/// it, and each change of screen, with its transition, happens there.
class ScreenFlow {
public:
    /// The flow of the running application, or null when the application is not the game's (a
    /// tool or a test that runs a screen on its own): then the screens stay where they are.
    static ScreenFlow* current();

    /// The title, through a 0.8-second fade through black.
    virtual void showTitle() = 0;
    /// A run of `mode`: a new one, or the saved run continued; through a 0.8-second fade.
    virtual void showRun(_GameMode mode, bool continueRun) = 0;
    /// The result screen of a run that took `seconds` and was cleared or lost, moving in from the
    /// top for 0.3 seconds.
    virtual void showResult(_GameMode mode, float seconds, bool cleared) = 0;
    /// The result screen follows soon: its art may load meanwhile.
    virtual void prepareResult() = 0;

protected:
    ~ScreenFlow() = default;
};

} // namespace game

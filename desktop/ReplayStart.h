#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/desktop/InputScript.h"

namespace pim {

/// The words of a replay's "start" line for a run that starts on the title (room 0) or directly in
/// a room: "title" or "room N".
std::string startWords(int room);

/// The room a replay's "start" words name (1 or more), 0 for "title", nothing for any other words.
std::optional<int> startRoom(std::string_view words);

/// What is wrong with the "start" line of a script's header, as "line N: …"; empty when it has
/// none or names the title or a room.
std::string startLineError(const engine::ScriptHeader& header);

} // namespace pim

// The text a screen hands to the host's share screen.
#pragma once

#include <string>

namespace game {

/// The text handed to the host's share screen: the opening words and "[n秒]", where n is `seconds`
/// truncated toward zero, then the platform's line about the game, its store page and the game's
/// hashtag. Empty on a platform that shares nothing (neither Android nor iPhone nor iPad).
std::string buildShareText(const char* opening, float seconds);

} // namespace game

// The two fonts of the game.
#pragma once

#include <array>

namespace game {

/// The font files every screen may use: entry 0 the TrueType font, entry 1 the bitmap font.
inline constexpr std::array<const char*, 2> kFontNames = {"ttf_fonts/Marbel_Man.ttf", "font/time_font_white.fnt"};

} // namespace game

#pragma once

#include <string>

namespace engine {

/// Formats a name pattern with one integer, as printf would for its one "%d" (or "%i", with an optional
/// width and zero flag, such as "%02d"); "%%" stands for "%". Any other '%' sequence is kept as text,
/// so a pattern can never make the formatting read arguments that are not there.
std::string formatIndexedName(const std::string& pattern, int index);

} // namespace engine

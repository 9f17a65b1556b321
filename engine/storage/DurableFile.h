#pragma once

#include <string>
#include <string_view>

namespace engine {

/// Replaces the file at `path` with `contents` so that a crash or power loss at any moment leaves
/// either the old file or the new one: the whole text goes to "<path>.tmp", is synced, renamed over
/// `path`, and the directory is synced. On failure the old file is left as it was, the temporary
/// file is removed, `error` says which step failed and why, and the result is false.
bool writeFileDurably(const std::string& path, std::string_view contents, std::string* error = nullptr);

} // namespace engine

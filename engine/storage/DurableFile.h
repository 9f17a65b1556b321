#pragma once

#include <string>
#include <string_view>

namespace engine {

/// Replaces the file at `path` with `contents` so that a crash or power loss at any moment leaves
/// either the old file or the new one: the whole text goes to a temporary file of this writer's own
/// ("<path>.tmp-<pid>-XXXXXX", so writers in several processes never share one), is synced, renamed
/// over `path`, and the directory is synced. On failure the old file is left as it was, the temporary
/// file is removed, `error` says which step failed and why, and the result is false.
bool writeFileDurably(const std::string& path, std::string_view contents, std::string* error = nullptr);

/// Removes the temporary files that writers of `path` killed mid-write left behind (those of
/// processes that no longer run). Returns how many were removed.
int removeStaleTemporaryFiles(const std::string& path);

} // namespace engine

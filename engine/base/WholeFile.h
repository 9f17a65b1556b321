#pragma once

#include <string>

namespace engine {

/// Reads the whole regular file at `path` into `bytes` (a std::string or a std::vector of bytes),
/// straight into its storage, sized once from the file's size. A directory, FIFO or device is
/// refused without waiting on it. False with `error` (the reason) when the file cannot be read.
template <class Bytes> bool readWholeFile(const std::string& path, Bytes& bytes, std::string& error);

} // namespace engine

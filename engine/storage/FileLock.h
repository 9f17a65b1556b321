#pragma once

#include <string>

namespace engine {

/// An exclusive lock on a file (flock), held from acquire() until release() or destruction. It is
/// the open file that holds the lock, so a second FileLock on the same path is refused whether it is
/// in another process or in this one. The holder writes its process id into the file, so a refused
/// process can say who holds it. The file itself is never removed: removing it would let two
/// processes lock two different files of the same name.
class FileLock {
public:
    enum class Result { Acquired, HeldElsewhere, Failed };

    FileLock() = default;
    ~FileLock() { release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    /// Takes the lock on `path` (creating the file), without waiting; releases any lock held before.
    Result acquire(const std::string& path);
    void release();
    bool held() const { return fd_ >= 0; }
    /// After HeldElsewhere: the id of the process that holds the lock, 0 when it cannot be told.
    long holder() const { return holder_; }
    /// After Failed: which step failed and why.
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    long holder_ = 0;
    std::string error_;
};

} // namespace engine

#include "engine/base/WholeFile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace engine {

namespace {

/// An open descriptor of the regular file at `path` and its size, or -1 with `error` set.
int openRegularFile(const std::string& path, std::size_t& size, std::string& error) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        error = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? "it is a directory" : "it is not a regular file";
    } else {
        size = static_cast<std::size_t>(info.st_size);
        return fd;
    }
    ::close(fd);
    return -1;
}

/// Up to `size` bytes into `into`: the count, 0 at the end of the file, -1 with `error` set.
ssize_t readSome(int fd, void* into, std::size_t size, std::string& error) {
    for (;;) {
        ssize_t got = ::read(fd, into, size);
        if (got >= 0) {
            return got;
        }
        if (errno != EINTR) {
            error = std::strerror(errno);
            return -1;
        }
    }
}

} // namespace

template <class Bytes> bool readWholeFile(const std::string& path, Bytes& bytes, std::string& error) {
    std::size_t size = 0;
    int fd = openRegularFile(path, size, error);
    if (fd < 0) {
        return false;
    }
    bytes.resize(size);
    std::size_t used = 0;
    ssize_t got = 0;
    do {
        if (used < bytes.size()) {
            got = readSome(fd, bytes.data() + used, bytes.size() - used, error);
        } else {
            // The file grew after it was measured: the rest comes in pieces.
            char more[4096];
            got = readSome(fd, more, sizeof more, error);
            if (got > 0) {
                bytes.insert(bytes.end(), more, more + got);
            }
        }
        used += got > 0 ? static_cast<std::size_t>(got) : 0;
    } while (got > 0);
    ::close(fd);
    bytes.resize(used);
    return got == 0;
}

template bool readWholeFile(const std::string&, std::string&, std::string&);
template bool readWholeFile(const std::string&, std::vector<std::uint8_t>&, std::string&);

} // namespace engine

/*
 * Replaces a file so that its path names either the old contents or the complete new ones. The
 * data goes to a temporary file beside the target, is synced and closed, and is then renamed over
 * it; syncing the directory afterwards makes the rename itself last. The temporary name carries
 * the writer's process id, which the clean-up uses to tell abandoned files from those of a live
 * process.
 */
#include "engine/storage/DurableFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace engine {

namespace {

bool fail(std::string* error, const std::string& step, const std::string& path, int code) {
    if (error) {
        *error = "cannot " + step + " " + path + ": " + std::strerror(code);
    }
    return false;
}

bool writeAll(int fd, std::string_view contents) {
    const char* next = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        ssize_t written = ::write(fd, next, left);
        // A write may take fewer bytes than asked, so the loop continues from where it stopped;
        // one interrupted by a signal is simply tried again.
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

std::string directoryOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    // "save/a.dat" gives "save" and "/a.dat" gives "/", where cutting at the slash would leave an
    // empty name.
    return slash == 0 ? "/" : path.substr(0, slash);
}

/// Makes a rename in `directory` durable. File systems that cannot sync a directory say EINVAL;
/// there the rename is as durable as it gets.
bool syncDirectory(const std::string& directory, std::string* error) {
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return fail(error, "open the directory", directory, errno);
    }
    int result = ::fsync(fd);
    // Saved at once, because close may overwrite errno.
    int code = errno;
    ::close(fd);
    if (result != 0 && code != EINVAL) {
        return fail(error, "sync the directory", directory, code);
    }
    return true;
}

std::string temporaryPrefix(const std::string& path) {
    return path + ".tmp-";
}

} // namespace

bool writeFileDurably(const std::string& path, std::string_view contents, std::string* error) {
    // The temporary file shares the target's directory because rename cannot cross file systems.
    // mkostemp replaces the X's in this string, so it then holds the real name.
    std::string temporary = temporaryPrefix(path) + std::to_string(::getpid()) + "-XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return fail(error, "create", temporary, errno);
    }
    const char* step = nullptr;
    if (!writeAll(fd, contents)) {
        step = "write";
    } else if (::fsync(fd) != 0) {
        step = "sync";
    }
    int code = errno;
    // The file is closed after a failed step too, but an earlier error is the one reported. Close
    // can itself report a write error, so it is checked before the rename.
    if (::close(fd) != 0 && !step) {
        step = "close";
        code = errno;
    }
    if (!step && ::rename(temporary.c_str(), path.c_str()) != 0) {
        step = "rename";
        code = errno;
    }
    if (step) {
        ::unlink(temporary.c_str());
        return fail(error, step, temporary, code);
    }
    // The new contents are already in place here, so a false result from this step does not mean
    // that the old file is still there.
    return syncDirectory(directoryOf(path), error);
}

int removeStaleTemporaryFiles(const std::string& path) {
    std::string directory = directoryOf(path);
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is taken as the
    // file name.
    std::string prefix = temporaryPrefix(path.substr(path.rfind('/') + 1));
    DIR* listing = ::opendir(directory.c_str());
    if (!listing) {
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        char* end = nullptr;
        // For "a.dat.tmp-123-Ab12Cd" this reads 123 and stops at the dash. Signal 0 below delivers
        // nothing and just tests whether the process exists; EPERM means that it does but belongs
        // to someone else. A name without a positive id counts as abandoned.
        long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
        // A writer that still runs may be about to rename its file into place.
        bool running = pid > 0 && *end == '-' && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
        if (!running && ::unlink((directory + "/" + name).c_str()) == 0) {
            ++removed;
        }
    }
    ::closedir(listing);
    return removed;
}

} // namespace engine

// Opens the key-value store on a file of arbitrary bytes. Besides crashes and sanitizer reports it
// checks that every value reads the same after a flush and a reopen, and that what the store wrote
// is never taken for a damaged file or an entry that cannot be read.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/storage/PlistReader.h"
#include "engine/storage/UserDefault.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct Reading {
    bool asBool;
    int asInt;
    float asFloat;
    std::string asText;

    bool operator==(const Reading& other) const {
        bool sameFloat = std::memcmp(&asFloat, &other.asFloat, sizeof asFloat) == 0 ||
                         (std::isnan(asFloat) && std::isnan(other.asFloat));
        return asBool == other.asBool && asInt == other.asInt && sameFloat && asText == other.asText;
    }
};

Reading readKey(UserDefault& store, const std::string& key) {
    return {store.getBoolForKey(key.c_str(), true), store.getIntegerForKey(key.c_str(), -7),
            store.getFloatForKey(key.c_str(), -7.5f), store.getStringForKey(key.c_str(), "default")};
}

const fs::path& directory() {
    // tmpfs when there is one: the store syncs every flush.
    static const fs::path path = [] {
        fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "user_default_fuzz_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror(pattern.c_str());
            std::abort();
        }
        return fs::path(pattern);
    }();
    return path;
}

bool damagedReported = false;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setLogThreshold(static_cast<LogPriority>(static_cast<int>(LogPriority::Error) + 1)); // quiet
    // Any error (a damaged file, a skipped entry) on reading back what the store wrote is a fault.
    setLogSink([](LogPriority priority, std::string_view, std::string_view) {
        if (priority == LogPriority::Error) {
            damagedReported = true;
        }
    });
    directory(); // made first, so that it still exists when the handler below runs
    std::atexit([] { fs::remove_all(directory()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& dir = directory();
    for (const auto& entry : fs::directory_iterator(dir)) {
        fs::remove_all(entry.path());
    }
    std::ofstream(dir / UserDefault::kFileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    // The keys worth reading: those of the file when it reads as a dictionary, and a few more.
    std::vector<std::string> keys = {"", "a", "Pim_Sound"};
    if (Dictionary* root = PlistReader::dictionaryWithData(data, size, "keys")) {
        for (const auto& [key, value] : *root) {
            keys.push_back(key);
        }
    }
    AutoreleasePool::instance().drain();

    std::vector<Reading> before;
    {
        UserDefault store;
        store.open(dir.string());
        for (const std::string& key : keys) {
            before.push_back(readKey(store, key));
        }
        if (!store.flush()) {
            std::abort();
        }
    }
    damagedReported = false;
    UserDefault store;
    store.open(dir.string());
    if (damagedReported) {
        std::abort(); // the store could not read back its own file
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (!(readKey(store, keys[i]) == before[i])) {
            std::abort(); // a value changed in the flush
        }
    }
    return 0;
}

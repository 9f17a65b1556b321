#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/storage/FileLock.h"

namespace pugi {
class xml_node;
}

namespace engine {

/// The persistent key-value store: one file, "UserDefault.plist" (an XML property list of typed
/// values) in the data directory.
///
/// Values are kept in memory; flush() makes them durable. A read with another type than the one
/// written converts: a boolean reads as 1 or 0 and as "true" or "false"; a number reads as a boolean
/// (non-zero is true), as the other kind of number (reals are truncated toward zero and clamped to
/// the 32-bit range) and as its decimal text; a text reads as a decimal number (0 when it is none)
/// and as a boolean by String::boolValue. A key that was never written reads as the default.
///
/// One store at a time owns a data directory: open() takes a lock ("UserDefault.plist.lock"), and a
/// store that finds it held by another (in another process or in this one) reads the values but
/// never writes the file.
///
/// Bad files: a file that is not a property list of one dictionary is reported in the log, renamed
/// aside to "UserDefault.plist.damaged-<n>" (never over an earlier one), and the store starts empty.
/// An entry that cannot be read (an unknown element, a number out of range) is reported and skipped,
/// every other entry is kept, and a copy of the whole file is kept as a "damaged-<n>" file. A key or
/// text holding bytes that are no UTF-8 is reported and kept with U+FFFD in place of each such byte
/// (the file saved is always well-formed XML; see PlistWriter), with the same copy kept. A file
/// that is there but cannot be read (no permission, not a regular file) is reported and left as it
/// is: the store starts empty and does not save, so the file is never replaced.
class UserDefault {
public:
    /// Whether the store writes its file.
    enum class Access {
        Writable,
        OwnedElsewhere, ///< another store holds the data directory's lock
        ReadOnly,       ///< the file cannot be read, or the lock cannot be taken
    };

    /// The store of the application.
    static UserDefault& instance();

    /// A store that opens FileUtils' writable directory on first use unless open() is called first.
    UserDefault() = default;
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;
    /// Does not flush: what was not flushed is lost, as in a crash.
    ~UserDefault() = default;

    /// Loads <directory>/UserDefault.plist (closing the file open before); creates the directory
    /// when it is missing. A missing file is an empty store.
    void open(const std::string& directory);
    /// Opens the store with no data directory (closing the file open before): it starts empty, keeps
    /// its values in memory and never writes a file; `why` is logged and becomes saveProblem().
    void openWithoutDirectory(const std::string& why);
    /// Flushes unflushed writes, forgets the values and gives up the lock; the next use opens again.
    /// Returns false when there were values that could not be saved.
    bool close();
    bool isOpen() const { return open_; }
    /// The data directory the store was opened on (empty before opening, and without one).
    std::string directory() const { return open_ ? directory_ : std::string(); }
    /// The path of the store's file (empty before opening, and without a directory).
    std::string filePath() const;

    bool getBoolForKey(const char* key, bool defaultValue);
    int getIntegerForKey(const char* key, int defaultValue);
    float getFloatForKey(const char* key, float defaultValue);
    std::string getStringForKey(const char* key, const std::string& defaultValue);

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    /// Every float, NaN and the infinities included, reads back exactly.
    void setFloatForKey(const char* key, float value);
    /// A text ends at its first NUL character, as a C text does; what XML cannot hold is saved as
    /// U+FFFD (see PlistWriter).
    void setStringForKey(const char* key, const std::string& value);

    /// Writes every value to the file durably (see writeFileDurably). On failure the old file stays,
    /// the values stay unsaved, so the next flush tries again, and the result is false. A run of
    /// failures is logged once, when it starts (and its end when a flush succeeds again); a store
    /// that does not write its file logs that once. While a SaveTogether lives it only notes the save.
    bool flush();

    /// Called with the data directory after every write of the file (a browser copies the directory
    /// to its persistent storage then); null for none.
    void setSavedHandler(std::function<void(const std::string& directory)> handler) {
        savedHandler_ = std::move(handler);
    }

    /// Saves asked for while one lives reach the file together: flush() only notes them, and the
    /// last SaveTogether to end makes one durable write of every value. A crash before that leaves
    /// the file as it was, so values that only mean something together (a cleared room and its
    /// clock) are never found one without the other.
    class SaveTogether {
    public:
        explicit SaveTogether(UserDefault& store = UserDefault::instance());
        ~SaveTogether();
        SaveTogether(const SaveTogether&) = delete;
        SaveTogether& operator=(const SaveTogether&) = delete;

    private:
        UserDefault& store_;
    };

    Access access() const { return access_; }
    /// After OwnedElsewhere: the id of the process that owns the data directory (0 when unknown).
    long ownerProcess() const { return owner_; }
    /// Why values are not being saved (the store does not write, or the last flush failed); empty
    /// when the last flush succeeded or none was needed.
    const std::string& saveProblem() const { return saveProblem_; }
    /// Whether values were set since the last successful flush.
    bool hasUnsavedValues() const { return dirty_; }

    static constexpr const char* kFileName = "UserDefault.plist";

private:
    enum class Kind { Boolean, Integer, Real, Text };
    struct Value {
        Kind kind;
        std::string text;
    };

    void openIfNeeded();
    const Value* find(const char* key);
    void store(const char* key, Kind kind, std::string text);
    /// One value element in the text form the store keeps; false with `why` otherwise.
    static bool readValue(const pugi::xml_node& node, Value& value, std::string& why);
    void takeLock();
    void load();
    /// What loading a file found wrong with some of its entries, one message each.
    struct LoadProblems {
        std::vector<std::string> skipped;  ///< entries that could not be read
        std::vector<std::string> repaired; ///< entries whose text XML cannot hold, kept with U+FFFD
    };
    bool parse(const std::string& bytes, std::string& problem, LoadProblems& found);
    std::string asideName() const;
    void setAside(const std::string& problem);
    void keepCopy(const std::string& bytes, const LoadProblems& found);
    std::string encode() const;
    bool writeFile();

    std::string directory_;
    std::map<std::string, Value> values_;
    FileLock lock_;
    Access access_ = Access::Writable;
    long owner_ = 0;
    std::string saveProblem_;
    bool failing_ = false; ///< the last flush failed (its run of failures is logged)
    bool open_ = false;
    bool dirty_ = false;
    std::function<void(const std::string&)> savedHandler_;
    int heldSaves_ = 0;         ///< SaveTogether scopes alive
    bool saveAskedWhileHeld_ = false;
};

} // namespace engine

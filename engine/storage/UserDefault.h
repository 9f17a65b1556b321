#pragma once

#include <map>
#include <string>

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
/// A damaged or unreadable file is reported in the log, renamed aside to
/// "UserDefault.plist.damaged-<n>" (never over an earlier one), and the store starts empty.
class UserDefault {
public:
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
    /// Flushes unflushed writes and forgets the values; the next use opens again.
    void close();
    bool isOpen() const { return open_; }
    /// The path of the store's file (after opening; empty before).
    std::string filePath() const;

    bool getBoolForKey(const char* key, bool defaultValue);
    int getIntegerForKey(const char* key, int defaultValue);
    float getFloatForKey(const char* key, float defaultValue);
    std::string getStringForKey(const char* key, const std::string& defaultValue);

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    /// Every float, NaN and the infinities included, reads back exactly.
    void setFloatForKey(const char* key, float value);
    /// A text ends at its first NUL character, as a C text does.
    void setStringForKey(const char* key, const std::string& value);

    /// Writes every value to the file durably (see writeFileDurably); on failure logs why, keeps
    /// the old file and returns false.
    bool flush();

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
    void load();
    bool parse(const std::string& bytes, std::string& problem);
    void setAside(const std::string& problem);

    std::string directory_;
    std::map<std::string, Value> values_;
    bool open_ = false;
    bool dirty_ = false;
};

} // namespace engine

/*
 * Keeps settings in memory as pairs of kind and text, and saves them as a property list in one
 * directory. The first read, write or save opens the store if nobody has: it takes a lock file,
 * then loads the values. The outcome of these two steps sets the access mode, and only a writable
 * store ever touches its file. Setters change memory alone and mark the store dirty; a flush or
 * close writes the whole file anew. A damaged file is kept aside under another name, so that a
 * later save cannot destroy what could not be read.
 */
#include "engine/storage/UserDefault.h"

#include "engine/base/Numbers.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/base/WholeFile.h"
#include "engine/storage/DurableFile.h"
#include "engine/storage/PlistDocument.h"
#include "engine/storage/PlistWriter.h"

namespace engine {

namespace {

constexpr const char* kTag = "STORAGE";

bool named(const pugi::xml_node& node, const char* name) {
    return std::strcmp(node.name(), name) == 0;
}

// Begins with the node itself, so to move on from an element callers pass its next sibling. Gives
// a null node when no element is left.
pugi::xml_node nextElement(pugi::xml_node node) {
    while (node && node.type() != pugi::node_element) {
        node = node.next_sibling();
    }
    return node;
}

// Joins text and CDATA pieces, and passes over elements without a word; callers that must refuse
// them look with nextElement.
std::string textOf(const pugi::xml_node& node) {
    std::string text;
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            text += child.value();
        }
    }
    return text;
}

std::string trimmed(const std::string& text) {
    auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) {
        return {};
    }
    // For " 42\n" the first kept index is 1 and the last 2, so the length is 2 - 1 + 1 = 2.
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

/// Whether `text` is a whole integer or real, as the store writes them.
bool isWholeNumber(const std::string& text, bool integer) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // A successful conversion leaves errno as it was, so an old ERANGE would make a good number
    // look out of range.
    errno = 0;
    if (integer) {
        std::strtoll(begin, &end, 10);
    } else {
        std::strtod(begin, &end);
    }
    // Nothing was converted, as with an empty text, or the number does not fit.
    if (end == begin || errno == ERANGE) {
        return false;
    }
    // The conversion stops at the first character it cannot use, so "12x" ends at the x and is
    // refused.
    return *end == '\0';
}

/// A float as text that reads back as the same float.
std::string realText(float value) {
    // Has to stay the same format as PlistWriter::real(float), or a value would read differently
    // after a save and reload.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// Uses lstat, so a symbolic link counts as existing even when its target does not. asideName thus
// treats such a name as taken.
bool exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace

UserDefault& UserDefault::instance() {
    // Never destroyed, so that no singleton outlives another at exit.
    static auto* store = new UserDefault();
    return *store;
}

// Empty while the store is closed or has no directory. open() therefore has to set open_ before it
// takes the lock and loads, since both build their paths from this one.
std::string UserDefault::filePath() const {
    return open_ && !directory_.empty() ? directory_ + "/" + kFileName : std::string();
}

// The order matters: the old store is closed first, then the state is reset, the lock taken and
// the file loaded. With the lock taken before reading, no other store that respects it can save
// between this load and a later save.
void UserDefault::open(const std::string& directory) {
    if (open_) {
        // Saves pending changes to the old directory and gives up its lock, while directory_ still
        // names it.
        close();
    }
    // An empty directory_ means a store without a directory, so the current directory is spelled
    // out.
    directory_ = directory.empty() ? "." : directory;
    std::error_code error;
    // A failure is only logged here. If the directory is then really absent, the lock file cannot
    // be opened and takeLock makes the store read-only.
    std::filesystem::create_directories(directory_, error);
    if (error) {
        log(LogPriority::Error, kTag, "cannot create the data directory %s: %s", directory_.c_str(),
            error.message().c_str());
    }
    open_ = true;
    dirty_ = false;
    failing_ = false;
    saveProblem_.clear();
    values_.clear();
    takeLock();
    load();
    // Asked after load(), which may have taken the right to write away again.
    if (access_ == Access::Writable) {
        removeStaleTemporaryFiles(filePath());
    }
}

// Opens a store that lives in memory only: values can be set and read back, but writeFile refuses
// to save. Setting open_ also keeps openIfNeeded from opening the default directory later.
void UserDefault::openWithoutDirectory(const std::string& why) {
    if (open_) {
        close();
    }
    directory_.clear();
    open_ = true;
    dirty_ = false;
    failing_ = false;
    values_.clear();
    owner_ = 0;
    access_ = Access::ReadOnly;
    saveProblem_ = why + "; values set here are not saved";
    log(LogPriority::Warn, kTag, "%s", saveProblem_.c_str());
}

void UserDefault::takeLock() {
    // The lock needs a file of its own: each save renames a new file over the store, and a lock on
    // the old one would not cover its successor.
    std::string path = filePath() + ".lock";
    owner_ = 0;
    switch (lock_.acquire(path)) {
    case FileLock::Result::Acquired:
        access_ = Access::Writable;
        return;
    // The store still loads and serves the values, but does not save. The owner stays 0 when the
    // lock file holds no readable id, and the message then says just "another process".
    case FileLock::Result::HeldElsewhere:
        access_ = Access::OwnedElsewhere;
        owner_ = lock_.holder();
        saveProblem_ = "the data directory " + directory_ + " is in use by " +
                       (owner_ == ::getpid() ? std::string("another store of this process")
                        : owner_ > 0         ? "process " + std::to_string(owner_)
                                             : std::string("another process")) +
                       "; values set here are not saved";
        break;
    case FileLock::Result::Failed:
        access_ = Access::ReadOnly;
        saveProblem_ = lock_.error() + "; values set here are not saved";
        break;
    }
    log(LogPriority::Warn, kTag, "%s", saveProblem_.c_str());
}

// Called first by find, store and writeFile, so a store used again after close() opens the default
// writable directory, not the one it had before.
void UserDefault::openIfNeeded() {
    if (!open_) {
        open(FileUtils::instance().getWritableDirectory());
    }
}

// Returns whether nothing was lost. Changes that could not be saved, as in a read-only store, give
// false, and the values are dropped all the same.
bool UserDefault::close() {
    if (open_ && dirty_) {
        // Goes past flush(), because a live SaveTogether would only postpone the save until after
        // the values are gone.
        writeFile();
    }
    // Otherwise a SaveTogether that ends after the close would call writeFile, which would open
    // the store again.
    saveAskedWhileHeld_ = false;
    // Read before the reset below; writeFile clears dirty_ only when it succeeds.
    bool saved = !dirty_;
    values_.clear();
    // Released after the write, so that the next owner finds the finished file.
    lock_.release();
    open_ = false;
    dirty_ = false;
    return saved;
}

void UserDefault::load() {
    std::string path = filePath();
    // No file yet is the normal first start: the store is simply empty.
    if (!exists(path)) {
        return;
    }
    std::string text;
    std::string problem;
    if (!readWholeFile(path, text, problem)) {
        // An intact file that this process may not read must survive: it is neither moved nor
        // replaced, so the store does not save at all.
        bool wasWritable = access_ == Access::Writable;
        access_ = Access::ReadOnly;
        saveProblem_ =
            path + ": cannot read the file: " + problem +
            "; it is left as it is, the store starts from defaults and values set here are not saved";
        // A store that will not save has no use for the lock, so another process may have it. In
        // the other modes no lock is held.
        if (wasWritable) {
            lock_.release();
        }
        log(LogPriority::Error, kTag, "%s", saveProblem_.c_str());
        return;
    }
    LoadProblems found;
    if (!parse(text, problem, found)) {
        values_.clear();
        // The text as a whole is unusable, so the file itself is moved away.
        setAside(problem);
        return;
    }
    if (!found.skipped.empty() || !found.repaired.empty()) {
        // The next save writes only what was understood, so the original text is copied before
        // that can happen.
        keepCopy(text, found);
    }
}

// Turns one element into a kind and its text. On false the entry is untouched and `why` tells the
// reason, to which parse adds the key and line.
bool UserDefault::readValue(const pugi::xml_node& value, Value& entry, std::string& why) {
    if (nextElement(value.first_child())) {
        why = std::string("<") + value.name() + "> holds an element";
        return false;
    }
    if (named(value, "true") || named(value, "false")) {
        if (!plist::isBlank(textOf(value).c_str())) {
            why = std::string("<") + value.name() + "/> holds text";
            return false;
        }
        // These two words are the stored form of a boolean: the getters and encode() compare with
        // "true", and getStringForKey returns them as they are.
        entry = {Kind::Boolean, named(value, "true") ? "true" : "false"};
        return true;
    }
    if (named(value, "integer") || named(value, "real")) {
        bool integer = named(value, "integer");
        std::string text = trimmed(textOf(value));
        // Once this has passed, the integer conversion below cannot overflow. The rewriting then
        // gives "7" for "007" and "0.5" for "0.50"; a real is narrowed to a float, so "0.1"
        // becomes "0.100000001".
        if (!isWholeNumber(text, integer)) {
            why = std::string("<").append(value.name()).append("> holds \"").append(text) + "\"";
            return false;
        }
        // Kept in the form the store writes, so a value reads the same before and after a flush.
        entry = integer ? Value{Kind::Integer, std::to_string(std::strtoll(text.c_str(), nullptr, 10))}
                        : Value{Kind::Real, realText(std::strtof(text.c_str(), nullptr))};
        return true;
    }
    if (named(value, "string")) {
        entry = {Kind::Text, textOf(value)};
        return true;
    }
    why = std::string("<") + value.name() + "> is not a value the store keeps";
    return false;
}

// Returns false only when the whole document is unusable. A fault in a single entry is noted in
// `found`, and reading goes on with the next one.
bool UserDefault::parse(const std::string& bytes, std::string& problem, LoadProblems& found) {
    std::vector<std::string>& skipped = found.skipped;
    std::string path = filePath();
    plist::Source source{bytes.data(), bytes.size(), path};
    pugi::xml_document document;
    pugi::xml_node root = plist::parseDocument(source, document, problem);
    if (!root) {
        return false;
    }
    // parseDocument accepts an array too, but the store needs keys.
    if (!named(root, "dict")) {
        problem = source.describe(root, std::string("the root is <") + root.name() + ">, not <dict>");
        return false;
    }
    // A pass of its own, because the walk below steps from element to element and would not see
    // stray text.
    for (pugi::xml_node child : root.children()) {
        if ((child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) &&
            !plist::isBlank(child.value())) {
            skipped.push_back(source.describe(child, "text directly inside <dict> is ignored"));
        }
    }
    pugi::xml_node key = nextElement(root.first_child());
    // Each branch has to move `key` forward before the next turn, or the loop would not end.
    while (key) {
        if (!named(key, "key")) {
            skipped.push_back(source.describe(key, std::string("<") + key.name() +
                                                       "> where a <key> was expected is skipped"));
            // Moves on by one element until a key turns up. With key a, string 1, string 2, key b,
            // the second string is skipped and b is still read with its value.
            key = nextElement(key.next_sibling());
            continue;
        }
        std::string name = textOf(key);
        pugi::xml_node value = nextElement(key.next_sibling());
        if (nextElement(key.first_child())) {
            skipped.push_back(
                source.describe(key, "a <key> that holds an element is skipped with its value"));
            // The value goes with its broken key, unless the next element is a key itself and so
            // begins an entry of its own.
            key = value && !named(value, "key") ? nextElement(value.next_sibling()) : value;
            continue;
        }
        if (!value || named(value, "key")) {
            skipped.push_back(source.describe(key, "key \"" + name + "\" has no value and is skipped"));
            // With key a, key b, integer 1, only a is dropped: b becomes the current key and gets
            // the 1.
            key = value;
            continue;
        }
        Value entry;
        std::string why;
        if (readValue(value, entry, why)) {
            // What XML cannot hold (bytes of a damaged file that are no UTF-8) would make every file
            // saved from here on unreadable to other readers: it is kept as U+FFFD.
            std::string safeName = xmlSafeText(name);
            bool repaired = safeName != name;
            if (entry.kind == Kind::Text) {
                // Only text needs this; the other kinds were rewritten by readValue in plain
                // characters.
                std::string safeText = xmlSafeText(entry.text);
                repaired = repaired || safeText != entry.text;
                entry.text = std::move(safeText);
            }
            if (repaired) {
                found.repaired.push_back(source.describe(
                    key, "key \"" + safeName + "\": text that is not UTF-8 (or not a character XML can hold) is "
                                                "kept with U+FFFD in place of each bad byte"));
            }
            // A repeated key keeps its last value. Two names that differ only in bad bytes can
            // become the same key here, and then the later one wins as well.
            values_[safeName] = std::move(entry);
        } else {
            skipped.push_back(
                source.describe(value, "key \"" + name + "\": " + why + "; the entry is skipped"));
        }
        // Steps past the value whether or not the entry was kept.
        key = nextElement(value.next_sibling());
    }
    return true;
}

// Finds the first free number, .damaged-1, then .damaged-2 and so on, so copies kept earlier are
// not overwritten.
std::string UserDefault::asideName() const {
    std::string path = filePath();
    std::string aside;
    for (int n = 1; aside.empty() || exists(aside); ++n) {
        aside = path + ".damaged-" + std::to_string(n);
    }
    return aside;
}

void UserDefault::setAside(const std::string& problem) {
    if (access_ != Access::Writable) {
        // The owner of the directory deals with its file.
        log(LogPriority::Error, kTag, "%s; the store file is damaged, starting from defaults",
            problem.c_str());
        return;
    }
    std::string path = filePath();
    std::string aside = asideName();
    // A rename keeps the damaged bytes exactly and frees the path for the next save.
    if (::rename(path.c_str(), aside.c_str()) == 0) {
        log(LogPriority::Error, kTag,
            "%s; the store file is damaged, starting from defaults; kept aside as %s", problem.c_str(),
            aside.c_str());
    } else {
        log(LogPriority::Error, kTag,
            "%s; the store file is damaged, starting from defaults; cannot keep it aside as %s: %s",
            problem.c_str(), aside.c_str(), std::strerror(errno));
    }
}

// Logs each fault and then a summary, and writes the bytes as they were read to a new file. Unlike
// in setAside, the store file stays in place, since most of it may be good.
void UserDefault::keepCopy(const std::string& bytes, const LoadProblems& found) {
    for (const auto* list : {&found.skipped, &found.repaired}) {
        for (const std::string& entry : *list) {
            log(LogPriority::Error, kTag, "%s", entry.c_str());
        }
    }
    auto entries = [](std::size_t n) { return std::to_string(n) + (n == 1 ? " entry" : " entries"); };
    // Two skipped entries and one repaired give "2 entries could not be read; 1 entry held text
    // that is not UTF-8".
    std::string what;
    if (!found.skipped.empty()) {
        what = entries(found.skipped.size()) + " could not be read";
    }
    if (!found.repaired.empty()) {
        what += (what.empty() ? "" : "; ") + entries(found.repaired.size()) + " held text that is not UTF-8";
    }
    // Without the right to write, the faults are only logged; the file is left to its owner.
    if (access_ != Access::Writable) {
        log(LogPriority::Error, kTag, "%s: %s; every other value is kept", filePath().c_str(), what.c_str());
        return;
    }
    std::string aside = asideName();
    std::string error;
    if (writeFileDurably(aside, bytes, &error)) {
        log(LogPriority::Error, kTag, "%s: %s; every other value is kept, and the file as it was is kept as %s",
            filePath().c_str(), what.c_str(), aside.c_str());
    } else {
        log(LogPriority::Error, kTag, "%s: %s; every other value is kept; cannot keep a copy of the file: %s",
            filePath().c_str(), what.c_str(), error.c_str());
    }
}

// The pointer leads into values_, so it has to be used before the store is changed or closed; the
// getters read it at once.
const UserDefault::Value* UserDefault::find(const char* key) {
    openIfNeeded();
    auto found = values_.find(key);
    return found == values_.end() ? nullptr : &found->second;
}

void UserDefault::store(const char* key, Kind kind, std::string text) {
    // Has to come before the change: opening clears values_ and dirty_, and would wipe out the new
    // value.
    openIfNeeded();
    values_[key] = Value{kind, std::move(text)};
    // Set even when the value is the same as before or the store cannot save. In the latter case
    // close() therefore returns false.
    dirty_ = true;
}

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
    ENGINE_CHECK_RETURN(key, defaultValue, kTag, "getBoolForKey: null key");
    const Value* value = find(key);
    if (!value) {
        return defaultValue;
    }
    switch (value->kind) {
    case Kind::Boolean:
        return value->text == "true";
    case Kind::Integer:
    case Kind::Real: {
        // Both number kinds can be read as a double, since only zero or not matters. NaN compares
        // unequal to zero and needs its own test to count as false.
        double number = std::strtod(value->text.c_str(), nullptr);
        return number != 0 && !std::isnan(number);
    }
    case Kind::Text:
        // Text is converted by the engine's String, so it reads like a leaf of a property list.
        return String(value->text).boolValue();
    }
    return defaultValue;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
    ENGINE_CHECK_RETURN(key, defaultValue, kTag, "getIntegerForKey: null key");
    const Value* value = find(key);
    if (!value) {
        return defaultValue;
    }
    switch (value->kind) {
    case Kind::Boolean:
        return value->text == "true" ? 1 : 0;
    case Kind::Integer: {
        // The file may hold an integer wider than int, so it is read as a long long first and
        // narrowed afterwards.
        long long number = std::strtoll(value->text.c_str(), nullptr, 10);
        return truncateToInt32(static_cast<double>(number));
    }
    case Kind::Real:
        return truncateToInt32(std::strtod(value->text.c_str(), nullptr));
    case Kind::Text:
        return String(value->text).intValue();
    }
    return defaultValue;
}

float UserDefault::getFloatForKey(const char* key, float defaultValue) {
    ENGINE_CHECK_RETURN(key, defaultValue, kTag, "getFloatForKey: null key");
    const Value* value = find(key);
    if (!value) {
        return defaultValue;
    }
    switch (value->kind) {
    case Kind::Boolean:
        return value->text == "true" ? 1.0f : 0.0f;
    case Kind::Integer:
        return static_cast<float>(std::strtoll(value->text.c_str(), nullptr, 10));
    case Kind::Real:
        // Gives back exactly the finite float that realText wrote, thanks to its nine digits.
        return std::strtof(value->text.c_str(), nullptr);
    case Kind::Text:
        return String(value->text).floatValue();
    }
    return defaultValue;
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    ENGINE_CHECK_RETURN(key, defaultValue, kTag, "getStringForKey: null key");
    const Value* value = find(key);
    // Works for every kind, as each is kept as text: a stored true reads as "true" and the float
    // 0.5 as "0.5".
    return value ? value->text : defaultValue;
}

void UserDefault::setBoolForKey(const char* key, bool value) {
    ENGINE_CHECK(key, kTag, "setBoolForKey: null key");
    store(key, Kind::Boolean, value ? "true" : "false");
}

void UserDefault::setIntegerForKey(const char* key, int value) {
    ENGINE_CHECK(key, kTag, "setIntegerForKey: null key");
    store(key, Kind::Integer, std::to_string(value));
}

void UserDefault::setFloatForKey(const char* key, float value) {
    ENGINE_CHECK(key, kTag, "setFloatForKey: null key");
    store(key, Kind::Real, realText(value));
}

void UserDefault::setStringForKey(const char* key, const std::string& value) {
    ENGINE_CHECK(key, kTag, "setStringForKey: null key");
    // Passing the C string cuts the value at its first zero byte, a character XML cannot hold.
    store(key, Kind::Text, value.c_str());
}

// Turns each text back into its typed element. The conversions mirror those in readValue, so
// saving and loading again gives the same entries.
std::string UserDefault::encode() const {
    PlistWriter writer;
    writer.beginDictionary();
    for (const auto& [key, value] : values_) {
        writer.key(key);
        switch (value.kind) {
        case Kind::Boolean:
            writer.boolean(value.text == "true");
            break;
        case Kind::Integer:
            writer.integer(std::strtoll(value.text.c_str(), nullptr, 10));
            break;
        case Kind::Real:
            writer.real(std::strtof(value.text.c_str(), nullptr));
            break;
        case Kind::Text:
            writer.string(value.text);
            break;
        }
    }
    writer.endDictionary();
    return writer.finish();
}

// While at least one of these lives, flush() only notes that a save was asked for. They may be
// nested, hence a counter, and the store must outlive them.
UserDefault::SaveTogether::SaveTogether(UserDefault& store) : store_(store) { ++store_.heldSaves_; }

UserDefault::SaveTogether::~SaveTogether() {
    // The last one to go does the save, and only if one was asked for: three flushes inside two
    // nested holds give one write. Its result is not returned to anyone; a failure shows in the
    // log and in saveProblem_.
    if (--store_.heldSaves_ == 0 && store_.saveAskedWhileHeld_) {
        store_.saveAskedWhileHeld_ = false;
        store_.writeFile();
    }
}

bool UserDefault::flush() {
    if (heldSaves_ > 0) {
        saveAskedWhileHeld_ = true;
        // True means here only that the save is postponed, not that it has succeeded.
        return true;
    }
    return writeFile();
}

// Writes all values, even when nothing has changed. After a failure dirty_ stays set, so a later
// flush or close tries again with the same values.
bool UserDefault::writeFile() {
    openIfNeeded();
    if (access_ != Access::Writable) {
        // Said once, when the store was opened.
        return false;
    }
    std::string error;
    if (!writeFileDurably(filePath(), encode(), &error)) {
        // Only the first failure of a row is logged, as a full disk would otherwise add a line at
        // every save. The next success resets this and is logged once.
        if (!failing_) {
            log(LogPriority::Error, kTag,
                "cannot save the store, the file keeps its earlier values: %s; trying again at every save",
                error.c_str());
        }
        failing_ = true;
        saveProblem_ = error;
        return false;
    }
    if (failing_) {
        log(LogPriority::Info, kTag, "the store is saved again (%s)", filePath().c_str());
    }
    failing_ = false;
    saveProblem_.clear();
    dirty_ = false;
    // Called last, when the state is settled: a value the handler sets marks the store dirty
    // again, which an earlier call would lose to the reset above.
    if (savedHandler_) {
        savedHandler_(directory_);
    }
    return true;
}

} // namespace engine

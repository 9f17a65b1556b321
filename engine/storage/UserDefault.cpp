#include "engine/storage/UserDefault.h"

#include "engine/base/Numbers.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/storage/DurableFile.h"
#include "engine/storage/PlistDocument.h"
#include "engine/storage/PlistWriter.h"

namespace engine {

namespace {

constexpr const char* kTag = "STORAGE";

bool named(const pugi::xml_node& node, const char* name) {
    return std::strcmp(node.name(), name) == 0;
}

pugi::xml_node nextElement(pugi::xml_node node) {
    while (node && node.type() != pugi::node_element) {
        node = node.next_sibling();
    }
    return node;
}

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
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

/// Whether `text` is a whole integer or real, as the store writes them.
bool isWholeNumber(const std::string& text, bool integer) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    if (integer) {
        std::strtoll(begin, &end, 10);
    } else {
        std::strtod(begin, &end);
    }
    if (end == begin || errno == ERANGE) {
        return false;
    }
    return *end == '\0';
}

/// A float as text that reads back as the same float.
std::string realText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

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

std::string UserDefault::filePath() const {
    return open_ ? directory_ + "/" + kFileName : std::string();
}

void UserDefault::open(const std::string& directory) {
    if (open_) {
        close();
    }
    directory_ = directory.empty() ? "." : directory;
    std::error_code error;
    std::filesystem::create_directories(directory_, error);
    if (error) {
        log(LogPriority::Error, kTag, "cannot create the data directory %s: %s", directory_.c_str(),
            error.message().c_str());
    }
    open_ = true;
    dirty_ = false;
    values_.clear();
    load();
}

void UserDefault::openIfNeeded() {
    if (!open_) {
        open(FileUtils::instance().getWritableDirectory());
    }
}

void UserDefault::close() {
    if (open_ && dirty_) {
        flush();
    }
    values_.clear();
    open_ = false;
    dirty_ = false;
}

void UserDefault::load() {
    std::string path = filePath();
    if (!exists(path)) {
        return;
    }
    std::string text;
    std::string problem;
    if (!plist::readWholeFile(path, text, problem)) {
        setAside(path + ": cannot read the file: " + problem);
        return;
    }
    if (!parse(text, problem)) {
        values_.clear();
        setAside(problem);
    }
}

bool UserDefault::parse(const std::string& bytes, std::string& problem) {
    std::string path = filePath();
    plist::Source source{bytes.data(), bytes.size(), path};
    pugi::xml_document document;
    pugi::xml_node root = plist::parseDocument(source, document, problem);
    if (!root) {
        return false;
    }
    if (!named(root, "dict")) {
        problem = source.describe(root, std::string("the root is <") + root.name() + ">, not <dict>");
        return false;
    }
    for (pugi::xml_node child : root.children()) {
        if ((child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) &&
            !plist::isBlank(child.value())) {
            problem = source.describe(root, "text directly inside <dict>");
            return false;
        }
    }
    for (pugi::xml_node key = nextElement(root.first_child()); key; key = nextElement(key.next_sibling())) {
        if (!named(key, "key") || nextElement(key.first_child())) {
            problem = source.describe(key, std::string("<") + key.name() + "> where a <key> was expected");
            return false;
        }
        pugi::xml_node value = nextElement(key.next_sibling());
        if (!value) {
            problem = source.describe(key, "key \"" + textOf(key) + "\" has no value");
            return false;
        }
        if (nextElement(value.first_child())) {
            problem = source.describe(value, std::string("<") + value.name() + "> holds an element");
            return false;
        }
        Value entry;
        if (named(value, "true") || named(value, "false")) {
            if (!plist::isBlank(textOf(value).c_str())) {
                problem = source.describe(value, std::string("<") + value.name() + "/> holds text");
                return false;
            }
            entry = {Kind::Boolean, named(value, "true") ? "true" : "false"};
        } else if (named(value, "integer") || named(value, "real")) {
            bool integer = named(value, "integer");
            std::string text = trimmed(textOf(value));
            if (!isWholeNumber(text, integer)) {
                std::string what =
                    std::string("<").append(value.name()).append("> holds \"").append(text) + "\"";
                problem = source.describe(value, what);
                return false;
            }
            // Kept in the form the store writes, so a value reads the same before and after a flush.
            entry = integer ? Value{Kind::Integer, std::to_string(std::strtoll(text.c_str(), nullptr, 10))}
                            : Value{Kind::Real, realText(std::strtof(text.c_str(), nullptr))};
        } else if (named(value, "string")) {
            entry = {Kind::Text, textOf(value)};
        } else {
            problem =
                source.describe(value, std::string("<") + value.name() + "> is not a value the store keeps");
            return false;
        }
        values_[textOf(key)] = std::move(entry);
        key = value;
    }
    return true;
}

void UserDefault::setAside(const std::string& problem) {
    std::string path = filePath();
    std::string aside;
    for (int n = 1; aside.empty() || exists(aside); ++n) {
        aside = path + ".damaged-" + std::to_string(n);
    }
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

const UserDefault::Value* UserDefault::find(const char* key) {
    openIfNeeded();
    auto found = values_.find(key);
    return found == values_.end() ? nullptr : &found->second;
}

void UserDefault::store(const char* key, Kind kind, std::string text) {
    openIfNeeded();
    values_[key] = Value{kind, std::move(text)};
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
        double number = std::strtod(value->text.c_str(), nullptr);
        return number != 0 && !std::isnan(number);
    }
    case Kind::Text:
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
        return std::strtof(value->text.c_str(), nullptr);
    case Kind::Text:
        return String(value->text).floatValue();
    }
    return defaultValue;
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    ENGINE_CHECK_RETURN(key, defaultValue, kTag, "getStringForKey: null key");
    const Value* value = find(key);
    return value ? value->text : defaultValue;
}

void UserDefault::setBoolForKey(const char* key, bool value) {
    ENGINE_CHECK_RETURN(key, , kTag, "setBoolForKey: null key");
    store(key, Kind::Boolean, value ? "true" : "false");
}

void UserDefault::setIntegerForKey(const char* key, int value) {
    ENGINE_CHECK_RETURN(key, , kTag, "setIntegerForKey: null key");
    store(key, Kind::Integer, std::to_string(value));
}

void UserDefault::setFloatForKey(const char* key, float value) {
    ENGINE_CHECK_RETURN(key, , kTag, "setFloatForKey: null key");
    store(key, Kind::Real, realText(value));
}

void UserDefault::setStringForKey(const char* key, const std::string& value) {
    ENGINE_CHECK_RETURN(key, , kTag, "setStringForKey: null key");
    store(key, Kind::Text, value.c_str());
}

bool UserDefault::flush() {
    openIfNeeded();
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
    std::string error;
    if (!writeFileDurably(filePath(), writer.finish(), &error)) {
        log(LogPriority::Error, kTag, "cannot save the store, the file keeps its earlier values: %s",
            error.c_str());
        return false;
    }
    dirty_ = false;
    return true;
}

} // namespace engine

#include "engine/storage/PlistReader.h"

#include <cstring>
#include <memory>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/String.h"
#include "engine/storage/PlistDocument.h"

namespace engine {

namespace {

using plist::Source;

/// Holds the one reference of an object under construction.
struct Releaser {
    void operator()(Ref* object) const { object->release(); }
};
template <class T> using Owned = std::unique_ptr<T, Releaser>;

bool named(const pugi::xml_node& node, const char* name) {
    return std::strcmp(node.name(), name) == 0;
}

std::string trimmed(const std::string& text) {
    auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) {
        return {};
    }
    auto end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

/// Builds the object tree of one document; the first fault stops it.
class TreeBuilder {
public:
    explicit TreeBuilder(const Source& source) : source_(source) {}

    /// A new object (one reference owned by the caller), or null with error() set.
    Ref* build(const pugi::xml_node& node, int depth) {
        if (named(node, "dict")) {
            return buildDictionary(node, depth);
        }
        if (named(node, "array")) {
            return buildArray(node, depth);
        }
        return buildLeaf(node);
    }

    const std::string& error() const { return error_; }

private:
    Ref* fail(const pugi::xml_node& node, const std::string& what) {
        if (error_.empty()) {
            error_ = source_.describe(node, what);
        }
        return nullptr;
    }

    bool tooDeep(const pugi::xml_node& node, int depth) {
        if (depth < PlistReader::kMaxDepth) {
            return false;
        }
        fail(node, "nested deeper than " + std::to_string(PlistReader::kMaxDepth) + " levels");
        return true;
    }

    /// The element children of a container; false (with error set) on stray text.
    bool onlyElements(const pugi::xml_node& node) {
        for (pugi::xml_node child : node.children()) {
            if ((child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) &&
                !plist::isBlank(child.value())) {
                fail(child, std::string("text directly inside <") + node.name() + ">");
                return false;
            }
        }
        return true;
    }

    Ref* buildDictionary(const pugi::xml_node& node, int depth) {
        if (tooDeep(node, depth) || !onlyElements(node)) {
            return nullptr;
        }
        Owned<Dictionary> dictionary(new Dictionary);
        for (pugi::xml_node child = nextElement(node.first_child()); child;
             child = nextElement(child.next_sibling())) {
            if (!named(child, "key")) {
                return fail(child, std::string("<") + child.name() + "> where a <key> was expected");
            }
            std::string key;
            if (!leafText(child, key)) {
                return nullptr;
            }
            pugi::xml_node valueNode = nextElement(child.next_sibling());
            if (!valueNode) {
                return fail(child, "key \"" + key + "\" has no value");
            }
            Owned<Ref> value(build(valueNode, depth + 1));
            if (!value) {
                return nullptr;
            }
            dictionary->setObject(value.get(), key);
            child = valueNode;
        }
        return dictionary.release();
    }

    Ref* buildArray(const pugi::xml_node& node, int depth) {
        if (tooDeep(node, depth) || !onlyElements(node)) {
            return nullptr;
        }
        Owned<Array> array(new Array);
        for (pugi::xml_node child = nextElement(node.first_child()); child;
             child = nextElement(child.next_sibling())) {
            Owned<Ref> value(build(child, depth + 1));
            if (!value) {
                return nullptr;
            }
            array->addObject(value.get());
        }
        return array.release();
    }

    Ref* buildLeaf(const pugi::xml_node& node) {
        std::string text;
        if (named(node, "true") || named(node, "false")) {
            if (nextElement(node.first_child())) {
                return fail(node, std::string("<") + node.name() + "/> holds an element");
            }
            return new String(named(node, "true") ? "1" : "0");
        }
        if (!leafText(node, text)) {
            return nullptr;
        }
        if (named(node, "string")) {
            return new String(std::move(text));
        }
        if (named(node, "integer") || named(node, "real") || named(node, "date")) {
            return new String(trimmed(text));
        }
        if (named(node, "data")) {
            std::string compact;
            for (char c : text) {
                if (!std::strchr(" \t\r\n", c)) {
                    compact.push_back(c);
                }
            }
            return new String(std::move(compact));
        }
        return fail(node, std::string("unknown element <") + node.name() + ">");
    }

    /// The text of a leaf element: its text and CDATA pieces joined; an element inside is a fault.
    bool leafText(const pugi::xml_node& node, std::string& text) {
        for (pugi::xml_node child : node.children()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
                text += child.value();
            } else if (child.type() == pugi::node_element) {
                fail(child, std::string("<") + child.name() + "> inside <" + node.name() + ">");
                return false;
            }
        }
        return true;
    }

    static pugi::xml_node nextElement(pugi::xml_node node) {
        while (node && node.type() != pugi::node_element) {
            node = node.next_sibling();
        }
        return node;
    }

    const Source& source_;
    std::string error_;
};

void report(const std::string& message, std::string* error) {
    log(LogPriority::Error, "STORAGE", "%s", message.c_str());
    if (error) {
        *error = message;
    }
}

/// The root object of a document (one reference owned by the caller), or null after reporting.
/// `rootLine` receives the line of the root value.
Ref* readRoot(const void* bytes, std::size_t size, const std::string& sourceName, std::string* error,
              int* rootLine = nullptr) {
    Source source{static_cast<const char*>(bytes), size, sourceName};
    pugi::xml_document document;
    std::string message;
    pugi::xml_node value = plist::parseDocument(source, document, message);
    if (!value) {
        report(message, error);
        return nullptr;
    }
    if (rootLine) {
        *rootLine = source.lineAt(value.offset_debug());
    }
    TreeBuilder builder(source);
    Ref* root = builder.build(value, 0);
    if (!root) {
        report(builder.error(), error);
    }
    return root;
}

template <class T>
T* readRootAs(const void* bytes, std::size_t size, const std::string& sourceName, std::string* error,
              const char* expected) {
    int rootLine = 0;
    Ref* root = readRoot(bytes, size, sourceName, error, &rootLine);
    if (!root) {
        return nullptr;
    }
    auto* typed = dynamic_cast<T*>(root);
    if (!typed) {
        root->release();
        report(sourceName + ":" + std::to_string(rootLine) + ": the root is not " + expected, error);
        return nullptr;
    }
    typed->autorelease();
    return typed;
}

template <class T> T* readFileAs(const std::string& path, std::string* error, const char* expected) {
    std::string bytes;
    std::string reason;
    if (!plist::readWholeFile(path, bytes, reason)) {
        report(path + ":0: cannot read the file: " + reason, error);
        return nullptr;
    }
    return readRootAs<T>(bytes.data(), bytes.size(), path, error, expected);
}

} // namespace

Dictionary* PlistReader::dictionaryWithContentsOfFile(const std::string& path, std::string* error) {
    return readFileAs<Dictionary>(path, error, "a dictionary");
}

Array* PlistReader::arrayWithContentsOfFile(const std::string& path, std::string* error) {
    return readFileAs<Array>(path, error, "an array");
}

Dictionary* PlistReader::dictionaryWithAsset(const std::string& name, std::string* error) {
    std::string path = FileUtils::instance().fullPathFor(name);
    if (path.empty()) {
        report(name + ":0: asset not found", error);
        return nullptr;
    }
    return dictionaryWithContentsOfFile(path, error);
}

Dictionary* PlistReader::dictionaryWithData(const void* bytes, std::size_t size,
                                            const std::string& sourceName, std::string* error) {
    return readRootAs<Dictionary>(bytes, size, sourceName, error, "a dictionary");
}

Array* PlistReader::arrayWithData(const void* bytes, std::size_t size, const std::string& sourceName,
                                  std::string* error) {
    return readRootAs<Array>(bytes, size, sourceName, error, "an array");
}

Ref* PlistReader::objectWithData(const void* bytes, std::size_t size, const std::string& sourceName,
                                 std::string* error) {
    Ref* root = readRoot(bytes, size, sourceName, error);
    if (root) {
        root->autorelease();
    }
    return root;
}

} // namespace engine

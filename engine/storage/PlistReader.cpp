#include "engine/storage/PlistReader.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/String.h"
#include "engine/base/WholeFile.h"
#include "engine/storage/PlistDocument.h"

namespace engine {

namespace {

using plist::Source;

/// Holds the one reference of an object under construction.
struct Releaser {
    void operator()(Ref* object) const { object->release(); }
};
template <class T> using Owned = std::unique_ptr<T, Releaser>;

/// The elements a property list is made of.
enum class Element { Key, Integer, Real, String, Dictionary, Array, True, False, Date, Data, Unknown };

/// Whether `name` is `known`, whose first letter is already known to match.
bool restMatches(const char* name, const char* known) {
    for (++name, ++known; *known; ++name, ++known) {
        if (*name != *known) {
            return false;
        }
    }
    return *name == '\0';
}

/// The element a tag name stands for; the names are told apart by their first letter, so at most
/// two whole names are compared.
Element elementNamed(const char* name) {
    switch (name[0]) {
    case 'k':
        return restMatches(name, "key") ? Element::Key : Element::Unknown;
    case 'i':
        return restMatches(name, "integer") ? Element::Integer : Element::Unknown;
    case 'r':
        return restMatches(name, "real") ? Element::Real : Element::Unknown;
    case 's':
        return restMatches(name, "string") ? Element::String : Element::Unknown;
    case 'a':
        return restMatches(name, "array") ? Element::Array : Element::Unknown;
    case 't':
        return restMatches(name, "true") ? Element::True : Element::Unknown;
    case 'f':
        return restMatches(name, "false") ? Element::False : Element::Unknown;
    case 'd':
        return restMatches(name, "dict")   ? Element::Dictionary
               : restMatches(name, "date") ? Element::Date
               : restMatches(name, "data") ? Element::Data
                                           : Element::Unknown;
    default:
        return Element::Unknown;
    }
}

bool isText(pugi::xml_node_type type) {
    return type == pugi::node_pcdata || type == pugi::node_cdata;
}

bool isBlankChar(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

/// Strips blanks from both ends.
void trim(std::string& text) {
    if (text.empty() || (!isBlankChar(text.front()) && !isBlankChar(text.back()))) {
        return;
    }
    auto end = std::find_if_not(text.rbegin(), text.rend(), isBlankChar).base();
    text.erase(end, text.end());
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), isBlankChar));
}

/// Builds the object tree of one document; the first fault stops it.
///
/// Rooms read the whole stage file each time they are built, so this is kept lean: each container's
/// children are walked once (its elements kept on one stack shared by every level) and each tag name
/// is told apart once.
class TreeBuilder {
public:
    explicit TreeBuilder(const Source& source) : source_(source) {}

    /// A new object (one reference owned by the caller), or null with error() set.
    Ref* build(pugi::xml_node node, int depth) {
        const Element element = elementNamed(node.name());
        if (element == Element::Dictionary) {
            return buildDictionary(node, depth);
        }
        if (element == Element::Array) {
            return buildArray(node, depth);
        }
        return buildLeaf(node, element);
    }

    const std::string& error() const { return error_; }

private:
    Ref* fail(pugi::xml_node node, const std::string& what) {
        if (error_.empty()) {
            error_ = source_.describe(node, what);
        }
        return nullptr;
    }

    bool tooDeep(pugi::xml_node node, int depth) {
        if (depth < PlistReader::kMaxDepth) {
            return false;
        }
        fail(node, "nested deeper than " + std::to_string(PlistReader::kMaxDepth) + " levels");
        return true;
    }

    /// Pushes the element children of a container on elements_, its first at `first`; false (with
    /// error set) on stray text. The caller pops them with elements_.resize(first) when done.
    bool pushElements(pugi::xml_node node, std::size_t& first) {
        first = elements_.size();
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            const pugi::xml_node_type type = child.type();
            if (type == pugi::node_element) {
                elements_.push_back(child);
            } else if (isText(type) && !plist::isBlank(child.value())) {
                fail(child, std::string("text directly inside <") + node.name() + ">");
                return false;
            }
        }
        return true;
    }

    // elements_ may grow while a child is built, so its nodes are copied out, never referred to.
    Ref* buildDictionary(pugi::xml_node node, int depth) {
        std::size_t first = 0;
        if (tooDeep(node, depth) || !pushElements(node, first)) {
            return nullptr;
        }
        const std::size_t end = elements_.size();
        Owned<Dictionary> dictionary(new Dictionary);
        dictionary->reserve((end - first) / 2);
        std::string key;
        for (std::size_t i = first; i < end; i += 2) {
            const pugi::xml_node keyNode = elements_[i];
            if (elementNamed(keyNode.name()) != Element::Key) {
                return fail(keyNode, std::string("<") + keyNode.name() + "> where a <key> was expected");
            }
            if (!leafText(keyNode, key)) {
                return nullptr;
            }
            if (i + 1 == end) {
                return fail(keyNode, "key \"" + key + "\" has no value");
            }
            Owned<Ref> value(build(elements_[i + 1], depth + 1));
            if (!value) {
                return nullptr;
            }
            dictionary->setObject(value.get(), key);
        }
        elements_.resize(first);
        return dictionary.release();
    }

    Ref* buildArray(pugi::xml_node node, int depth) {
        std::size_t first = 0;
        if (tooDeep(node, depth) || !pushElements(node, first)) {
            return nullptr;
        }
        const std::size_t end = elements_.size();
        Owned<Array> array(new Array);
        array->reserve(end - first);
        for (std::size_t i = first; i < end; ++i) {
            Owned<Ref> value(build(elements_[i], depth + 1));
            if (!value) {
                return nullptr;
            }
            array->addObject(value.get());
        }
        elements_.resize(first);
        return array.release();
    }

    Ref* buildLeaf(pugi::xml_node node, Element element) {
        if (element == Element::True || element == Element::False) {
            for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
                if (child.type() == pugi::node_element) {
                    return fail(node, std::string("<") + node.name() + "/> holds an element");
                }
            }
            return new String(element == Element::True ? "1" : "0");
        }
        std::string text;
        if (!leafText(node, text)) {
            return nullptr;
        }
        switch (element) {
        case Element::String:
            break;
        case Element::Integer:
        case Element::Real:
        case Element::Date:
            trim(text);
            break;
        case Element::Data:
            std::erase_if(text, isBlankChar);
            break;
        default:
            return fail(node, std::string("unknown element <") + node.name() + ">");
        }
        return new String(std::move(text));
    }

    /// The text of a leaf element: its text and CDATA pieces joined; an element inside is a fault.
    bool leafText(pugi::xml_node node, std::string& text) {
        pugi::xml_node child = node.first_child();
        // Nearly every leaf holds one piece of text.
        if (child && isText(child.type()) && !child.next_sibling()) {
            text.assign(child.value());
            return true;
        }
        text.clear();
        for (; child; child = child.next_sibling()) {
            const pugi::xml_node_type type = child.type();
            if (isText(type)) {
                text += child.value();
            } else if (type == pugi::node_element) {
                fail(child, std::string("<") + child.name() + "> inside <" + node.name() + ">");
                return false;
            }
        }
        return true;
    }

    const Source& source_;
    std::string error_;
    /// The element children of the containers being built, outermost first.
    std::vector<pugi::xml_node> elements_;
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
    if (!readWholeFile(path, bytes, reason)) {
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

/*
 * Parses the bytes of one property list with pugixml and picks out its single top-level value.
 * Every fault is phrased as name, line and cause, where the line is counted in the same bytes the
 * parser was given, so those bytes must stay in place as long as messages are built.
 */
#include "engine/storage/PlistDocument.h"

#include <algorithm>
#include <cstring>

namespace engine::plist {

int Source::lineAt(std::ptrdiff_t offset) const {
    if (offset < 0) {
        return 0;
    }
    auto end = bytes + std::min(static_cast<std::size_t>(offset), size);
    return 1 + static_cast<int>(std::count(bytes, end, '\n'));
}

std::string Source::describeAt(std::ptrdiff_t offset, const std::string& what) const {
    return name + ":" + std::to_string(lineAt(offset)) + ": " + what;
}

std::string Source::describe(const pugi::xml_node& node, const std::string& what) const {
    return describeAt(node.offset_debug(), what);
}

bool isBlank(const char* text) {
    for (; *text; ++text) {
        if (!std::strchr(" \t\r\n", *text)) {
            return false;
        }
    }
    return true;
}

pugi::xml_node parseDocument(const Source& source, pugi::xml_document& document, std::string& error) {
    // Keep a text that is only white space when it is the whole content (<string> </string>).
    unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    pugi::xml_parse_result result =
        document.load_buffer(source.bytes, source.size, options, pugi::encoding_utf8);
    if (!result) {
        error = source.describeAt(result.offset, std::string("malformed XML: ") + result.description());
        return {};
    }
    pugi::xml_node root = document.document_element();
    if (!root) {
        error = source.describeAt(0, "no root element");
        return {};
    }
    if (std::strcmp(root.name(), "plist") != 0) {
        if (std::strcmp(root.name(), "dict") == 0 || std::strcmp(root.name(), "array") == 0) {
            return root;
        }
        error = source.describe(root, std::string("the root element is <") + root.name() + ">, not <plist>");
        return {};
    }
    pugi::xml_node value;
    // Blank text and nodes that are no elements are passed over, and a second element is refused.
    for (pugi::xml_node child : root.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            if (!isBlank(child.value())) {
                error = source.describe(root, "text directly inside <plist>");
                return {};
            }
            continue;
        }
        if (child.type() != pugi::node_element) {
            continue;
        }
        if (value) {
            error = source.describe(child, "more than one value inside <plist>");
            return {};
        }
        value = child;
    }
    // The null node returned below then signals the failure.
    if (!value) {
        error = source.describe(root, "<plist> holds no value");
    }
    return value;
}

} // namespace engine::plist

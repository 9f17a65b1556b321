#pragma once

// Shared by the property-list reader and the key-value store: parsing the XML and saying where in
// the file something went wrong. Not part of the engine's public interface.

#include <cstddef>
#include <string>

#include <pugixml.hpp>

namespace engine::plist {

/// The bytes of one property list and the name used in messages about it (do not keep).
struct Source {
    const char* bytes;
    std::size_t size;
    const std::string& name;

    /// The 1-based line of a byte offset into the bytes.
    int lineAt(std::ptrdiff_t offset) const;
    /// "<name>:<line>: <what>" for a node of a document parsed from these bytes.
    std::string describe(const pugi::xml_node& node, const std::string& what) const;
    /// "<name>:<line>: <what>" for a byte offset.
    std::string describeAt(std::ptrdiff_t offset, const std::string& what) const;
};

/// Parses `source` into `document` and finds its one top-level value: the element inside <plist>, or
/// a bare <dict>/<array> root. Returns a null node and fills `error` when the text is not such a file.
pugi::xml_node parseDocument(const Source& source, pugi::xml_document& document, std::string& error);

/// Whether every character of `text` is XML white space.
bool isBlank(const char* text);

} // namespace engine::plist

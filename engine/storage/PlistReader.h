#pragma once

#include <cstddef>
#include <string>

namespace engine {

class Array;
class Dictionary;
class Ref;

/// Reads XML property lists into Dictionary / Array / String trees.
///
/// Every leaf becomes a String holding its text, so any leaf can be read as text or converted with
/// intValue() / floatValue() / boolValue():
///   <string>, <integer>, <real>, <date>  the element's text (numbers and dates with blanks trimmed);
///   <true/>, <false/>                    "1" and "0", so that they read as numbers and as booleans;
///   <data>                               the base64 text without blanks (decodeBase64 gives the bytes).
/// A key that appears twice in a dictionary keeps its last value.
///
/// On failure a reader logs "STORAGE: <file>:<line>: <what>", fills `error` with the same
/// "<file>:<line>: <what>" text when given, and returns null.
class PlistReader {
public:
    /// The root dictionary of the file at `path`, autoreleased; null when unreadable or not a dictionary.
    static Dictionary* dictionaryWithContentsOfFile(const std::string& path, std::string* error = nullptr);
    /// The root array of the file at `path`, autoreleased; null when unreadable or not an array.
    static Array* arrayWithContentsOfFile(const std::string& path, std::string* error = nullptr);
    /// The root dictionary of an asset, resolved through FileUtils::fullPathFor; autoreleased or null.
    static Dictionary* dictionaryWithAsset(const std::string& name, std::string* error = nullptr);

    /// The root dictionary of a property list held in memory; `sourceName` names it in messages.
    /// Autoreleased or null. The bytes need not stay alive after the call.
    static Dictionary* dictionaryWithData(const void* bytes, std::size_t size, const std::string& sourceName,
                                          std::string* error = nullptr);
    /// The root array of a property list held in memory; autoreleased or null.
    static Array* arrayWithData(const void* bytes, std::size_t size, const std::string& sourceName,
                                std::string* error = nullptr);
    /// The root value (Dictionary or Array) of a property list held in memory; autoreleased or null.
    static Ref* objectWithData(const void* bytes, std::size_t size, const std::string& sourceName,
                               std::string* error = nullptr);

    /// Dictionaries and arrays nested deeper than this are refused (a guard against runaway input).
    static constexpr int kMaxDepth = 256;
};

} // namespace engine

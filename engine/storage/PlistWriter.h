#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Ref;

/// Writes XML property lists: element by element with typed leaves, or a whole
/// Dictionary / Array / String tree (every String as a <string>, keys in sorted order).
///
/// The document is well-formed XML for any reader: text is escaped so that any key or string of
/// UTF-8, including "&<>\"'", tabs, line feeds and carriage returns, reads back unchanged; what XML
/// cannot hold (bytes that are no UTF-8, the other control characters, U+FFFE and U+FFFF) is written
/// as U+FFFD, one for each such byte or character. Reals keep full precision: a float
/// with 9 significant digits, a double with 17, so finite values read back exactly; NaN and the
/// infinities are written as "nan", "inf" and "-inf".
class PlistWriter {
public:
    /// Starts a document with the XML declaration and the <plist> element.
    PlistWriter();

    void beginDictionary();
    void endDictionary();
    void beginArray();
    void endArray();
    /// The key of the next value inside a dictionary.
    void key(std::string_view text);
    void string(std::string_view text);
    void integer(long long value);
    void real(float value);
    void real(double value);
    void boolean(bool value);

    /// Closes the document and returns its text; the writer is spent afterwards.
    std::string finish();

    /// The XML text of a tree of Dictionary, Array and String objects. Returns false and fills
    /// `error` when the tree holds any other kind of object.
    static bool toXml(const Ref* root, std::string& xml, std::string* error = nullptr);
    /// Writes a tree durably (see writeFileDurably) to `path`; logs and returns false on failure.
    static bool writeToFile(const Ref* root, const std::string& path, std::string* error = nullptr);

private:
    void leaf(const char* element, std::string_view text);
    void indent();
    bool writeTree(const Ref* object, std::string* error);

    std::string xml_;
    int depth_ = 0;
};

/// The text as an XML document can hold it: U+FFFD in place of each byte that is no UTF-8 and of
/// each character XML has no form for (control characters but tab, line feed and carriage return;
/// U+FFFE, U+FFFF). Text that XML can hold comes back unchanged.
std::string xmlSafeText(std::string_view text);

/// Appends xmlSafeText(text) to `out`, escaped for XML character data.
void appendXmlEscaped(std::string& out, std::string_view text);

} // namespace engine

/*
 * Builds the text of an XML property list by appending to one string, with a depth counter that
 * sets the tabs before each line. Callers either issue the elements themselves or hand over an
 * object tree, which is walked recursively through the same calls. Text goes through one escaping
 * routine, so keys and strings follow the same rules. The order of calls is not checked: each
 * begin needs its end, and finish comes last.
 */
#include "engine/storage/PlistWriter.h"

#include <cstdio>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/base/Utf8.h"
#include "engine/storage/DurableFile.h"

namespace engine {

namespace {

// XML has no form at all, raw or referenced, for the control characters but tab, line feed and
// carriage return, nor for U+FFFE and U+FFFF: they become U+FFFD, as bytes that are no UTF-8 do.
char32_t xmlChar(char32_t c) {
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF ? U'\uFFFD' : c;
}

} // namespace

std::string xmlSafeText(std::string_view text) {
    std::string out;
    // Only a first guess: a control byte replaced by U+FFFD grows from one byte to three.
    out.reserve(text.size());
    for (char32_t c : decodeUtf8(text)) {
        appendUtf8(out, xmlChar(c));
    }
    return out;
}

// Works in one pass over decoded characters, so the ampersand of a reference just added is not
// escaped again.
void appendXmlEscaped(std::string& out, std::string_view text) {
    for (char32_t c : decodeUtf8(text)) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '\r':
            // A reader folds a raw carriage return into a line feed.
            out += "&#13;";
            break;
        default:
            appendUtf8(out, xmlChar(c));
        }
    }
}

PlistWriter::PlistWriter() {
    xml_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n";
}

// An end call without its begin would make the depth negative, and the cast would turn that into a
// huge count.
void PlistWriter::indent() {
    xml_.append(static_cast<std::size_t>(depth_), '\t');
}

void PlistWriter::beginDictionary() {
    indent();
    xml_ += "<dict>\n";
    ++depth_;
}

void PlistWriter::endDictionary() {
    // Lowered before indenting, so that the closing tag lines up with its opening one.
    --depth_;
    indent();
    xml_ += "</dict>\n";
}

void PlistWriter::beginArray() {
    indent();
    xml_ += "<array>\n";
    ++depth_;
}

void PlistWriter::endArray() {
    --depth_;
    indent();
    xml_ += "</array>\n";
}

// The text stands directly between the tags, because white space added there would become part of
// a string's value. The element name is written unescaped and has to be a valid tag name.
void PlistWriter::leaf(const char* element, std::string_view text) {
    indent();
    xml_ += '<';
    xml_ += element;
    xml_ += '>';
    appendXmlEscaped(xml_, text);
    xml_ += "</";
    xml_ += element;
    xml_ += ">\n";
}

void PlistWriter::key(std::string_view text) {
    leaf("key", text);
}

void PlistWriter::string(std::string_view text) {
    leaf("string", text);
}

void PlistWriter::integer(long long value) {
    leaf("integer", std::to_string(value));
}

// Nine digits tell any two floats apart: 0.1f is written as 0.100000001.
void PlistWriter::real(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    leaf("real", text);
}

void PlistWriter::real(double value) {
    // Room enough: the longest results, such as -1.7976931348623157e+308, take 24 characters.
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    leaf("real", text);
}

void PlistWriter::boolean(bool value) {
    indent();
    xml_ += value ? "<true/>\n" : "<false/>\n";
}

std::string PlistWriter::finish() {
    xml_ += "</plist>\n";
    return std::move(xml_);
}

// A null object matches none of the casts and ends at the error below. On failure the containers
// begun so far stay open in the text, so the writer must be thrown away, as toXml does.
bool PlistWriter::writeTree(const Ref* object, std::string* error) {
    if (auto* text = dynamic_cast<const String*>(object)) {
        string(text->getString());
        return true;
    }
    if (auto* array = dynamic_cast<const Array*>(object)) {
        beginArray();
        for (const Ref* element : *array) {
            if (!writeTree(element, error)) {
                return false;
            }
        }
        endArray();
        return true;
    }
    if (auto* dictionary = dynamic_cast<const Dictionary*>(object)) {
        beginDictionary();
        for (const auto& [name, value] : *dictionary) {
            key(name);
            if (!writeTree(value, error)) {
                return false;
            }
        }
        endDictionary();
        return true;
    }
    if (error) {
        *error = object ? "a value that is not a Dictionary, Array or String" : "a null value";
    }
    return false;
}

bool PlistWriter::toXml(const Ref* root, std::string& xml, std::string* error) {
    PlistWriter writer;
    if (!writer.writeTree(root, error)) {
        return false;
    }
    xml = writer.finish();
    return true;
}

bool PlistWriter::writeToFile(const Ref* root, const std::string& path, std::string* error) {
    std::string xml;
    std::string message;
    // A tree that cannot be written stops here before the file is touched, and the message comes
    // from whichever step failed.
    bool written = toXml(root, xml, &message) && writeFileDurably(path, xml, &message);
    if (!written) {
        message = "cannot write the property list " + path + ": " + message;
        log(LogPriority::Error, "STORAGE", "%s", message.c_str());
        if (error) {
            *error = message;
        }
    }
    return written;
}

} // namespace engine

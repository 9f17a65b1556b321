// Feeds arbitrary bytes to the property-list reader. Besides crashes and sanitizer reports it checks
// that whatever the reader accepts, the writer writes out as well-formed UTF-8 that reads back as the
// same tree, with what XML cannot hold in its texts and keys as U+FFFD (xmlSafeText).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/base/Utf8.h"
#include "engine/storage/PlistReader.h"
#include "engine/storage/PlistWriter.h"

using namespace engine;

namespace {

bool sameTree(const Ref* a, const Ref* b) {
    if (auto* text = dynamic_cast<const String*>(a)) {
        auto* other = dynamic_cast<const String*>(b);
        return other && other->getString() == xmlSafeText(text->getString());
    }
    if (auto* array = dynamic_cast<const Array*>(a)) {
        auto* other = dynamic_cast<const Array*>(b);
        if (!other || other->count() != array->count()) {
            return false;
        }
        for (std::size_t i = 0; i < array->count(); ++i) {
            if (!sameTree(array->objectAtIndex(i), other->objectAtIndex(i))) {
                return false;
            }
        }
        return true;
    }
    auto* dictionary = dynamic_cast<const Dictionary*>(a);
    auto* other = dynamic_cast<const Dictionary*>(b);
    if (!dictionary || !other) {
        return false;
    }
    // Keys that differ only in what XML cannot hold become one key: any of their values may be its.
    std::map<std::string, int> uses;
    for (const auto& entry : *dictionary) {
        ++uses[xmlSafeText(entry.first)];
    }
    if (other->count() != uses.size()) {
        return false;
    }
    for (const auto& [key, value] : *dictionary) {
        const std::string safe = xmlSafeText(key);
        if (uses[safe] == 1 && !sameTree(value, other->objectForKey(safe))) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setLogThreshold(static_cast<LogPriority>(static_cast<int>(LogPriority::Error) + 1)); // quiet
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    Ref* root = PlistReader::objectWithData(data, size, "fuzz.plist", &error);
    if (root) {
        std::string xml;
        if (!PlistWriter::toXml(root, xml)) {
            std::abort(); // the reader made something the writer cannot write
        }
        if (validUtf8(xml) != xml) {
            std::abort(); // the writer wrote bytes that are no UTF-8
        }
        Ref* again = PlistReader::objectWithData(xml.data(), xml.size(), "rewritten.plist", &error);
        if (!again || !sameTree(root, again)) {
            std::abort(); // the written text does not read back as what was written
        }
    } else if (error.empty()) {
        std::abort(); // a refusal must say why
    }
    AutoreleasePool::instance().drain();
    return 0;
}

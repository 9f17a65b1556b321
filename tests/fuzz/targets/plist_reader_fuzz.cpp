// Feeds arbitrary bytes to the property-list reader. Besides crashes and sanitizer reports it checks
// that whatever the reader accepts, the writer writes out so that it reads back as the same tree.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/storage/PlistReader.h"
#include "engine/storage/PlistWriter.h"

using namespace engine;

namespace {

bool sameTree(const Ref* a, const Ref* b) {
    if (auto* text = dynamic_cast<const String*>(a)) {
        auto* other = dynamic_cast<const String*>(b);
        return other && other->getString() == text->getString();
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
    if (!dictionary || !other || dictionary->count() != other->count()) {
        return false;
    }
    for (const auto& [key, value] : *dictionary) {
        if (!sameTree(value, other->objectForKey(key))) {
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

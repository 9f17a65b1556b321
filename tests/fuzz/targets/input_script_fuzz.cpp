// Reads arbitrary bytes as an input script. Besides crashes and sanitizer reports it checks what a
// script that reads promises the player (events in frame order, numbers in range, nothing after a
// quit, file names without control characters) and that an error message is short and printable.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/platform/desktop/InputScript.h"

using engine::InputScript;
using engine::ScriptEvent;

namespace {

bool printable(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7f;
    });
}

void check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputScript script = InputScript::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!script.ok()) {
        check(script.events().empty() && script.warnings().empty());
        check(script.error().size() < 1000 && printable(script.error()));
        return 0;
    }
    check(script.warnings().size() <= 2);
    for (const std::string& warning : script.warnings()) {
        check(printable(warning));
    }
    long quitFrame = -1;
    long previous = 0;
    for (const ScriptEvent& event : script.events()) {
        check(event.frame >= previous && event.line >= 1);
        previous = event.frame;
        check(quitFrame < 0 || event.frame <= quitFrame);
        if (event.kind == ScriptEvent::Kind::Quit && quitFrame < 0) {
            quitFrame = event.frame;
        }
        double limit = event.kind == ScriptEvent::Kind::Tilt ? 100 : 100000;
        check(std::isfinite(event.x) && std::isfinite(event.y) && std::fabs(event.x) <= limit &&
              std::fabs(event.y) <= limit);
        if (event.kind == ScriptEvent::Kind::Shot) {
            check(!event.file.empty() && printable(event.file));
        }
    }
    return 0;
}

#include "engine/platform/desktop/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

namespace engine {

namespace {

// A word in double quotes, for messages.
std::string quoted(std::string_view word) {
    std::string text(1, '"');
    text.append(word);
    text += '"';
    return text;
}

constexpr long kMaxFrame = 1'000'000'000;

std::vector<std::string_view> splitWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r')) {
            ++at;
        }
        std::size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\r') {
            ++end;
        }
        if (end > at) {
            words.push_back(text.substr(at, end - at));
        }
        at = end;
    }
    return words;
}

std::optional<long> parseFrame(std::string_view word) {
    long value = 0;
    auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (status != std::errc() || end != word.data() + word.size() || value < 0 || value > kMaxFrame) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> parseNumber(std::string_view word) {
    double value = 0;
    const char* first = word.data();
    if (!word.empty() && word.front() == '+') {
        ++first;
    }
    auto [end, status] = std::from_chars(first, word.data() + word.size(), value);
    if (status != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

struct LineParser {
    std::vector<std::string_view> words;
    std::string error;

    bool fail(std::string message) {
        error = std::move(message);
        return false;
    }

    bool expectCount(std::size_t arguments, const char* usage) {
        if (words.size() != arguments + 2) {
            return fail(std::string("expected \"FRAME ") + usage + "\"");
        }
        return true;
    }

    bool readPoint(ScriptEvent& event, const char* usage) {
        if (!expectCount(2, usage)) {
            return false;
        }
        auto x = parseNumber(words[2]);
        auto y = parseNumber(words[3]);
        if (!x || !y) {
            return fail(quoted(!x ? words[2] : words[3]) + " is not a number (expected \"FRAME " + usage +
                        "\")");
        }
        event.x = *x;
        event.y = *y;
        return true;
    }

    bool parse(ScriptEvent& event) {
        auto frame = parseFrame(words[0]);
        if (!frame) {
            return fail(quoted(words[0]) + " is not a frame number (0 or more)");
        }
        event.frame = *frame;
        if (words.size() < 2) {
            return fail("an event must follow the frame number");
        }
        std::string_view name = words[1];
        using Kind = ScriptEvent::Kind;
        struct Point {
            std::string_view name;
            Kind kind;
            const char* usage;
        };
        static const Point points[] = {{"touch", Kind::Down, "touch X Y"},
                                       {"down", Kind::Down, "down X Y"},
                                       {"move", Kind::Move, "move X Y"},
                                       {"up", Kind::Up, "up X Y"},
                                       {"tilt", Kind::Tilt, "tilt X Y"}};
        for (const Point& point : points) {
            if (name == point.name) {
                event.kind = point.kind;
                return readPoint(event, point.usage);
            }
        }
        struct Plain {
            std::string_view name;
            Kind kind;
        };
        static const Plain plains[] = {{"background", Kind::Background},
                                       {"foreground", Kind::Foreground},
                                       {"surface-lost", Kind::SurfaceLost},
                                       {"quit", Kind::Quit}};
        for (const Plain& plain : plains) {
            if (name == plain.name) {
                event.kind = plain.kind;
                return expectCount(0, std::string(plain.name).c_str());
            }
        }
        if (name == "key") {
            if (!expectCount(1, "key back|menu")) {
                return false;
            }
            if (words[2] == "back" || words[2] == "menu") {
                event.kind = words[2] == "back" ? Kind::KeyBack : Kind::KeyMenu;
                return true;
            }
            return fail("unknown key \"" + std::string(words[2]) + "\" (expected back or menu)");
        }
        if (name == "hash") {
            if (!expectCount(1, "hash HEX")) {
                return false;
            }
            auto [end, status] = std::from_chars(words[2].data(), words[2].data() + words[2].size(), event.hash, 16);
            if (words[2].size() != 16 || status != std::errc() || end != words[2].data() + words[2].size()) {
                return fail(quoted(words[2]) + " is not a state hash (16 hex digits)");
            }
            event.kind = Kind::Check;
            return true;
        }
        if (name == "shot") {
            if (!expectCount(1, "shot FILE")) {
                return false;
            }
            event.kind = Kind::Shot;
            event.file = std::string(words[2]);
            return true;
        }
        return fail("unknown event \"" + std::string(name) +
                    "\" (expected touch, down, move, up, tilt, key, background, foreground, surface-lost, "
                    "shot, hash or quit)");
    }
};

/// Reads a header line ("device NAME", "seed N", "start title", "start room N") into `header`;
/// returns false with `error` set when the line is one but is malformed or repeated.
bool parseHeaderLine(const std::vector<std::string_view>& words, ScriptHeader& header, std::string& error) {
    std::string_view name = words[0];
    auto repeated = [&](bool given) {
        if (given) {
            error = quoted(name) + " is given twice";
        }
        return given;
    };
    if (name == "device") {
        if (words.size() != 2) {
            error = "expected \"device NAME\"";
            return false;
        }
        if (repeated(!header.device.empty())) {
            return false;
        }
        header.device = std::string(words[1]);
        return true;
    }
    if (name == "seed") {
        long seed = 0;
        auto [end, status] =
            words.size() == 2 ? std::from_chars(words[1].data(), words[1].data() + words[1].size(), seed)
                              : std::from_chars_result{nullptr, std::errc::invalid_argument};
        if (status != std::errc() || end != words[1].data() + words[1].size()) {
            error = "expected \"seed N\" with a whole number N";
            return false;
        }
        if (repeated(header.seed.has_value())) {
            return false;
        }
        header.seed = seed;
        return true;
    }
    // start
    std::optional<int> room;
    if (words.size() == 2 && words[1] == "title") {
        room = 0;
    } else if (words.size() == 3 && words[1] == "room") {
        int number = 0;
        auto [end, status] = std::from_chars(words[2].data(), words[2].data() + words[2].size(), number);
        if (status == std::errc() && end == words[2].data() + words[2].size() && number >= 1) {
            room = number;
        }
    }
    if (!room) {
        error = "expected \"start title\" or \"start room N\" with N 1 or more";
        return false;
    }
    if (repeated(header.startRoom.has_value())) {
        return false;
    }
    header.startRoom = room;
    return true;
}

bool isHeaderLine(std::string_view first) {
    return first == "device" || first == "seed" || first == "start";
}

/// A finger can only move or lift while it is down, and only go down while it is up.
std::string checkFinger(const std::vector<ScriptEvent>& events) {
    bool down = false;
    for (const ScriptEvent& event : events) {
        using Kind = ScriptEvent::Kind;
        if (event.kind == Kind::Down && down) {
            return "line " + std::to_string(event.line) + ": the finger is already down at frame " +
                   std::to_string(event.frame);
        }
        if ((event.kind == Kind::Move || event.kind == Kind::Up) && !down) {
            return "line " + std::to_string(event.line) + ": no finger is down at frame " +
                   std::to_string(event.frame);
        }
        if (event.kind == Kind::Down || event.kind == Kind::Up) {
            down = event.kind == Kind::Down;
        }
    }
    return {};
}

} // namespace

InputScript InputScript::parse(std::string_view text) {
    InputScript script;
    int lineNumber = 0;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        line = line.substr(0, line.find('#'));
        LineParser parser{splitWords(line), {}};
        if (parser.words.empty()) {
            continue;
        }
        if (isHeaderLine(parser.words[0])) {
            if (!script.events_.empty()) {
                parser.error = quoted(parser.words[0]) + " belongs to the header, before the first event";
            }
            if (parser.error.empty() && parseHeaderLine(parser.words, script.header_, parser.error)) {
                continue;
            }
            script.events_.clear();
            script.header_ = {};
            script.error_ = "line " + std::to_string(lineNumber) + ": " + parser.error;
            return script;
        }
        ScriptEvent event;
        event.line = lineNumber;
        if (!parser.parse(event)) {
            script.events_.clear();
            script.header_ = {};
            script.error_ = "line " + std::to_string(lineNumber) + ": " + parser.error;
            return script;
        }
        bool tap = parser.words[1] == "touch";
        script.events_.push_back(event);
        if (tap) {
            event.kind = ScriptEvent::Kind::Up;
            event.frame += 1;
            script.events_.push_back(event);
        }
    }
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    script.error_ = checkFinger(script.events_);
    if (!script.error_.empty()) {
        script.events_.clear();
        script.header_ = {};
    }
    return script;
}

InputScript InputScript::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        InputScript script;
        script.error_ = path + ": cannot read the input script";
        return script;
    }
    std::stringstream text;
    text << in.rdbuf();
    InputScript script = parse(text.str());
    if (!script.ok()) {
        script.error_ = path + ": " + script.error_;
    }
    return script;
}

} // namespace engine

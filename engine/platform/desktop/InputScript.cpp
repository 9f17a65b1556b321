/*
 * Turns the text of an input script into a list of events sorted by frame, plus header values,
 * warnings or one error. InputScript::load() reads the file and passes its text to
 * InputScript::parse(), which cuts it into lines and words and gives each line to
 * parseHeaderLine() or to a LineParser. Once all lines are read, the events are sorted, and
 * checkFinger() and checkQuit() then judge them as a sequence. The first error stops the work and
 * empties the events, header and warnings, so a failed script never holds half a result.
 */
#include "engine/platform/desktop/InputScript.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace engine {

namespace {

// A word in double quotes, for messages: bytes that would not show (a NUL, a control) as \xNN, and
// a long word cut after its first bytes.
std::string quoted(std::string_view word) {
    // The limit counts bytes of the word, not of the escaped text. A word of 45 bytes shows its
    // first 40 and then its full length.
    constexpr std::size_t kShown = 40;
    std::string text(1, '"');
    for (std::size_t i = 0; i < word.size() && i < kShown; ++i) {
        // The unsigned type keeps bytes from 0x80 up, as in UTF-8 text, from turning negative and
        // passing for controls. Byte 0x1f is written as \x1f, from its high digit 1 and low digit
        // 15.
        auto c = static_cast<unsigned char>(word[i]);
        if (c < 0x20 || c == 0x7f) {
            const char* digits = "0123456789abcdef";
            text += "\\x";
            text += digits[c >> 4];
            text += digits[c & 15];
        } else {
            text += static_cast<char>(c);
        }
    }
    if (word.size() > kShown) {
        text += "...\" (" + std::to_string(word.size()) + " bytes)";
        return text;
    }
    text += '"';
    return text;
}

bool holdsControl(std::string_view word) {
    return std::any_of(word.begin(), word.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7f;
    });
}

// The bound leaves room for the extra frame that a touch adds for its release, even where long has
// 32 bits.
constexpr long kMaxFrame = 1'000'000'000;
// Beyond any screen (points) and any accelerometer (g): larger numbers are typing mistakes.
constexpr double kMaxTouch = 100000;
constexpr double kMaxTilt = 100;

// The words are views into `text`, which must outlive them. A carriage return counts as a blank,
// so lines with Windows endings parse the same.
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
        // Blanks at the end of the line leave `end` equal to `at`, and no empty word is stored.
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
    // The whole word has to be consumed, so "12x" fails although 12 was read. "-5" does parse and
    // is refused by the sign test.
    if (status != std::errc() || end != word.data() + word.size() || value < 0 || value > kMaxFrame) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> parseNumber(std::string_view word) {
    double value = 0;
    const char* first = word.data();
    // std::from_chars takes no leading plus sign, so it is skipped here to let "+3.5" through.
    if (!word.empty() && word.front() == '+') {
        ++first;
    }
    auto [end, status] = std::from_chars(first, word.data() + word.size(), value);
    // std::from_chars accepts "inf" and "nan" as numbers; the finite test keeps them out of the
    // range checks, where a NaN would pass as it compares false with any limit.
    if (status != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Parses one event line. Whenever a method returns false, `error` holds the message, without the
// line number that InputScript::parse() puts in front.
struct LineParser {
    std::vector<std::string_view> words;
    std::string error;

    bool fail(std::string message) {
        error = std::move(message);
        return false;
    }

    bool expectCount(std::size_t arguments, const char* usage) {
        // The two extra words are the frame and the event name: "10 move 5 6" has four words for
        // two arguments.
        if (words.size() != arguments + 2) {
            return fail(std::string("expected \"FRAME ") + usage + "\"");
        }
        return true;
    }

    bool readPoint(ScriptEvent& event, const char* usage, double limit) {
        if (!expectCount(2, usage)) {
            return false;
        }
        auto x = parseNumber(words[2]);
        auto y = parseNumber(words[3]);
        if (!x || !y) {
            return fail(quoted(!x ? words[2] : words[3]) + " is not a number (expected \"FRAME " + usage +
                        "\")");
        }
        // The limit itself is allowed. When both numbers are too large, the message names X.
        if (std::fabs(*x) > limit || std::fabs(*y) > limit) {
            char range[32];
            std::snprintf(range, sizeof range, "%g", limit);
            return fail(quoted(std::fabs(*x) > limit ? words[2] : words[3]) +
                        " is out of range (expected \"FRAME " + usage + "\" with X and Y from -" + range +
                        " to " + range + ")");
        }
        event.x = *x;
        event.y = *y;
        return true;
    }

    // Needs at least one word; InputScript::parse() skips blank lines before calling it. The event
    // is filled in along the way, so it is usable only when this returns true.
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
            double limit;
        };
        // A "touch" parses just like a "down"; its release is added later by InputScript::parse(),
        // which looks at the word itself.
        static const Point points[] = {{"touch", Kind::Down, "touch X Y", kMaxTouch},
                                       {"down", Kind::Down, "down X Y", kMaxTouch},
                                       {"move", Kind::Move, "move X Y", kMaxTouch},
                                       {"up", Kind::Up, "up X Y", kMaxTouch},
                                       {"tilt", Kind::Tilt, "tilt X Y", kMaxTilt}};
        for (const Point& point : points) {
            if (name == point.name) {
                event.kind = point.kind;
                return readPoint(event, point.usage, point.limit);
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
                // A count of 0 refuses trailing words, so "10 quit now" is an error. The temporary
                // string supplies the terminating null that a string view does not promise, and
                // lives until the call returns.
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
            return fail("unknown key " + quoted(words[2]) + " (expected back or menu)");
        }
        if (name == "hash") {
            if (!expectCount(1, "hash HEX")) {
                return false;
            }
            auto [end, status] =
                std::from_chars(words[2].data(), words[2].data() + words[2].size(), event.hash, 16);
            // The length test demands leading zeros: "ff" is valid hexadecimal but is refused. The
            // end test catches a word of 16 characters with a wrong one in it, and a "0x" prefix
            // fails the same way.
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
            // The name is a single word, so it cannot contain blanks; "shot my file.png" already
            // failed the count above.
            if (holdsControl(words[2])) {
                return fail("the file name " + quoted(words[2]) + " holds a control character");
            }
            event.kind = Kind::Shot;
            event.file = std::string(words[2]);
            return true;
        }
        return fail("unknown event " + quoted(name) +
                    " (expected touch, down, move, up, tilt, key, background, foreground, surface-lost, "
                    "shot, hash or quit)");
    }
};

/// Reads a header line ("device NAME", "seed N", "start WHAT") into `header`; returns false with
/// `error` set when the line is one but is malformed or repeated.
bool parseHeaderLine(const std::vector<std::string_view>& words, int line, ScriptHeader& header,
                     std::string& error) {
    // The caller has checked the first word with isHeaderLine(), so whatever is neither "device"
    // nor "seed" is handled as "start".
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
        // An empty string marks a value not yet given. That works because a word is never empty.
        if (repeated(!header.device.empty())) {
            return false;
        }
        header.device = std::string(words[1]);
        return true;
    }
    if (name == "seed") {
        long seed = 0;
        // With a wrong number of words the status is already an error, so the test below stops
        // before it touches words[1], which may not exist.
        auto [end, status] = words.size() == 2
                                 ? std::from_chars(words[1].data(), words[1].data() + words[1].size(), seed)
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
    if (words.size() < 2) {
        error = "expected \"start WHAT\"";
        return false;
    }
    if (repeated(!header.start.empty())) {
        return false;
    }
    // The words are joined by single spaces, whatever blanks stood between them in the script.
    for (std::size_t i = 1; i < words.size(); ++i) {
        header.start += (i > 1 ? " " : "") + std::string(words[i]);
    }
    header.startLine = line;
    return true;
}

bool isHeaderLine(std::string_view first) {
    return first == "device" || first == "seed" || first == "start";
}

/// Nothing runs after the frame of the first quit: an event later than that is a mistake.
std::string checkQuit(const std::vector<ScriptEvent>& events) {
    // Relies on the events being sorted, so the first quit found is the earliest. Events in the
    // quit's own frame are accepted, but a touch there fails: with a touch and a quit both at
    // frame 10, the release falls on frame 11.
    auto quit = std::find_if(events.begin(), events.end(),
                             [](const ScriptEvent& event) { return event.kind == ScriptEvent::Kind::Quit; });
    if (quit == events.end()) {
        return {};
    }
    auto late =
        std::find_if(quit, events.end(), [&](const ScriptEvent& event) { return event.frame > quit->frame; });
    if (late == events.end()) {
        return {};
    }
    return "line " + std::to_string(late->line) + ": frame " + std::to_string(late->frame) +
           " comes after the quit at frame " + std::to_string(quit->frame) + " (line " +
           std::to_string(quit->line) + "), so it would never run";
}

/// A finger can only move or lift while it is down, and only go down while it is up.
std::string checkFinger(const std::vector<ScriptEvent>& events) {
    // Follows the finger through the sorted events, so it judges the order in which they run, not
    // the order of the lines.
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
        // After this, a finger has to go down again before it can move: down at 5, background at 6
        // and up at 7 is refused at frame 7.
        if (event.kind == Kind::Background) {
            down = false; // going to the background cancels the touch
        }
    }
    return {};
}

} // namespace

InputScript InputScript::parse(std::string_view text) {
    InputScript script;
    // Editors may start a UTF-8 file with a byte-order mark.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    int lineNumber = 0;
    std::size_t at = 0;
    int outOfOrder = 0;
    long latestFrame = -1; // the highest frame so far, in line order, and its line
    int latestLine = 0;
    // The comparison includes the end of the text so that the last line is read without a newline
    // after it. Each pass moves `at` beyond the newline, or beyond the end, which stops the loop.
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        // Without a '#' the search returns npos, and substr() then keeps the whole line. The sign
        // starts a comment even inside a word, so a file name cannot contain one.
        line = line.substr(0, line.find('#'));
        LineParser parser{splitWords(line), {}};
        if (parser.words.empty()) {
            continue;
        }
        if (isHeaderLine(parser.words[0])) {
            if (!script.events_.empty()) {
                parser.error = quoted(parser.words[0]) + " belongs to the header, before the first event";
            }
            // A misplaced header line has its error set already and skips the parsing, so that
            // message is the one reported.
            if (parser.error.empty() && parseHeaderLine(parser.words, lineNumber, script.header_, parser.error)) {
                continue;
            }
            script.events_.clear();
            script.header_ = {};
            script.warnings_.clear();
            script.error_ = "line " + std::to_string(lineNumber) + ": " + parser.error;
            return script;
        }
        ScriptEvent event;
        event.line = lineNumber;
        if (!parser.parse(event)) {
            script.events_.clear();
            script.header_ = {};
            script.warnings_.clear();
            script.error_ = "line " + std::to_string(lineNumber) + ": " + parser.error;
            return script;
        }
        bool tap = parser.words[1] == "touch";
        // The counter grows only for lines that come too early, and just the first gets a detailed
        // warning. Frames 10, 5, 7 warn about 5 and count 7 as well, which adds "1 more line comes
        // after a later frame".
        if (event.frame < latestFrame && outOfOrder++ == 0) {
            script.warnings_.push_back("line " + std::to_string(lineNumber) + ": frame " +
                                       std::to_string(event.frame) + " comes after frame " +
                                       std::to_string(latestFrame) + " (line " + std::to_string(latestLine) +
                                       "); the events run in frame order");
        }
        if (event.frame >= latestFrame) {
            latestFrame = event.frame;
            latestLine = lineNumber;
        }
        script.events_.push_back(event);
        if (tap) {
            // A touch at frame 10 becomes a down at 10 and an up at 11, both with the same line
            // number. The added frame does not raise `latestFrame`, so another line at frame 10
            // may follow without a warning.
            event.kind = ScriptEvent::Kind::Up;
            event.frame += 1;
            script.events_.push_back(event);
        }
    }
    if (outOfOrder > 1) {
        script.warnings_.push_back(std::to_string(outOfOrder - 1) +
                                   (outOfOrder == 2 ? " more line comes" : " more lines come") +
                                   " after a later frame");
    }
    // Events of the same frame must keep their script order. With touches at frames 5 and 6 on
    // successive lines, the first release and the second press share frame 6, and the release has
    // to stay in front or checkFinger() would refuse the press.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    // Both checks need the sorted list, and the quit check runs only when the finger check found
    // nothing.
    script.error_ = checkFinger(script.events_);
    if (script.error_.empty()) {
        script.error_ = checkQuit(script.events_);
    }
    if (!script.error_.empty()) {
        script.warnings_.clear();
        script.events_.clear();
        script.header_ = {};
    }
    return script;
}

InputScript InputScript::load(const std::string& path) {
    // A pipe is fine (a script made on the fly); a directory would read as an empty script.
    std::error_code error;
    // The overload with an error code does not throw; a path that does not exist gives false here
    // and is reported through the stream that fails to open.
    bool directory = std::filesystem::is_directory(path, error);
    std::ifstream in(path, std::ios::binary);
    if (directory || !in) {
        InputScript script;
        script.error_ = path + ": cannot read the input script: " +
                        (directory ? std::string("it is a directory") : std::strerror(errno));
        return script;
    }
    std::stringstream text;
    // An empty file makes this insertion set the fail bit of `text`, but str() still returns an
    // empty string, which parses as a script without events.
    text << in.rdbuf();
    InputScript script = parse(text.str());
    if (!script.ok()) {
        script.error_ = path + ": " + script.error_;
    }
    return script;
}

} // namespace engine

/*
 * Turns the command line into a run the player can start, in two steps. parsePlayerOptions() reads
 * the words and refuses bad values and combinations without touching a file.
 * resolveReplayOptions() then works on the options it produced: it loads the replay, copies the
 * header's values over the options and makes a temporary data directory when the run needs one.
 * Both hand trouble back as text, empty on success, and print nothing themselves.
 */
#include "desktop/PlayerOptions.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "desktop/ReplayStart.h"
#include "engine/platform/desktop/InputScript.h"

#ifndef PIM_REPLAYS_DIR
// Used when the build defines no directory. Being relative, it is looked up from the working
// directory.
#define PIM_REPLAYS_DIR "replays"
#endif

namespace pim {

namespace {

// Reads the whole of `text` as a decimal number of at least `minimum`. from_chars skips no spaces
// and takes no plus sign, and the check of `end` refuses anything after the digits: "12" gives 12,
// while "12x", " 12", "" and a number too large for a long give nothing.
std::optional<long> parseWhole(std::string_view text, long minimum) {
    long value = 0;
    auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (status != std::errc() || end != text.data() + text.size() || value < minimum) {
        return std::nullopt;
    }
    return value;
}

} // namespace

// Walks the words once from left to right and stops at the first fault. An option given twice
// keeps its last value. Combinations are checked after the loop, so the order of the options does
// not matter to them.
ParsedOptions parsePlayerOptions(std::span<const std::string_view> args) {
    ParsedOptions parsed;
    PlayerOptions& options = parsed.options;
    // The options read before the fault stay in the returned copy, so a caller must look at
    // `error` before using them.
    auto fail = [&parsed](std::string message) {
        parsed.error = std::move(message);
        return parsed;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view name = args[i];
        std::optional<std::string_view> inlineValue;
        // Only the first '=' splits, so a value may hold more of them: "--input=a=b" becomes the
        // name "--input" and the value "a=b". Words without the two dashes are left whole.
        if (auto equals = name.find('='); name.starts_with("--") && equals != std::string_view::npos) {
            inlineValue = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        // True when no "=value" was attached. "--help=" still counts as having a value, an empty
        // one, and is refused.
        auto flag = [&]() { return !inlineValue; };
        if (name == "--help" || name == "-h") {
            if (!flag()) {
                return fail(std::string(name) + " takes no value");
            }
            // Reading goes on after --help, so a fault in a later word is still reported.
            options.help = true;
            continue;
        }
        if (name == "--headless" || name == "--showcase" || name == "--demo") {
            if (!flag()) {
                return fail(std::string(name) + " takes no value");
            }
            (name == "--headless" ? options.headless : name == "--showcase" ? options.showcase : options.demo) = true;
            continue;
        }
        std::string_view value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < args.size()) {
            // The next word is taken whatever it looks like and skipped by the loop: in "--input
            // --headless" the second word is the file name and not an option.
            value = args[++i];
        } else {
            // Reached when the last word has no value. The list serves only to choose the message,
            // so an option added to the chain below belongs here too, or it would be called
            // unknown when its value is left out.
            bool known = name == "--device" || name == "--frames" || name == "--screenshot" ||
                         name == "--data-dir" || name == "--input" || name == "--host-log" ||
                         name == "--seed" || name == "--assets" || name == "--record" || name == "--replay" || name == "--autoplay" ||
                         name == "--shots" || name == "--room";
            return fail(known ? std::string(name) + " needs a value"
                              : "unknown option " + std::string(name) + " (see --help)");
        }
        if (name == "--device") {
            auto device = engine::findDeviceProfile(value);
            if (!device) {
                return fail("unknown device \"" + std::string(value) + "\" (one of " +
                            engine::deviceProfileNames() + ")");
            }
            options.device = *device;
            // Keeps a device that was asked for apart from the default one, which a replay may
            // replace without complaint.
            options.deviceGiven = true;
        } else if (name == "--frames") {
            // The optional is stored first and tested afterwards: empty can only mean a refused
            // value here, though in the finished options it means that --frames was not given.
            options.frames = parseWhole(value, 1);
            if (!options.frames) {
                return fail("--frames needs a whole number of 1 or more, not \"" + std::string(value) + "\"");
            }
        } else if (name == "--seed") {
            options.seed = parseWhole(value, 0);
            if (!options.seed) {
                return fail("--seed needs a whole number of 0 or more, not \"" + std::string(value) + "\"");
            }
        } else if (name == "--room") {
            auto room = parseWhole(value, 1);
            // The upper limit is tested while the number is still a long, so the cast to int below
            // cannot cut it. resolveReplayOptions() holds a replay's start room to the same 15.
            if (!room || *room > 15) {
                return fail("--room needs a room number from 1 to 15, not \"" + std::string(value) + "\"");
            }
            options.room = static_cast<int>(*room);
        } else if (value.empty()) {
            // An empty string in the options means "not given", so an empty value is refused
            // before the text options below can store it. The options above have already judged
            // their own values.
            return fail(std::string(name) + " needs a value");
        } else if (name == "--screenshot") {
            options.screenshot = value;
        } else if (name == "--data-dir") {
            options.dataDir = value;
        } else if (name == "--input") {
            options.input = value;
        } else if (name == "--host-log") {
            options.hostLog = value;
        } else if (name == "--assets") {
            options.assetsDir = value;
        } else if (name == "--record") {
            options.record = value;
        } else if (name == "--replay") {
            options.replay = value;
        } else if (name == "--autoplay") {
            options.autoplay = value;
        } else if (name == "--shots") {
            options.shots = value;
        } else {
            // Catches an unknown name that came with a value or was followed by another word; one
            // at the end of the line was refused further up.
            return fail("unknown option " + std::string(name) + " (see --help)");
        }
    }
    // Counts the sources of input: --demo together with --input FILE makes 2 and is refused.
    // --record is not counted, because it takes the input down and does not supply it.
    int plays = (options.demo ? 1 : 0) + (!options.replay.empty() ? 1 : 0) + (!options.input.empty() ? 1 : 0) +
                (!options.autoplay.empty() ? 1 : 0);
    if (plays > 1) {
        return fail("--demo, --replay, --autoplay and --input each give the run's input: use one of them");
    }
    if ((options.demo || !options.replay.empty()) && options.showcase) {
        return fail("--showcase has no replays");
    }
    if (options.showcase && options.room) {
        return fail("--room plays the game: it does not go with --showcase");
    }
    return parsed;
}

std::string replaysDirectory() {
    return PIM_REPLAYS_DIR;
}

namespace {

// Gives the run a new, empty data directory unless one is already named. A directory from
// --data-dir keeps dataDirIsTemporary false, which matters because the player removes a temporary
// one at the end. Returns the error text, empty on success.
std::string giveDataOfItsOwn(PlayerOptions& options) {
    if (!options.dataDir.empty()) {
        return {};
    }
    // With an error_code the lookup reports failure here instead of throwing.
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) {
        return "no directory for the run's saved data: " + error.message();
    }
    // mkdtemp() replaces the six X's inside this string's own buffer, so `made` must be writable,
    // must end in them, and afterwards holds the real name.
    std::string made = (base / "pim-run-XXXXXX").string();
    if (mkdtemp(made.data()) == nullptr) {
        return "cannot make a directory for the run's saved data in " + base.string() + ": " +
               std::strerror(errno);
    }
    options.dataDir = made;
    options.dataDirIsTemporary = true;
    return {};
}

} // namespace

// Device, seed, room and input are overwritten only after the replay has passed its checks, and
// the temporary directory comes last, so that a refused replay leaves no directory behind.
std::string resolveReplayOptions(PlayerOptions& options) {
    // An autoplayed run, like a replayed or recorded one, is no run of the player's: it plays on saved
    // data of its own unless --data-dir names some.
    if (options.record.empty() && options.replay.empty() && !options.demo) {
        return options.autoplay.empty() ? std::string() : giveDataOfItsOwn(options);
    }
    if (!options.record.empty() && !options.seed) {
        options.seed = 1; // a replay must name its seed
    }
    if (options.demo) {
        // From here a demo goes the same way as --replay. The path follows the chosen or default
        // device, and a filled `replay` is also what makes Player::replaying() true.
        options.replay = replaysDirectory() + "/" + std::string(options.device.name) + "/full-run.replay";
    }
    // Only --record is left at this point: there is no script to load.
    if (options.replay.empty()) {
        return giveDataOfItsOwn(options);
    }
    engine::InputScript script = engine::InputScript::load(options.replay);
    if (!script.ok()) {
        return options.demo ? "the demo has no replay for the device " + std::string(options.device.name) + " (" +
                                  script.error() + ")"
                            : script.error();
    }
    const engine::ScriptHeader& header = script.header();
    // Has to come before the header's values are used, since the seed is dereferenced below
    // without a test of its own.
    if (!header.complete()) {
        return options.replay + ": not a replay: it lacks the header lines \"device NAME\", \"seed N\" and \"start "
                                "title\" (or \"start room N\")";
    }
    auto device = engine::findDeviceProfile(header.device);
    if (!device) {
        return options.replay + ": unknown device \"" + header.device + "\"";
    }
    // Only a device named on the command line can contradict the replay; without --device the
    // recorded one simply takes over.
    if (options.deviceGiven && device->name != options.device.name) {
        return options.replay + " was recorded on " + header.device + ", not on " + std::string(options.device.name);
    }
    if (options.seed && *options.seed != *header.seed) {
        return options.replay + " was recorded with the seed " + std::to_string(*header.seed) + ", not " +
               std::to_string(*options.seed);
    }
    const auto& events = script.events();
    if (std::none_of(events.begin(), events.end(),
                     [](const engine::ScriptEvent& event) { return event.kind == engine::ScriptEvent::Kind::Check; })) {
        return options.replay + ": holds no state hash (\"FRAME hash HEX\" lines), so nothing of the run could be "
                                "compared with the recording";
    }
    // The title gives 0, which is a value: `!room` is true only when the words name neither the
    // title nor a room.
    const std::optional<int> room = startRoom(header.start);
    if (!room) {
        return options.replay + ": " + startLineError(header);
    }
    if (*room > 15) {
        return options.replay + ": starts in room " + std::to_string(*room) + ", and the tower has 15";
    }
    if (*room != 0) {
        options.room = *room;
    }
    // The replay now runs as an ordinary input script under the recorded device and seed. `replay`
    // stays set beside `input`, and that tells it from a plain --input run.
    options.device = *device;
    options.seed = header.seed;
    options.input = options.replay;
    return giveDataOfItsOwn(options);
}

// The device list is built from the profiles, so a new profile shows up by itself. The option text
// is kept by hand and has to follow the parser; its "5 seconds" for --shots restates
// kShotInterval, 300 frames at 60 a second.
std::string playerUsage() {
    std::string devices;
    for (const engine::DeviceProfile& device : engine::deviceProfiles()) {
        devices += "      " + std::string(device.name) + "  (" +
                   std::string(engine::toString(device.platform)) + ", " +
                   std::to_string(device.widthPoints) + "x" + std::to_string(device.heightPoints) +
                   " points" + (device.contentScale != 1 ? ", high resolution ×2" : "") + ")\n";
    }
    return "Usage: pim [options]\n"
           "Plays the game in a window that emulates a phone or tablet.\n"
           "\n"
           "Options:\n"
           "  --device NAME      the emulated device (default " +
           std::string(engine::defaultDeviceProfile().name) + "):\n" + devices +
           "  --headless         run with no display (exact 1/60 s frames)\n"
           "  --frames N         stop after N frames (headless default: 120, or the input script's end)\n"
           "  --screenshot FILE  write the last frame as a PNG\n"
           "  --data-dir DIR     where saved data lives (default: " +
           defaultDataDirectory() +
           ")\n"
           "  --input FILE       play a timed input script\n"
           "  --host-log FILE    write one line per host request (name and arguments)\n"
           "  --seed N           seed the random numbers\n"
           "  --assets DIR       where the game's assets are (default: the source tree's assets/)\n"
           "  --showcase         run the engine showcase instead of the game\n"
           "  --room N           start a run directly in room N (1 to 15), as if the rooms before it were\n"
           "                     cleared with the clock at 0\n"
           "  --record FILE      write the run as a replay (its input and state hashes)\n"
           "  --replay FILE      play a replay; stops with status 3 at the first frame that differs\n"
           "  --demo             the game plays itself through the tower (a committed replay)\n"
           "  --shots DIR        write a PNG every 5 seconds and at the end into DIR\n"
           "  --autoplay DIR     play from the title through the tower with the rooms' plans in DIR\n"
           "                     (room-NN.plan, made by roomplan); with --record it makes a full-run replay\n"
           "  --help             show this text\n"
           "\n"
           "Keys: the mouse is the finger; arrow keys or WASD tilt the device (Shift: all the way), as does\n"
           "a gamepad's left stick; Escape is the back key, F1 the menu key, F11 toggles full screen.\n"
           "Leaving the window (focus lost or minimised) sends the game to the background.\n"
           "\n"
           "Input script: one event a line, '#' starts a comment; X Y in window points from the bottom "
           "left:\n"
           "  FRAME touch X Y | down X Y | move X Y | up X Y   the finger (touch: down, and up a frame "
           "later)\n"
           "  FRAME tilt X Y                                   accelerometer x, y in g, held until the next "
           "tilt\n"
           "  FRAME key back|menu\n"
           "  FRAME background | foreground | surface-lost | quit\n"
           "  FRAME shot FILE                                  write that frame as a PNG\n"
           "  FRAME hash HEX                                   the state hash of a recorded run after FRAME;\n"
           "                                                   a different state stops the run (status 3)\n";
}

// Only works out the path and creates nothing.
std::string defaultDataDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is passed over, as the XDG base directory rules ask, and HOME is
    // tried next.
    if (xdg && *xdg == '/') {
        return std::string(xdg) + "/pim";
    }
    const char* home = std::getenv("HOME");
    if (home && *home) {
        return std::string(home) + "/.local/share/pim";
    }
    // With neither variable usable, the saved data depends on the directory the player is started
    // from.
    return "pim-data";
}

} // namespace pim

/*
 * Turns a seed into a timed input script, one text line per event. Generator carries a frame
 * number forward: event picks a kind by weight, writes its lines through Writer and returns the
 * frame it ended on, and run adds a random gap before the next one. The draws come in sequence
 * from one random_, so adding, dropping or moving a draw changes all that follows it for a given
 * seed.
 */
#include "tools/soak/SoakScript.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/Random.h"

namespace soak {

namespace {

/// Appends lines "FRAME event ..." in frame order.
class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}

    // Formats without conversions, such as "quit", leave a and b unused, which printf allows. An
    // event text over 95 characters would be cut short.
    void line(long frame, const char* format, double a = 0, double b = 0) {
        char event[96];
        std::snprintf(event, sizeof event, format, a, b);
        out_ += std::to_string(frame) + " " + event + "\n";
    }

private:
    std::string& out_;
};

class Generator {
public:
    // Keeps references to both arguments, so settings and the string must outlive the generator.
    Generator(const SoakSettings& settings, std::string& out)
        : settings_(settings), random_(settings.seed), out_(out) {}

    void run() {
        long frame = gap(60);
        // The latest start is the frame before quit, which leaves a drag one more frame for its
        // "up". With 2 frames the first gap already reaches the end and the script holds just
        // "quit".
        while (frame < settings_.frames - 1) {
            frame = event(frame);
            frame += gap(90);
        }
        out_.line(settings_.frames - 1, "quit");
    }

private:
    // Gives 1 to most, not 0, so the frame number moves on at each step.
    long gap(int most) { return 1 + static_cast<long>(random_.next() % static_cast<std::uint32_t>(most)); }
    bool chance(float p) { return random_.uniform() < p; }
    float x() { return random_.uniform() * settings_.width; }
    float y() { return random_.uniform() * settings_.height; }
    long last() const { return settings_.frames - 1; }

    /// Writes one random event (or a few that belong together) from `frame` on; returns the frame
    /// of its last line.
    long event(long frame) {
        // One draw picks the kind by cumulative bounds: 0.35 is past 0.30 but under 0.40, so it is
        // a drag. The shares are 30% touch, 10% drag, 30% tilt, 6% key, 16% trip away and 8% lost
        // surface.
        float pick = random_.uniform();
        if (pick < 0.30f) {
            out_.line(frame, "touch %.1f %.1f", x(), y());
            // Counts one frame past the touch line: after a touch at 40 the next event comes at 42
            // or later.
            return frame + 1;
        }
        if (pick < 0.40f) {
            return drag(frame);
        }
        if (pick < 0.70f) {
            tilt(frame);
            return frame;
        }
        if (pick < 0.76f) {
            out_.line(frame, chance(0.5f) ? "key back" : "key menu");
            return frame;
        }
        if (pick < 0.92f) {
            return awayAndBack(frame);
        }
        out_.line(frame, "surface-lost");
        return frame;
    }

    void tilt(long frame) {
        if (chance(0.2f)) {
            // The second chance is drawn only when this one fails, so forward tilts make up 30% of
            // the remaining 80%, or 24%.
            out_.line(frame, "tilt 0 0");
        } else if (chance(0.3f)) {
            // Forward, as a player starts a room.
            out_.line(frame, "tilt %.3f %.3f", random_.signedUniform() * 0.3f, 0.15f + random_.uniform() * 0.85f);
        } else {
            out_.line(frame, "tilt %.3f %.3f", random_.signedUniform(), random_.signedUniform());
        }
    }

    long drag(long frame) {
        out_.line(frame, "down %.1f %.1f", x(), y());
        int moves = static_cast<int>(random_.next() % 6);
        for (int i = 0; i < moves && frame < last() - 1; ++i) {
            frame += gap(8);
            // Moves stay before the last frame, which is kept for "up". With 100 frames, a drag
            // begun at 95 with a gap of 5 writes its move at 98, leaves the loop and ends at 99.
            out_.line(std::min(frame, last() - 1), "move %.1f %.1f", x(), y());
        }
        frame = std::min(frame + gap(8), last());
        out_.line(frame, "up %.1f %.1f", x(), y());
        return frame;
    }

    /// Background and, a while later, foreground; the surface is often lost meanwhile, as a phone
    /// drops it while the app is away. Nothing else arrives while away.
    long awayAndBack(long frame) {
        out_.line(frame, "background");
        if (chance(0.3f)) {
            frame = std::min(frame + gap(30), last());
            out_.line(frame, "surface-lost");
        }
        // Near the end the lines may share the last frame; they still stand in the order written,
        // ahead of "quit".
        frame = std::min(frame + gap(180), last());
        out_.line(frame, "foreground");
        return frame;
    }

    const SoakSettings& settings_;
    engine::Random random_;
    Writer out_;
};

} // namespace

std::string soakScript(const SoakSettings& settings) {
    std::string out = "# soak run: seed " + std::to_string(settings.seed) + ", " + std::to_string(settings.frames) +
                      " frames\n";
    Generator(settings, out).run();
    return out;
}

} // namespace soak

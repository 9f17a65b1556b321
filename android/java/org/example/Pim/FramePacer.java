package org.example.Pim;

/**
 * Holds the frames to the game's rate on displays that refresh faster: the game steps once per
 * frame, so 120 frames a second would play it at twice the speed. Frames keep to a fixed grid of
 * deadlines; one may start a little early, so that a display already at the game's rate, whose
 * frames come a hair before the grid, never waits and never misses its refresh.
 */
final class FramePacer {
    /** How early a frame may start without waiting. */
    static final long SLACK_NANOS = 2_000_000L;

    private final long interval;
    private long next;
    private boolean started;

    FramePacer(long intervalNanos) {
        interval = intervalNanos;
    }

    /** How long to wait before drawing the frame asked for at {@code now} (nanoseconds). */
    long delayBefore(long now) {
        if (!started || now - next > interval) {
            // The first frame, or one after a stall (the app was away): start the grid afresh.
            started = true;
            next = now + interval;
            return 0;
        }
        long wait = next - SLACK_NANOS - now;
        next += interval;
        return wait > 0 ? wait : 0;
    }
}

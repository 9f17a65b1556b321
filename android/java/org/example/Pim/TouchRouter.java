package org.example.Pim;

import android.view.MotionEvent;

/** Turns one touch event of the screen into the library's touch calls. */
final class TouchRouter {
    /** The library's four touch calls. */
    interface Sink {
        void begin(int id, float x, float y);
        void end(int id, float x, float y);
        void move(int[] ids, float[] xs, float[] ys);
        void cancel(int[] ids, float[] xs, float[] ys);
    }

    private TouchRouter() {}

    /**
     * Delivers an event: {@code action} is its masked action, {@code index} the pointer it is about
     * (for a finger down or up), and the arrays hold every pointer on the screen, in pixels from
     * the top left. A finger down or up names only its own pointer; a move or a cancel names all.
     */
    static void route(int action, int index, int[] ids, float[] xs, float[] ys, Sink sink) {
        switch (action) {
        case MotionEvent.ACTION_DOWN:
        case MotionEvent.ACTION_POINTER_DOWN:
            if (index >= 0 && index < ids.length) {
                sink.begin(ids[index], xs[index], ys[index]);
            }
            break;
        case MotionEvent.ACTION_UP:
        case MotionEvent.ACTION_POINTER_UP:
            if (index >= 0 && index < ids.length) {
                sink.end(ids[index], xs[index], ys[index]);
            }
            break;
        case MotionEvent.ACTION_MOVE:
            sink.move(ids, xs, ys);
            break;
        case MotionEvent.ACTION_CANCEL:
            sink.cancel(ids, xs, ys);
            break;
        default:
            break; // hover and the like are not touches
        }
    }
}

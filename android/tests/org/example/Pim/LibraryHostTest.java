package org.example.Pim;

import static org.example.Pim.Checks.check;

import android.util.Log;
import android.view.MotionEvent;

import java.io.File;
import java.nio.file.Files;
import java.util.List;

/**
 * The app's renderer and activity classes, as packed in the APK, hosting a real libpim.so on a
 * desktop JVM (the library makes a headless GL context of its own when none is current): the
 * surface's callbacks start the game, its requests reach the activity's static methods, a touch
 * starts a run, back on the title offers to leave, and the app going away and a new GL context
 * come back to the same game.
 *
 * Usage: java -cp ... org.example.Pim.LibraryHostTest LIBPIM_SO ASSETS_DIR
 */
public final class LibraryHostTest {
    private static void frames(PimRenderer renderer, int count) {
        for (int i = 0; i < count; i++) {
            renderer.onDrawFrame(null);
        }
    }

    /** A tap at surface pixels (x, y) from the top left, as the view routes it. */
    private static void tap(PimRenderer renderer, float x, float y) {
        int[] ids = {0};
        float[] xs = {x};
        float[] ys = {y};
        TouchRouter.route(MotionEvent.ACTION_DOWN, 0, ids, xs, ys, renderer);
        frames(renderer, 1);
        TouchRouter.route(MotionEvent.ACTION_UP, 0, ids, xs, ys, renderer);
        frames(renderer, 1);
    }

    /** The requests the activity logged (in order), one text. */
    private static String requests() {
        StringBuilder all = new StringBuilder();
        for (String line : Log.take()) {
            all.append(line).append('\n');
        }
        return all.toString();
    }

    private static boolean audibleIn(short[] samples) {
        for (short sample : samples) {
            if (sample != 0) {
                return true;
            }
        }
        return false;
    }

    private static boolean inOrder(String text, String... parts) {
        int at = 0;
        for (String part : parts) {
            at = text.indexOf(part, at);
            if (at < 0) {
                return false;
            }
            at += part.length();
        }
        return true;
    }

    /** Pulls `frames` frames of sound in blocks as the sound output does; whether any was not silent. */
    private static boolean audible(PimRenderer renderer, int frames) {
        short[] block = new short[SoundOutput.BLOCK_FRAMES * SoundOutput.CHANNELS];
        boolean heard = false;
        for (int pulled = 0; pulled < frames; pulled += SoundOutput.BLOCK_FRAMES) {
            check(renderer.fill(block, SoundOutput.BLOCK_FRAMES) == SoundOutput.BLOCK_FRAMES, "a block is mixed");
            for (short sample : block) {
                heard |= sample != 0;
            }
        }
        return heard;
    }

    public static void main(String[] args) throws Exception {
        final String assets = new File(args[1]).getAbsolutePath();
        final String data = Files.createTempDirectory("pim-host-data").toString();
        System.load(new File(args[0]).getAbsolutePath());
        PimRenderer renderer = new PimRenderer(new PimRenderer.Paths() {
            @Override
            public String resourceRoot() {
                return assets;
            }

            @Override
            public String writableDirectory() {
                return data;
            }
        });

        // Input before the first surface has no game to go to.
        renderer.begin(0, 10, 10);
        renderer.key(PimRenderer.KEY_BACK);
        renderer.accelerometer(0, 0.5f, -0.8f, 1);
        check(Log.take().isEmpty(), "input before the game runs is dropped quietly");

        // The sound: silence before the game runs, and buffers that cannot hold the frames asked
        // for are refused with nothing written.
        short[] marked = new short[SoundOutput.BLOCK_FRAMES * SoundOutput.CHANNELS];
        java.util.Arrays.fill(marked, (short) 7);
        check(renderer.fill(marked, SoundOutput.BLOCK_FRAMES) == SoundOutput.BLOCK_FRAMES
                && !audibleIn(marked), "silence before the game runs");
        short[] tooShort = {7, 7, 7};
        int[][] refused = {{-1, 4}, {0, 0}, {0, -5}, {3, 2}, {3, 1 << 30}};
        for (int[] c : refused) {
            short[] buffer = c[0] < 0 ? null : java.util.Arrays.copyOf(tooShort, c[0]);
            check(renderer.fill(buffer, c[1]) == 0 && (buffer == null || buffer.length == 0 || buffer[0] == 7),
                    "a buffer of " + c[0] + " samples for " + c[1] + " frames is refused");
        }

        renderer.onSurfaceCreated(null, null);
        renderer.onSurfaceChanged(null, 720, 1280);
        frames(renderer, 10);
        check(audible(renderer, SoundOutput.RATE / 2), "the title's music reaches the buffer");
        String title = requests();
        check(inOrder(title, "showAd:", "showGenuineAd 0:", "showIconAd 1:"),
                "the title's requests reach the activity:\n" + title);

        renderer.key(PimRenderer.KEY_BACK);
        String back = requests();
        check(inOrder(back, "showAidExitAd (the advertisement):", "exit: no activity in front"),
                "back on the title offers to leave:\n" + back);
        renderer.key(PimRenderer.KEY_MENU);
        frames(renderer, 1);

        // The start button of the title on this screen.
        tap(renderer, 190, 1280 - 397);
        frames(renderer, 70);
        String game = requests();
        check(inOrder(game, "showAd:", "showGenuineAd 0:", "genuineAdPreparation:", "showIconAd 0:"),
                "a tap on start opens the game screen:\n" + game);

        // Tilting before the run starts, back in the game (the game does not act on it), the app
        // going away and coming back with a new GL context: the same game goes on.
        renderer.accelerometer(0, 0.5f, -0.8f, 1_000_000_000L);
        renderer.key(PimRenderer.KEY_BACK);
        renderer.pause();
        renderer.resume();
        renderer.onSurfaceCreated(null, null);
        renderer.onSurfaceChanged(null, 720, 1280);
        frames(renderer, 5);
        renderer.onSurfaceChanged(null, 720, 1280); // the same context's new window surface
        frames(renderer, 5);
        List<String> after = Log.take();
        check(after.isEmpty(), "a new context and a trip to the background change no screen: " + after);

        Checks.finish("library host");
    }
}

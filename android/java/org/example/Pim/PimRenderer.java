package org.example.Pim;

import android.opengl.GLSurfaceView;
import android.util.Log;

import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * The game's side of the GL surface. Every native of libpim.so is called from here, on the GL
 * thread (the surface's callbacks run there, and input reaches it through the view's event queue),
 * but the sound's, which the sound output's thread calls.
 */
public final class PimRenderer implements GLSurfaceView.Renderer, TouchRouter.Sink, SoundOutput.Source {
    private static final String TAG = "PimRenderer";
    /** The game's frame interval: 1/60 s. */
    static final long FRAME_NANOS = 1_000_000_000L / 60;
    /** Back and menu, as the library numbers them. */
    static final int KEY_BACK = 4;
    static final int KEY_MENU = 82;

    /** Where the game's files and saved data are; asked for on the GL thread, once per process. */
    interface Paths {
        /** The folder holding the unpacked assets, or null when they could not be unpacked. */
        String resourceRoot();
        String writableDirectory();
    }

    /** The library takes its paths once per process, before its first surface. */
    private static boolean pathsGiven;

    private final Paths paths;
    private final FramePacer pacer = new FramePacer(FRAME_NANOS);
    /** A new GL context was made: the next surface size starts or restores the game. */
    private boolean contextIsNew;
    /** The game has been started on the current context. */
    private boolean running;
    private int width;
    private int height;

    PimRenderer(Paths paths) {
        this.paths = paths;
    }

    @Override
    public void onSurfaceCreated(GL10 unused, EGLConfig config) {
        // A new EGL context: either the first of the process or one made after the old was lost.
        contextIsNew = true;
        running = false;
    }

    @Override
    public void onSurfaceChanged(GL10 unused, int newWidth, int newHeight) {
        if (!contextIsNew) {
            // The window surface was made again on the same context (the app came back): every GL
            // object is still valid. The game has no way to change its size later, so a new size
            // (a resized window) is only noted.
            if (newWidth != width || newHeight != height) {
                Log.i(TAG, "surface is now " + newWidth + "x" + newHeight + "; the game keeps "
                        + width + "x" + height);
            }
            return;
        }
        contextIsNew = false;
        if (!pathsGiven) {
            String root = paths.resourceRoot();
            if (root == null) {
                return; // the activity has said why; nothing can run
            }
            nativeSetPaths(root, paths.writableDirectory());
            pathsGiven = true;
        }
        width = newWidth;
        height = newHeight;
        // The first call in the process starts the game; a later one rebuilds its GL objects in
        // this new context.
        nativeInit(newWidth, newHeight);
        running = true;
    }

    @Override
    public void onDrawFrame(GL10 unused) {
        if (!running) {
            return;
        }
        long wait = pacer.delayBefore(System.nanoTime());
        if (wait > 0) {
            try {
                Thread.sleep(wait / 1_000_000L, (int) (wait % 1_000_000L));
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
        }
        nativeRender();
    }

    // What the activity and the view post to the GL thread. Before the game runs on a context there
    // is nobody to tell.

    void pause() {
        if (running) {
            nativeOnPause();
        }
    }

    void resume() {
        if (running) {
            nativeOnResume();
        }
    }

    void key(int keyCode) {
        if (running) {
            nativeKeyDown(keyCode);
        }
    }

    void accelerometer(float x, float y, float z, long timestamp) {
        if (running) {
            nativeAccelerometer(x, y, z, timestamp);
        }
    }

    @Override
    public void begin(int id, float x, float y) {
        if (running) {
            nativeTouchesBegin(id, x, y);
        }
    }

    @Override
    public void end(int id, float x, float y) {
        if (running) {
            nativeTouchesEnd(id, x, y);
        }
    }

    @Override
    public void move(int[] ids, float[] xs, float[] ys) {
        if (running) {
            nativeTouchesMove(ids, xs, ys);
        }
    }

    @Override
    public void cancel(int[] ids, float[] xs, float[] ys) {
        if (running) {
            nativeTouchesCancel(ids, xs, ys);
        }
    }

    /** The next mixed frames of the game's sound; silence before the game runs. */
    @Override
    public int fill(short[] buffer, int frames) {
        return nativeFillAudio(buffer, frames);
    }

    // libpim.so's natives (JNI names follow this class's path).
    private native void nativeSetPaths(String resourceRoot, String writableDir);
    private native void nativeInit(int width, int height);
    private native void nativeRender();
    private native void nativeOnPause();
    private native void nativeOnResume();
    private native void nativeTouchesBegin(int id, float x, float y);
    private native void nativeTouchesEnd(int id, float x, float y);
    private native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);
    private native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);
    private native boolean nativeKeyDown(int keyCode);
    private native void nativeAccelerometer(float x, float y, float z, long timestamp);
    private native int nativeFillAudio(short[] buffer, int frames);
}

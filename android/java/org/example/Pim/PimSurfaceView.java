package org.example.Pim;

import android.content.Context;
import android.opengl.GLSurfaceView;
import android.view.MotionEvent;

/**
 * The game's GL ES 2.0 surface. Input arrives here on the UI thread; it is copied at once (the
 * system reuses its event objects) and handed to the renderer on the GL thread.
 */
final class PimSurfaceView extends GLSurfaceView {
    private final PimRenderer renderer;

    PimSurfaceView(Context context, PimRenderer renderer) {
        super(context);
        this.renderer = renderer;
        setEGLContextClientVersion(2);
        setEGLConfigChooser(8, 8, 8, 8, 0, 0);
        // Keep the GL objects across a trip to the background where the device can.
        setPreserveEGLContextOnPause(true);
        setRenderer(renderer);
        setRenderMode(RENDERMODE_CONTINUOUSLY);
        setFocusableInTouchMode(true);
    }

    @Override
    public boolean onTouchEvent(MotionEvent event) {
        final int action = event.getActionMasked();
        final int index = event.getActionIndex();
        int count = event.getPointerCount();
        final int[] ids = new int[count];
        final float[] xs = new float[count];
        final float[] ys = new float[count];
        for (int i = 0; i < count; i++) {
            ids[i] = event.getPointerId(i);
            xs[i] = event.getX(i);
            ys[i] = event.getY(i);
        }
        queueEvent(new Runnable() {
            @Override
            public void run() {
                TouchRouter.route(action, index, ids, xs, ys, renderer);
            }
        });
        return true;
    }

    /** A key for the game (back or menu). */
    void sendKey(final int keyCode) {
        queueEvent(new Runnable() {
            @Override
            public void run() {
                renderer.key(keyCode);
            }
        });
    }

    void sendTilt(final float x, final float y, final float z, final long timestamp) {
        queueEvent(new Runnable() {
            @Override
            public void run() {
                renderer.accelerometer(x, y, z, timestamp);
            }
        });
    }

    /** The app goes to the background: the game hears it first, then the GL thread stops. */
    void pauseGame() {
        queueEvent(new Runnable() {
            @Override
            public void run() {
                renderer.pause();
            }
        });
        onPause();
    }

    /** The app comes back: the GL thread starts again, then the game hears it. */
    void resumeGame() {
        onResume();
        queueEvent(new Runnable() {
            @Override
            public void run() {
                renderer.resume();
            }
        });
    }
}

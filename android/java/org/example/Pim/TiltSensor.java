package org.example.Pim;

import android.hardware.Sensor;
import android.hardware.SensorEvent;
import android.hardware.SensorEventListener;
import android.hardware.SensorManager;
import android.util.Log;
import android.view.Surface;

/**
 * The accelerometer, read at the game's rate while the app is in front, and turned into the
 * game's terms: units of the Earth's gravity, x to the right of the screen, y up it, and the
 * reading of a device lying face up being z = -1 (gravity itself, where Android reports the
 * opposite force).
 */
final class TiltSensor implements SensorEventListener {
    private static final String TAG = "TiltSensor";
    /** One sample per frame of the game. */
    static final int SAMPLING_PERIOD_US = (int) (PimRenderer.FRAME_NANOS / 1000L);

    /** Receives each sample, on the thread that registered the sensor. */
    interface Listener {
        void onTilt(float x, float y, float z, long timestampNanos);
    }

    private final SensorManager manager;
    private final Sensor sensor;
    private final Listener listener;
    private final float[] game = new float[3];
    private int rotation = Surface.ROTATION_0;

    TiltSensor(SensorManager manager, Listener listener) {
        this.manager = manager;
        this.sensor = manager != null ? manager.getDefaultSensor(Sensor.TYPE_ACCELEROMETER) : null;
        this.listener = listener;
        if (sensor == null) {
            Log.w(TAG, "this device has no accelerometer; the agent cannot be steered");
        }
    }

    /** Starts the samples; {@code displayRotation} is the screen's turn from the device's own. */
    void start(int displayRotation) {
        rotation = displayRotation;
        if (sensor != null) {
            manager.registerListener(this, sensor, SAMPLING_PERIOD_US);
        }
    }

    void stop() {
        if (sensor != null) {
            manager.unregisterListener(this);
        }
    }

    @Override
    public void onSensorChanged(SensorEvent event) {
        toGame(event.values, rotation, game);
        listener.onTilt(game[0], game[1], game[2], event.timestamp);
    }

    @Override
    public void onAccuracyChanged(Sensor changed, int accuracy) {}

    /**
     * Converts a reading in the device's axes (m/s², Android's sign) into the game's: the device's
     * axes are turned by the screen's rotation so that x and y follow the picture the player sees.
     */
    static void toGame(float[] device, int displayRotation, float[] out) {
        float x = device[0];
        float y = device[1];
        float screenX;
        float screenY;
        switch (displayRotation) {
        case Surface.ROTATION_90:
            screenX = -y;
            screenY = x;
            break;
        case Surface.ROTATION_180:
            screenX = -x;
            screenY = -y;
            break;
        case Surface.ROTATION_270:
            screenX = y;
            screenY = -x;
            break;
        default:
            screenX = x;
            screenY = y;
            break;
        }
        out[0] = -screenX / SensorManager.GRAVITY_EARTH;
        out[1] = -screenY / SensorManager.GRAVITY_EARTH;
        out[2] = -device[2] / SensorManager.GRAVITY_EARTH;
    }
}

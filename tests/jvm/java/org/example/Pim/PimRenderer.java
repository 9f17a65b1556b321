package org.example.Pim;

/** The renderer side of a host: loads the library and declares its natives. */
public final class PimRenderer {
    public static void load(String path) { System.load(path); }

    public native void nativeSetPaths(String resourceRoot, String writableDir);
    public native void nativeInit(int width, int height);
    public native void nativeRender();
    public native void nativeOnPause();
    public native void nativeOnResume();
    public native void nativeTouchesBegin(int id, float x, float y);
    public native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);
    public native void nativeTouchesEnd(int id, float x, float y);
    public native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);
    public native boolean nativeKeyDown(int keyCode);
    public native void nativeAccelerometer(float x, float y, float z, long timestamp);
}

// The JNI natives of the host's renderer class.
#pragma once

// The natives of the host's renderer class, as libpim.so exports them. The class path is a build
// setting; JNI derives each symbol's name from it.

#include <jni.h>

#include "native/Settings.h"

#define PIM_CONCAT_(a, b) a##b
#define PIM_CONCAT(a, b) PIM_CONCAT_(a, b)
/// The exported name of a native of the renderer class.
#define RENDERER_NATIVE(name) PIM_CONCAT(PIM_RENDERER_JNI_PREFIX, name)

extern "C" {
JNIEXPORT void JNICALL RENDERER_NATIVE(nativeSetPaths)(JNIEnv* env, jobject, jstring resourceRoot,
                                                       jstring writableDir);
JNIEXPORT void JNICALL RENDERER_NATIVE(nativeInit)(JNIEnv*, jobject, jint width, jint height);
JNIEXPORT void JNICALL RENDERER_NATIVE(nativeRender)(JNIEnv*, jobject);
JNIEXPORT void JNICALL RENDERER_NATIVE(nativeOnPause)(JNIEnv*, jobject);
JNIEXPORT void JNICALL RENDERER_NATIVE(nativeOnResume)(JNIEnv*, jobject);
JNIEXPORT void JNICALL RENDERER_NATIVE(nativeTouchesBegin)(JNIEnv*, jobject, jint id, jfloat x, jfloat y);
JNIEXPORT void JNICALL RENDERER_NATIVE(nativeTouchesEnd)(JNIEnv*, jobject, jint id, jfloat x, jfloat y);
JNIEXPORT void JNICALL RENDERER_NATIVE(nativeTouchesMove)(JNIEnv* env, jobject, jintArray ids, jfloatArray xs,
                                                          jfloatArray ys);
JNIEXPORT void JNICALL RENDERER_NATIVE(nativeTouchesCancel)(JNIEnv* env, jobject, jintArray ids,
                                                            jfloatArray xs, jfloatArray ys);
JNIEXPORT jboolean JNICALL RENDERER_NATIVE(nativeKeyDown)(JNIEnv*, jobject, jint keyCode);
JNIEXPORT void JNICALL RENDERER_NATIVE(nativeAccelerometer)(JNIEnv*, jobject, jfloat x, jfloat y, jfloat z,
                                                            jlong timestamp);
/// Mixes the next `frames` frames of sound (44.1 kHz, 16-bit, stereo, interleaved) into the start
/// of `buffer`; returns `frames`, or 0 (logged, nothing written) for no buffer or one too short.
JNIEXPORT jint JNICALL RENDERER_NATIVE(nativeFillAudio)(JNIEnv* env, jobject, jshortArray buffer, jint frames);
}

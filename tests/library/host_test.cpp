// A real JVM loads the shipped libpim.so and drives the game through its host contract alone: the
// renderer's natives, the host activity's methods, the C request functions, and the pixels of the GL
// context the library draws into (it makes a headless one of its own, there being no phone's).

#include <GLES2/gl2.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "JvmHost.h"
#include "ScratchDirectory.h"

namespace {

// Landscape: nothing on the title moves there (in portrait a badge pulses), so frames compare.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

class LibraryHost : public ::testing::Test {
protected:
    void SetUp() override {
        env_ = JvmHost::instance().env();
        renderer_ = JvmHost::instance().newRenderer();
        data_ = scratch_ / "data";
    }
    void TearDown() override {
        env_->DeleteLocalRef(renderer_);
        EXPECT_EQ(JvmHost::output().find("WARNING"), std::string::npos) << JvmHost::output();
    }

    template <class... Args> void call(const char* name, const char* signature, Args... args) {
        jclass type = env_->GetObjectClass(renderer_);
        jmethodID method = env_->GetMethodID(type, name, signature);
        ASSERT_NE(method, nullptr) << name;
        env_->CallVoidMethod(renderer_, method, args...);
        ASSERT_FALSE(env_->ExceptionCheck()) << name;
        env_->DeleteLocalRef(type);
    }
    bool keyDown(int code) {
        jclass type = env_->GetObjectClass(renderer_);
        jmethodID method = env_->GetMethodID(type, "nativeKeyDown", "(I)Z");
        bool handled = env_->CallBooleanMethod(renderer_, method, static_cast<jint>(code));
        EXPECT_FALSE(env_->ExceptionCheck());
        env_->DeleteLocalRef(type);
        return handled;
    }
    void start() {
        call("nativeSetPaths", "(Ljava/lang/String;Ljava/lang/String;)V",
             env_->NewStringUTF(PIM_SOURCE_DIR "/assets"), env_->NewStringUTF(data_.c_str()));
        call("nativeInit", "(II)V", static_cast<jint>(kWidth), static_cast<jint>(kHeight));
    }
    void render() { call("nativeRender", "()V"); }
    // The frame the library drew last: its context is current on this thread after a render.
    std::vector<std::uint8_t> frame() {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return pixels;
    }

    JNIEnv* env_ = nullptr;
    jobject renderer_ = nullptr;
    testsupport::ScratchDirectory scratch_;
    std::filesystem::path data_;
};

std::size_t colourCount(const std::vector<std::uint8_t>& rgba) {
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        colours.insert(rgba[i] | rgba[i + 1] << 8 | rgba[i + 2] << 16);
    }
    return colours.size();
}

TEST_F(LibraryHost, DrawsTheGameAndTheSameFrameAgainOnANewSurface) {
    start();
    render();
    render();
    std::vector<std::uint8_t> before = frame();
    EXPECT_GT(colourCount(before), 100u) << "the title screen was not drawn";
    call("nativeInit", "(II)V", static_cast<jint>(kWidth), static_cast<jint>(kHeight));
    render();
    EXPECT_EQ(frame(), before) << "the frame after the new surface differs";

    call("nativeOnPause", "()V");
    call("nativeOnResume", "()V");
    call("nativeTouchesBegin", "(IFF)V", 0, 1.0f, 1.0f);
    call("nativeTouchesEnd", "(IFF)V", 0, 1.0f, 1.0f);
    call("nativeAccelerometer", "(FFFJ)V", 0.0f, 0.0f, -1.0f, static_cast<jlong>(1));
    EXPECT_FALSE(keyDown(24)) << "volume up is not the game's";
    render();
}

TEST_F(LibraryHost, TheCRequestFunctionsReachTheHostActivity) {
    void* library = dlopen(PIM_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << "the JVM has not loaded libpim.so";
    auto vibrate = reinterpret_cast<void (*)()>(dlsym(library, "vibrateJNI"));
    auto reportScore = reinterpret_cast<void (*)(int)>(dlsym(library, "rankingReportScoreJNI"));
    auto launchUrl = reinterpret_cast<void (*)(const char*)>(dlsym(library, "launchUrlJNI"));
    ASSERT_TRUE(vibrate && reportScore && launchUrl);
    JvmHost::instance().takeHostCalls();
    vibrate();
    reportScore(1234);
    launchUrl("https://example.org/pim");
    EXPECT_EQ(JvmHost::instance().takeHostCalls(),
              "vibrate\nrankingReportScore:1234\nlaunchUrl:https://example.org/pim");
    dlclose(library);
}

} // namespace

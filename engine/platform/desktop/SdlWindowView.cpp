#include "engine/platform/desktop/SdlWindowView.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/FramebufferPixels.h"
#include "engine/render/GLRestorable.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/RenderOptions.h"

namespace engine {

namespace {

constexpr const char* kTag = "DESKTOP";

constexpr const char* kBlitVertex = R"(
attribute vec2 a_position;
varying vec2 v_uv;
void main() {
    v_uv = a_position * 0.5 + 0.5;
    gl_Position = vec4(a_position, 0.0, 1.0);
}
)";

constexpr const char* kBlitFragment = R"(
precision mediump float;
varying vec2 v_uv;
uniform sampler2D u_screen;
void main() {
    gl_FragColor = vec4(texture2D(u_screen, v_uv).rgb, 1.0);
}
)";

GLuint compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char message[512] = {};
        glGetShaderInfoLog(shader, sizeof message, nullptr, message);
        log(LogPriority::Error, kTag, "window shader does not compile: %s", message);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

/// Starts SDL video and loads the GL library once for the life of the process: SDL would otherwise
/// unload the GL driver with the last window, and a driver loaded again per window is slow and
/// leaves its memory unaccounted.
bool startVideo() {
    static const bool started = [] {
        // EGL on X11 as well, so the window gets the same GLES driver path as the headless runs.
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            log(LogPriority::Error, kTag, "cannot start SDL video: %s", SDL_GetError());
            return false;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        if (SDL_GL_LoadLibrary(nullptr) != 0) {
            log(LogPriority::Error, kTag, "cannot load the GL library: %s", SDL_GetError());
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        return true;
    }();
    return started;
}

} // namespace

std::unique_ptr<SdlWindowView> SdlWindowView::open(const Options& options) {
    if (options.frameWidth <= 0 || options.frameHeight <= 0) {
        log(LogPriority::Error, kTag, "bad screen size %dx%d", options.frameWidth, options.frameHeight);
        return nullptr;
    }
    if (!startVideo()) {
        return nullptr;
    }
    std::unique_ptr<SdlWindowView> view(new SdlWindowView);
    view->frameWidth_ = options.frameWidth;
    view->frameHeight_ = options.frameHeight;
    view->keepScreenPixels_ = options.keepScreenPixels;
    view->setFrameSize(Size(static_cast<float>(options.frameWidth), static_cast<float>(options.frameHeight)));

    int width = std::max(options.windowWidth, 1), height = std::max(options.windowHeight, 1);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // Keep the aspect while shrinking to 90% of the usable display.
        double shrink = std::min({1.0, 0.9 * usable.w / width, 0.9 * usable.h / height});
        width = std::max(1, static_cast<int>(width * shrink));
        height = std::max(1, static_cast<int>(height * shrink));
    }
    view->window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!view->window_) {
        log(LogPriority::Error, kTag, "cannot open a window: %s", SDL_GetError());
        return nullptr;
    }
    if (!view->createContext()) {
        return nullptr;
    }
    return view;
}

SdlWindowView::~SdlWindowView() {
    if (context_) {
        GLContextGuard::contextLost();
        destroyContext();
    }
    if (window_) {
        SDL_DestroyWindow(window_);
    }
}

bool SdlWindowView::createContext() {
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        log(LogPriority::Error, kTag, "cannot make a GLES 2.0 context: %s", SDL_GetError());
        return false;
    }
    if (SDL_GL_MakeCurrent(window_, context_) != 0) {
        log(LogPriority::Error, kTag, "cannot make the context current: %s", SDL_GetError());
        destroyContext();
        return false;
    }
    SDL_GL_SetSwapInterval(1);
    straight_ = !keepScreenPixels_ && RenderOptions::current().drawStraightToWindow && keepBackBuffer();
    drawnWidth_ = drawnHeight_ = 0;
    if (!straight_ && !buildTarget()) {
        destroyContext();
        return false;
    }
    return true;
}

bool SdlWindowView::keepBackBuffer() {
    // Without it a frame drawn only where it changed would show garbage round that part.
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE ||
        !eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED)) {
        log(LogPriority::Info, kTag, "the window does not keep its back buffer: drawing through an offscreen screen");
        return false;
    }
    EGLint behaviour = 0;
    return eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) && behaviour == EGL_BUFFER_PRESERVED;
}

void SdlWindowView::destroyContext() {
    if (!context_) {
        return;
    }
    SDL_GL_MakeCurrent(window_, context_);
    if (program_) {
        glDeleteProgram(program_);
    }
    if (vertices_) {
        glDeleteBuffers(1, &vertices_);
    }
    if (framebuffer_) {
        glDeleteFramebuffers(1, &framebuffer_);
    }
    if (colour_) {
        glDeleteTextures(1, &colour_);
    }
    program_ = vertices_ = framebuffer_ = colour_ = 0;
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
}

bool SdlWindowView::buildTarget() {
    glGenTextures(1, &colour_);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, frameWidth_, frameHeight_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log(LogPriority::Error, kTag, "the %dx%d screen target is incomplete (0x%x)", frameWidth_,
            frameHeight_, status);
        return false;
    }

    GLuint vertex = compile(GL_VERTEX_SHADER, kBlitVertex);
    GLuint fragment = compile(GL_FRAGMENT_SHADER, kBlitFragment);
    if (!vertex || !fragment) {
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    glBindAttribLocation(program_, 0, "a_position");
    glLinkProgram(program_);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) {
        log(LogPriority::Error, kTag, "window shader does not link");
        return false;
    }
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenBuffers(1, &vertices_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Start with a black screen rather than whatever the driver left in the texture; drawing goes to
    // the emulated screen from here on.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

bool SdlWindowView::makeCurrent() {
    if (!context_ || SDL_GL_MakeCurrent(window_, context_) != 0) {
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return true;
}

Letterbox SdlWindowView::letterbox() const {
    int drawableWidth = 0, drawableHeight = 0;
    SDL_GL_GetDrawableSize(window_, &drawableWidth, &drawableHeight);
    return Letterbox(frameWidth_, frameHeight_, drawableWidth, drawableHeight);
}

GLView::FrameTarget SdlWindowView::beginFrame() {
    if (!straight_) {
        return {true, {}};
    }
    int drawableWidth = 0, drawableHeight = 0;
    SDL_GL_GetDrawableSize(window_, &drawableWidth, &drawableHeight);
    bool resized = drawableWidth != drawnWidth_ || drawableHeight != drawnHeight_;
    if (resized && context_) {
        // A new back buffer holds nothing: black bars, and the frame drawn whole between them.
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, drawableWidth, drawableHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        drawnWidth_ = drawableWidth;
        drawnHeight_ = drawableHeight;
    }
    Letterbox::Rect fit = letterbox().viewport();
    return {!resized, {fit.x, fit.y, fit.width, fit.height}};
}

void SdlWindowView::swapBuffers() {
    if (!context_) {
        return;
    }
    int drawableWidth = 0, drawableHeight = 0;
    SDL_GL_GetDrawableSize(window_, &drawableWidth, &drawableHeight);
    if (straight_) {
        // The back buffer holds the last frame, unless the window has changed size since: then
        // the next frame shows it.
        if (drawableWidth == drawnWidth_ && drawableHeight == drawnHeight_) {
            SDL_GL_SwapWindow(window_);
        }
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    Letterbox::Rect fit = letterbox().viewport();
    glViewport(fit.x, fit.y, fit.width, fit.height);
    glDisable(GL_BLEND);
    glUseProgram(program_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glUniform1i(glGetUniformLocation(program_, "u_screen"), 0);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    SDL_GL_SwapWindow(window_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // The renderer's cached bindings no longer hold.
    GLStateCache::instance().invalidate();
}

Image SdlWindowView::readPixels() const {
    if (!context_) {
        Image image = Image::blank(frameWidth_, frameHeight_);
        image.premultipliedAlpha = true;
        return image;
    }
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    Image image;
    if (straight_) {
        Letterbox::Rect fit = letterbox().viewport();
        image = readFramebufferPixels(fit.width, fit.height, fit.x, fit.y);
    } else {
        image = readFramebufferPixels(frameWidth_, frameHeight_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    return image;
}

Letterbox::FramePoint SdlWindowView::toFrame(int windowX, int windowY) const {
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    return letterbox().toFrame(static_cast<float>(windowX), static_cast<float>(windowY), windowWidth,
                               windowHeight);
}

void SdlWindowView::toWindow(float frameX, float frameY, int& windowX, int& windowY) const {
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    float x = 0, y = 0;
    letterbox().toWindow(frameX, frameY, windowWidth, windowHeight, x, y);
    windowX = static_cast<int>(std::lround(x));
    windowY = static_cast<int>(std::lround(y));
}

void SdlWindowView::toggleFullscreen() {
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        log(LogPriority::Warn, kTag, "cannot change full screen: %s", SDL_GetError());
    }
}

bool SdlWindowView::recreateContext() {
    if (context_) {
        GLContextGuard::contextLost();
        destroyContext();
    }
    if (!createContext()) {
        return false;
    }
    GLContextGuard::contextRestored();
    return true;
}

} // namespace engine

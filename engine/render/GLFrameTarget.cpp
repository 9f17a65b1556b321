/*
 * Keeps a frame in a texture behind a framebuffer object and draws it into another framebuffer as
 * a strip of two triangles. build() makes the texture, framebuffer, shader program and vertex
 * buffer, and undoes them when the framebuffer is incomplete or the program fails; copyTo() does
 * nothing until that has worked. GL is called directly here beside the shared state cache, so the
 * cache is invalidated once bindings have been changed behind it.
 */
#include "engine/render/GLFrameTarget.h"

#include <GLES2/gl2.h>

#include "engine/base/Log.h"
#include "engine/render/GLStateCache.h"

namespace engine {

namespace {

constexpr const char* kTag = "RENDER";

const char* const copyVertex = R"(
attribute vec2 a_position;
varying vec2 v_uv;
void main() {
    v_uv = a_position * 0.5 + 0.5;
    gl_Position = vec4(a_position, 0.0, 1.0);
}
)";

const char* const copyFragment = R"(
precision mediump float;
varying vec2 v_uv;
uniform sampler2D u_screen;
void main() {
    gl_FragColor = vec4(texture2D(u_screen, v_uv).rgb, 1.0);
}
)";

} // namespace

bool GLFrameTarget::build(int width, int height) {
    destroy();
    width_ = width;
    height_ = height;
    glGenTextures(1, &colour_);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has a single level and GL's default minifying filter wants mipmaps, so without
    // this it could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // OpenGL ES 2 samples a texture whose sides are not powers of two, such as 1170 pixels, only
    // with clamped edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &framebuffer_);
    // The caller's framebuffer is remembered here and bound again below, whether or not the target
    // turns out complete.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) {
        // Black rather than whatever the driver left in the texture.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    GLStateCache::instance().invalidate();
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log(LogPriority::Error, kTag, "the %dx%d frame target is incomplete (0x%x)", width, height, status);
        destroy();
        return false;
    }
    if (!copy_.build(copyVertex, copyFragment, "frame copy")) {
        destroy();
        return false;
    }
    sampler_ = copy_.uniformLocation("u_screen");
    // Corners in strip order; the vertex shader turns -1 into texture coordinate 0 and 1 into 1.
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenBuffers(1, &vertices_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

void GLFrameTarget::destroy() {
    copy_.destroy();
    if (vertices_) {
        glDeleteBuffers(1, &vertices_);
    }
    if (framebuffer_) {
        glDeleteFramebuffers(1, &framebuffer_);
    }
    if (colour_) {
        glDeleteTextures(1, &colour_);
    }
    // Zeroing the names makes a second destroy() harmless and turns isBuilt() false.
    dropGLObjects();
}

void GLFrameTarget::dropGLObjects() {
    copy_.forget();
    vertices_ = framebuffer_ = colour_ = 0;
}

// The target's own framebuffer must not be the one bound here: GL leaves sampling a texture while
// drawing into it undefined.
void GLFrameTarget::copyTo(const PixelRect& viewport) {
    if (!isBuilt()) {
        return;
    }
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glDisable(GL_SCISSOR_TEST);
    GLStateCache& state = GLStateCache::instance();
    state.disableBlending();
    state.useProgram(copy_.getName());
    glActiveTexture(GL_TEXTURE0);
    state.bindTexture(colour_);
    glUniform1i(sampler_, 0);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glEnableVertexAttribArray(GLProgram::Position);
    glVertexAttribPointer(GLProgram::Position, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray(GLProgram::Position);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The renderer's cached bindings no longer hold (its buffers among them).
    state.invalidate();
}

} // namespace engine

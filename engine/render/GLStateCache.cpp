/*
 * Compares each requested GL setting with the one recorded last, and calls GL and updates the
 * record only when they differ. The record holds only while changes to this state go through here
 * or are followed by invalidate or a forget call.
 */
#include "engine/render/GLStateCache.h"

#include <GLES2/gl2.h>

namespace engine {

GLStateCache& GLStateCache::instance() {
    // Never destroyed, so that no singleton outlives another at exit.
    static auto* cache = new GLStateCache();
    return *cache;
}

void GLStateCache::useProgram(std::uint32_t program) {
    if (program != program_) {
        glUseProgram(program);
        program_ = program;
    }
}

void GLStateCache::bindTexture(std::uint32_t texture) {
    if (texture != texture_) {
        // Sent with each real bind, since the active unit is not recorded here.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        texture_ = texture;
    }
}

void GLStateCache::blendFunc(std::uint32_t source, std::uint32_t destination) {
    // The switch and the factors are recorded apart: blending turned off and on again with the
    // same factors costs one glEnable and no glBlendFunc.
    if (blending_ != Blending::On) {
        glEnable(GL_BLEND);
        blending_ = Blending::On;
    }
    if (source != blendSource_ || destination != blendDestination_) {
        glBlendFunc(source, destination);
        blendSource_ = source;
        blendDestination_ = destination;
    }
}

void GLStateCache::disableBlending() {
    if (blending_ != Blending::Off) {
        glDisable(GL_BLEND);
        blending_ = Blending::Off;
    }
}

void GLStateCache::writeAlpha(bool write) {
    AlphaWrites wanted = write ? AlphaWrites::On : AlphaWrites::Off;
    if (alphaWrites_ != wanted) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, write ? GL_TRUE : GL_FALSE);
        alphaWrites_ = wanted;
    }
}

void GLStateCache::invalidate() {
    blending_ = Blending::Unknown;
    alphaWrites_ = AlphaWrites::Unknown;
    // Zero would not do as the unknown mark, since it is a valid name to bind and such a call
    // would be skipped.
    program_ = unknown;
    texture_ = unknown;
    blendSource_ = unknown;
    blendDestination_ = unknown;
}

void GLStateCache::forgetTexture(std::uint32_t texture) {
    if (texture == texture_) {
        texture_ = unknown;
    }
}

void GLStateCache::forgetProgram(std::uint32_t program) {
    if (program == program_) {
        program_ = unknown;
    }
}

} // namespace engine

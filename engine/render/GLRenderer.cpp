#include "engine/render/GLRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/base/Log.h"
#include "engine/render/GLStateCache.h"

namespace engine {

static_assert(sizeof(Quad) == 4 * sizeof(QuadVertex) && sizeof(QuadVertex) == 20,
              "quads go to GL as they are laid out in memory");

namespace {

const char* const vertexShader = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform vec4 u_view;
varying lowp vec4 v_color;
varying highp vec2 v_texCoord;
void main() {
    gl_Position = vec4(a_position * u_view.xy + u_view.zw, 0.0, 1.0);
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texCoord = a_texCoord;
}
)";

// Fragments leave premultiplied: a texture with straight alpha is premultiplied here.
const char* const texturedFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying lowp vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_straightAlpha;
void main() {
    vec4 texel = texture2D(u_texture, v_texCoord);
    texel.rgb *= mix(1.0, texel.a, u_straightAlpha);
    gl_FragColor = texel * v_color;
}
)";

const char* const colouredFragmentShader = R"(
precision mediump float;
varying lowp vec4 v_color;
void main() {
    gl_FragColor = v_color;
}
)";

// Every fragment is premultiplied, so straight alpha blending is the same as premultiplied blending.
BlendMode canonical(BlendMode blend) {
    return blend == BlendMode::Alpha ? BlendMode::PremultipliedAlpha : blend;
}

} // namespace

std::unique_ptr<Renderer> createGLRenderer() {
    return std::make_unique<GLRenderer>();
}

GLRenderer::GLRenderer() : GLRestorable(Phase::Batcher) {}

GLRenderer::~GLRenderer() {
    if (vertexBuffer_ != 0) {
        GLuint buffers[2] = {vertexBuffer_, indexBuffer_};
        glDeleteBuffers(2, buffers);
    }
}

void GLRenderer::dropGLObjects() {
    textured_.forget();
    coloured_.forget();
    vertexBuffer_ = 0;
    indexBuffer_ = 0;
    ready_ = false;
    buildFailed_ = false;
}

void GLRenderer::restoreGLObjects() {
    ensureReady();
}

bool GLRenderer::ensureReady() {
    if (ready_) {
        return true;
    }
    if (buildFailed_) {
        return false;
    }
    if (!textured_.build(vertexShader, texturedFragmentShader, "textured") ||
        !coloured_.build(vertexShader, colouredFragmentShader, "coloured")) {
        buildFailed_ = true;
        return false;
    }
    texturedView_ = textured_.uniformLocation("u_view");
    texturedSampler_ = textured_.uniformLocation("u_texture");
    texturedStraight_ = textured_.uniformLocation("u_straightAlpha");
    colouredView_ = coloured_.uniformLocation("u_view");
    GLStateCache::instance().useProgram(textured_.getName());
    glUniform1i(texturedSampler_, 0);
    glUniform1f(texturedStraight_, 0);
    straightSeen_ = 0;
    texturedViewSeen_ = 0;
    colouredViewSeen_ = 0;

    GLuint buffers[2] = {};
    glGenBuffers(2, buffers);
    vertexBuffer_ = buffers[0];
    indexBuffer_ = buffers[1];
    std::vector<GLushort> indices(maxQuadsPerDraw * 6);
    for (std::size_t i = 0; i < maxQuadsPerDraw; ++i) {
        auto base = static_cast<GLushort>(i * 4);
        // bl, br, tl, tr: two triangles bl-br-tl and br-tr-tl.
        GLushort quad[6] = {base,
                            static_cast<GLushort>(base + 1),
                            static_cast<GLushort>(base + 2),
                            static_cast<GLushort>(base + 1),
                            static_cast<GLushort>(base + 3),
                            static_cast<GLushort>(base + 2)};
        std::copy(quad, quad + 6, indices.begin() + static_cast<std::ptrdiff_t>(i * 6));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                 indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    ready_ = true;
    return true;
}

void GLRenderer::beginFrame(const FrameSetup& setup) {
    setup_ = setup;
    quads_.clear();
    runs_.clear();
    stats_ = {};
    ++viewGeneration_;
    if (!ensureReady()) {
        return;
    }
    auto pixels = [&](float points) {
        return static_cast<GLsizei>(std::lround(points * setup.contentScale));
    };
    glViewport(0, 0, pixels(setup.windowPoints.width), pixels(setup.windowPoints.height));
    glClearColor(setup.clearRed, setup.clearGreen, setup.clearBlue, setup.clearAlpha);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GLRenderer::drawQuads(Texture2D* texture, BlendMode blend, const Quad* quads, std::size_t count) {
    if (count == 0 || quads == nullptr) {
        return;
    }
    if (texture != nullptr && !texture->prepareForDrawing()) {
        return; // no pixels (a decode failed, logged): drawn as nothing rather than black
    }
    blend = canonical(blend);
    if (runs_.empty() || runs_.back().texture.get() != texture || runs_.back().blend != blend) {
        runs_.push_back({texture, blend, quads_.size(), 0});
    }
    runs_.back().count += count;
    quads_.insert(quads_.end(), quads, quads + count);
}

void GLRenderer::endFrame() {
    flush();
    lastStats_ = stats_;
    stats_ = {};
}

void GLRenderer::setViewUniform(const GLProgram& program, int location, std::uint32_t& generationSeen) {
    (void)program;
    if (generationSeen == viewGeneration_) {
        return;
    }
    float w = setup_.windowPoints.width > 0 ? setup_.windowPoints.width : 1;
    float h = setup_.windowPoints.height > 0 ? setup_.windowPoints.height : 1;
    glUniform4f(location, 2 / w, 2 / h, -1, -1);
    generationSeen = viewGeneration_;
}

void GLRenderer::flush() {
    stats_.quads += quads_.size();
    stats_.runs += runs_.size();
    if (quads_.empty() || !ensureReady()) {
        quads_.clear();
        runs_.clear();
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads_.size() * sizeof(Quad)), quads_.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glEnableVertexAttribArray(GLProgram::Position);
    glEnableVertexAttribArray(GLProgram::Colour);
    for (const Run& run : runs_) {
        drawRun(run);
    }
    quads_.clear();
    runs_.clear();
}

void GLRenderer::drawRun(const Run& run) {
    GLStateCache& state = GLStateCache::instance();
    if (run.texture) {
        state.useProgram(textured_.getName());
        setViewUniform(textured_, texturedView_, texturedViewSeen_);
        float straight = run.texture->hasPremultipliedAlpha() ? 0.0f : 1.0f;
        if (straight != straightSeen_) {
            glUniform1f(texturedStraight_, straight);
            straightSeen_ = straight;
        }
        state.bindTexture(run.texture->getName());
        glEnableVertexAttribArray(GLProgram::TexCoord);
    } else {
        state.useProgram(coloured_.getName());
        setViewUniform(coloured_, colouredView_, colouredViewSeen_);
        glDisableVertexAttribArray(GLProgram::TexCoord);
    }
    if (run.blend == BlendMode::Additive) {
        state.blendFunc(GL_ONE, GL_ONE);
    } else {
        state.blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    for (std::size_t done = 0; done < run.count; done += maxQuadsPerDraw) {
        std::size_t count = std::min(maxQuadsPerDraw, run.count - done);
        std::size_t offset = (run.first + done) * sizeof(Quad);
        auto at = [offset](std::size_t member) { return reinterpret_cast<const void*>(offset + member); };
        glVertexAttribPointer(GLProgram::Position, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                              at(offsetof(QuadVertex, x)));
        glVertexAttribPointer(GLProgram::Colour, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex),
                              at(offsetof(QuadVertex, r)));
        glVertexAttribPointer(GLProgram::TexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                              at(offsetof(QuadVertex, u)));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT, nullptr);
        ++stats_.drawCalls;
    }
}

} // namespace engine

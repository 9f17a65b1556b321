/*
 * Queues a frame's quads, finds what changed since the last frame drawn and redraws no more than
 * it has to. Between beginFrame() and endFrame(), queue() gathers the quads, their opaque parts
 * and the runs that share a texture and blend. endFrame() compares them with the last drawn frame,
 * may leave the frame out, and otherwise picks the area and calls flush(), which drops covered
 * quads, plans the draws and issues them. quads_ and opaqueParts_ share their indices and runs_
 * refers to them, so the three must change together.
 */
#include "engine/render/GLRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/QuadArea.h"
#include "engine/render/RenderOptions.h"

namespace engine {

// Twenty bytes are two position floats, four colour bytes and two texture floats, with no padding;
// findChangedArea() relies on that too when it compares quads with memcmp.
static_assert(sizeof(Quad) == 4 * sizeof(QuadVertex) && sizeof(QuadVertex) == 20,
              "quads go to GL as they are laid out in memory");

namespace {

// u_view holds a scale and then an offset, which use() sets from the window size. The vertex
// colour is premultiplied here, so the fragment shaders have only to multiply by it.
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

// Fragments leave premultiplied: a texture with straight alpha is premultiplied here. Lower
// precision for the arithmetic was tried: it moves anti-aliased edges by a step of colour.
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

// Every fragment is premultiplied, so straight alpha blending is the same as premultiplied blending;
// quads known opaque blend the same way when the renderer is told to blend everything.
BlendMode canonical(BlendMode blend, const RenderOptions& options) {
    bool opaque = blend == BlendMode::Opaque || blend == BlendMode::OpaqueInside;
    // Folding Alpha into PremultipliedAlpha also lets neighbouring quads of the two kinds share a
    // run in queue().
    if (blend == BlendMode::Alpha || (opaque && !options.blendOnlyWhereNeeded)) {
        return BlendMode::PremultipliedAlpha;
    }
    return blend;
}

// For a turned quad the bounds are larger than the quad, so an overlap or a changed area may be
// overstated but not missed.
QuadBounds boundsOf(const Quad& quad) {
    QuadBounds b{quad.bl.x, quad.bl.y, quad.bl.x, quad.bl.y};
    for (const QuadVertex* v : {&quad.br, &quad.tl, &quad.tr}) {
        b.left = std::min(b.left, v->x), b.right = std::max(b.right, v->x);
        b.bottom = std::min(b.bottom, v->y), b.top = std::max(b.top, v->y);
    }
    return b;
}

// Quads that only touch share no pixel: the rasteriser gives an edge's pixels to one side.
bool overlap(const QuadBounds& a, const QuadBounds& b) {
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

} // namespace

std::unique_ptr<Renderer> createGLRenderer() {
    return std::make_unique<GLRenderer>();
}

GLRenderer::GLRenderer() : GLRestorable(Phase::Batcher) {}

// After a lost context dropGLObjects() has zeroed the names and nothing is deleted; otherwise the
// context must be current.
GLRenderer::~GLRenderer() {
    if (vertexBuffer_ != 0) {
        GLuint buffers[2] = {vertexBuffer_, indexBuffer_};
        glDeleteBuffers(2, buffers);
    }
}

// The names died with the context, so they are forgotten rather than deleted. Clearing
// buildFailed_ gives the new context its own try at the shaders.
void GLRenderer::dropGLObjects() {
    haveDrawn_ = false; // the new context holds no frame
    drawnQuads_.clear();
    drawnRuns_.clear();
    for (Program* program : {&textured_, &coloured_}) {
        program->program.forget();
    }
    vertexBuffer_ = 0;
    indexBuffer_ = 0;
    ready_ = false;
    buildFailed_ = false;
}

void GLRenderer::restoreGLObjects() {
    ensureReady();
}

bool GLRenderer::build(Program& program, const char* fragmentSource, const char* name) {
    if (!program.program.build(vertexShader, fragmentSource, name)) {
        return false;
    }
    program.view = program.program.uniformLocation("u_view");
    // This 0 and the -1 below mean that nothing has been sent yet, so use() and drawRun() set the
    // new program's uniforms when they first need it.
    program.viewSeen = 0;
    program.straight = program.program.uniformLocation("u_straightAlpha");
    program.straightSeen = -1;
    int sampler = program.program.uniformLocation("u_texture");
    if (sampler >= 0) {
        // glUniform1i acts on the program in use, so this one is made current first. The coloured
        // program has no sampler, gets -1 for it and skips this.
        GLStateCache::instance().useProgram(program.program.getName());
        glUniform1i(sampler, 0);
    }
    return true;
}

bool GLRenderer::ensureReady() {
    if (ready_) {
        return true;
    }
    // A failed build is not tried again each frame; dropGLObjects() clears the flag.
    if (buildFailed_) {
        return false;
    }
    if (!build(textured_, texturedFragmentShader, "textured") || !build(coloured_, colouredFragmentShader, "coloured")) {
        buildFailed_ = true;
        return false;
    }

    GLuint buffers[2] = {};
    glGenBuffers(2, buffers);
    vertexBuffer_ = buffers[0];
    indexBuffer_ = buffers[1];
    // The indices serve all draws: quad 2 gets 8, 9, 10, 9, 11, 10. Being 16-bit they reach vertex
    // 65535 at most, so maxQuadsPerDraw must not exceed 16384.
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

// The last frame counts as kept only when the target keeps it and leaveOutUnchangedFrames is on.
// Raising viewGeneration_ makes each program send its view uniform again on its first use, as the
// window size may have changed. The result of ensureReady() is not needed here, since flush() asks
// again and drops the frame's drawing if it fails.
void GLRenderer::beginFrame(const FrameSetup& setup) {
    setup_ = setup;
    setup_.keepsLastFrame = setup.keepsLastFrame && RenderOptions::current().leaveOutUnchangedFrames;
    quads_.clear();
    opaqueParts_.clear();
    runs_.clear();
    stats_ = {};
    ++viewGeneration_;
    ensureReady();
}

void GLRenderer::clearTarget() {
    // Cleared only once the frame is known to be drawn: a frame left out keeps the last one.
    PixelRect viewport = viewportPixels();
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glClearColor(setup_.clearRed, setup_.clearGreen, setup_.clearBlue, setup_.clearAlpha);
    // glClear obeys the colour mask and the scissor but not the viewport: alpha writes must be on
    // for the clear alpha to land, and the scissor confines the clear to the part being redrawn.
    GLStateCache::instance().writeAlpha(true);
    if (scissored_) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(scissor_[0], scissor_[1], scissor_[2], scissor_[3]);
    }
    glClear(GL_COLOR_BUFFER_BIT);
}

void GLRenderer::drawQuads(Texture2D* texture, BlendMode blend, const Quad* quads, std::size_t count) {
    queue(texture, blend, quads, count, nullptr);
}

void GLRenderer::drawQuadWithOpaquePart(Texture2D* texture, BlendMode blend, const Quad& quad,
                                        const TextureRect& opaque) {
    queue(texture, blend, &quad, 1, &opaque);
}

// A quad joins the last run when texture and blend match, else it opens a new one. Runs therefore
// cover quads_ in order and without gaps, which the walks over runs in dropCoveredQuads() and
// planDraws() rely on.
void GLRenderer::queue(Texture2D* texture, BlendMode blend, const Quad* quads, std::size_t count,
                       const TextureRect* opaque) {
    if (count == 0 || quads == nullptr) {
        return;
    }
    if (texture != nullptr && !texture->prepareForDrawing()) {
        return; // no pixels (a decode failed, logged): drawn as nothing rather than black
    }
    blend = canonical(blend, RenderOptions::current());
    bool opaqueInside = blend == BlendMode::OpaqueInside;
    // Drawing OpaqueInside unblended is right only straight over an opaque black clear. Elsewhere
    // the quads are blended, yet opaqueInside stays true, so their opaque part is still recorded
    // below for planDraws() to use.
    if (opaqueInside && !overClearColour(quads, count)) {
        blend = BlendMode::PremultipliedAlpha;
    }
    if (runs_.empty() || runs_.back().texture.get() != texture || runs_.back().blend != blend) {
        runs_.push_back({texture, blend, quads_.size(), 0});
    }
    runs_.back().count += count;
    quads_.insert(quads_.end(), quads, quads + count);
    for (std::size_t i = 0; i < count; ++i) {
        TextureRect part;
        if (opaque != nullptr) {
            part = *opaque;
        } else if (opaqueInside) {
            // Opaque inside: every texel the quad shows is.
            const Quad& q = quads[i];
            part = {std::min({q.bl.u, q.br.u, q.tl.u, q.tr.u}), std::min({q.bl.v, q.br.v, q.tl.v, q.tr.v}),
                    std::max({q.bl.u, q.br.u, q.tl.u, q.tr.u}), std::max({q.bl.v, q.br.v, q.tl.v, q.tr.v})};
        }
        // One entry is added for each quad, a default one when neither case applies, to keep
        // opaqueParts_ in step with quads_.
        opaqueParts_.push_back(part);
    }
}

// Each quad is compared with those queued earlier in the frame and those before it in the same
// call, so the cost grows with the square of their number. A single overlap of bounds refuses the
// whole batch.
bool GLRenderer::overClearColour(const Quad* quads, std::size_t count) const {
    // Drawn over black with alpha 1, "over" blending leaves the colour as it comes and the alpha
    // at 1, which is what an unblended quad gives with its alpha writes off.
    if (setup_.clearRed != 0 || setup_.clearGreen != 0 || setup_.clearBlue != 0 || setup_.clearAlpha != 1) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        QuadBounds bounds = boundsOf(quads[i]);
        auto under = [&](const Quad& earlier) { return overlap(bounds, boundsOf(earlier)); };
        if (std::any_of(quads_.begin(), quads_.end(), under) || std::any_of(quads, quads + i, under)) {
            return false;
        }
    }
    return true;
}

// Sets the changed area in points. One quad moved from x 10..20 to 14..24 gives 10..24, since the
// place it left must be repainted too. Quads are compared index by index, so one added or removed
// makes the change Large.
FrameChange GLRenderer::findChangedArea(std::uint64_t uploads, QuadBounds& changed) const {
    auto sameSetup = [](const FrameSetup& a, const FrameSetup& b) {
        return a.windowPoints == b.windowPoints && a.contentScale == b.contentScale && a.clearRed == b.clearRed &&
               a.clearGreen == b.clearGreen && a.clearBlue == b.clearBlue && a.clearAlpha == b.clearAlpha &&
               a.viewport == b.viewport;
    };
    auto sameRun = [](const Run& a, const DrawnRun& b) {
        return a.texture.get() == b.texture && a.blend == b.blend && a.first == b.first && a.count == b.count;
    };
    // Anything but moved, recoloured or re-cut quads of the same runs, or new pixels in a
    // texture, may change any pixel.
    changed = wholeTarget();
    if (!haveDrawn_ || uploads != uploadsAtFrameEnd_ || !sameSetup(setup_, drawnSetup_) ||
        quads_.size() != drawnQuads_.size() || runs_.size() != drawnRuns_.size() ||
        !std::equal(runs_.begin(), runs_.end(), drawnRuns_.begin(), sameRun)) {
        return FrameChange::Large;
    }
    bool any = false;
    for (std::size_t i = 0; i < quads_.size(); ++i) {
        if (std::memcmp(&quads_[i], &drawnQuads_[i], sizeof(Quad)) == 0) {
            continue;
        }
        // A quad's pixels lie within its bounds: where it was and where it is now.
        for (const QuadBounds& b : {boundsOf(quads_[i]), boundsOf(drawnQuads_[i])}) {
            if (!any) {
                changed = b;
                any = true;
            }
            changed.left = std::min(changed.left, b.left), changed.right = std::max(changed.right, b.right);
            changed.bottom = std::min(changed.bottom, b.bottom), changed.top = std::max(changed.top, b.top);
        }
    }
    std::array<int, 4> part{};
    return !any ? FrameChange::None : partOf(changed, part) ? FrameChange::Small : FrameChange::Large;
}

QuadBounds GLRenderer::wholeTarget() const {
    return {0, 0, setup_.windowPoints.width, setup_.windowPoints.height};
}

// Without a sized viewport the window fills the target from its corner: 480 points at a content
// scale of 2 give 960 pixels.
PixelRect GLRenderer::viewportPixels() const {
    if (setup_.viewport.width > 0 && setup_.viewport.height > 0) {
        return setup_.viewport;
    }
    auto pixels = [&](float points) { return static_cast<int>(std::lround(points * setup_.contentScale)); };
    return {0, 0, pixels(setup_.windowPoints.width), pixels(setup_.windowPoints.height)};
}

// A placed viewport sets the scale by its own size, not contentScale: 900 pixels for 480 points
// give 1.875, and the two axes may differ.
float GLRenderer::scaleX() const {
    bool placed = setup_.viewport.width > 0 && setup_.windowPoints.width > 0;
    return placed ? static_cast<float>(setup_.viewport.width) / setup_.windowPoints.width : setup_.contentScale;
}

float GLRenderer::scaleY() const {
    bool placed = setup_.viewport.height > 0 && setup_.windowPoints.height > 0;
    return placed ? static_cast<float>(setup_.viewport.height) / setup_.windowPoints.height : setup_.contentScale;
}

void GLRenderer::endFrame() {
    std::uint64_t uploads = Texture2D::uploadsSoFar();
    QuadBounds changed;
    lastChange_ = findChangedArea(uploads, changed);
    // A target that does not keep the last frame gets every one, whole.
    lastDrawn_ = lastChange_ != FrameChange::None || !setup_.keepsLastFrame;
    if (lastDrawn_) {
        // The copies are taken before flush(), which drops covered quads and empties the lists:
        // the next frame must be compared with this one as it was queued, not as it was drawn.
        drawnSetup_ = setup_;
        drawnQuads_ = quads_;
        drawnRuns_.clear();
        for (const Run& run : runs_) {
            drawnRuns_.push_back({run.texture.get(), run.blend, run.first, run.count});
        }
        haveDrawn_ = true;
        // The whole target is more than half of itself, so partOf() refuses it and a target that
        // keeps nothing is redrawn in full.
        drawOnly(setup_.keepsLastFrame ? changed : wholeTarget());
        flush();
    } else {
        quads_.clear();
        opaqueParts_.clear();
        runs_.clear();
    }
    stats_.textureUploads = uploads - uploadsAtFrameEnd_;
    uploadsAtFrameEnd_ = uploads;
    lastStats_ = stats_;
    stats_ = {};
}

// With the viewport at 0, 0 and a scale of 2, a change from x 10.3 to 20.2 covers pixels 20.6 to
// 40.4; that rounds out to 20 and 41 and widens to 19 and 42, a width of 23. `part` receives x, y,
// width and height even when the answer is false.
bool GLRenderer::partOf(const QuadBounds& changed, std::array<int, 4>& part) const {
    // The part to draw again in whole pixels, with one more round it for filtering; past half the
    // frame, the whole is drawn.
    PixelRect viewport = viewportPixels();
    float sx = scaleX(), sy = scaleY();
    int left = std::max(viewport.x, viewport.x + static_cast<int>(std::floor(changed.left * sx)) - 1);
    int bottom = std::max(viewport.y, viewport.y + static_cast<int>(std::floor(changed.bottom * sy)) - 1);
    int right = std::min(viewport.x + viewport.width, viewport.x + static_cast<int>(std::ceil(changed.right * sx)) + 1);
    int top = std::min(viewport.y + viewport.height, viewport.y + static_cast<int>(std::ceil(changed.top * sy)) + 1);
    part = {left, bottom, right - left, top - bottom};
    return right > left && top > bottom &&
           static_cast<double>(right - left) * (top - bottom) <
               0.5 * static_cast<double>(viewport.width) * viewport.height;
}

// Fixes scissor_, drawArea_ and scissored_ for this frame, so it has to run before flush(), whose
// clearing, planning and counting read them.
void GLRenderer::drawOnly(const QuadBounds& changed) {
    // The rest of the target keeps the last frame.
    PixelRect viewport = viewportPixels();
    partial_ = partOf(changed, scissor_);
    drawArea_ = wholeTarget();
    if (partial_) {
        float sx = scaleX(), sy = scaleY();
        // Worked back from the rounded scissor, so that the area in points matches the pixels
        // redrawn: with the viewport at x 100 and a scale of 2, scissor x 120 is point 10.
        drawArea_ = {(scissor_[0] - viewport.x) / sx, (scissor_[1] - viewport.y) / sy,
                     (scissor_[0] + scissor_[2] - viewport.x) / sx, (scissor_[1] + scissor_[3] - viewport.y) / sy};
    } else {
        // A frame placed in part of the target leaves the rest as the view has it.
        scissor_ = {viewport.x, viewport.y, viewport.width, viewport.height};
    }
    scissored_ = partial_ || setup_.viewport.width > 0;
}

void GLRenderer::use(Program& program) {
    GLStateCache::instance().useProgram(program.program.getName());
    if (program.viewSeen == viewGeneration_) {
        return;
    }
    // The fallback of 1 avoids dividing by zero. For a window 480 points wide, x 0 goes to -1, 240
    // to 0 and 480 to 1.
    float w = setup_.windowPoints.width > 0 ? setup_.windowPoints.width : 1;
    float h = setup_.windowPoints.height > 0 ? setup_.windowPoints.height : 1;
    glUniform4f(program.view, 2 / w, 2 / h, -1, -1);
    program.viewSeen = viewGeneration_;
}

void GLRenderer::dropCoveredQuads() {
    // Walking back from the last quad, an opaque upright quad hides every earlier quad that lies
    // wholly inside it: with blending off it replaces each pixel it covers, whatever was there.
    constexpr std::size_t maxCovers = 8;
    // The covers remembered are the first eight found from the end of the queue; once the table is
    // full, fewer quads are dropped but the picture is the same.
    QuadBounds covers[maxCovers];
    std::size_t coverCount = 0;
    std::vector<bool> kept(quads_.size(), true);
    bool anyDropped = false;
    for (std::size_t r = runs_.size(); r-- > 0;) {
        const Run& run = runs_[r];
        for (std::size_t i = run.first + run.count; i-- > run.first;) {
            const Quad& quad = quads_[i];
            bool covered = std::any_of(covers, covers + coverCount,
                                       [&](const QuadBounds& cover) { return cover.contains(quad); });
            // A covered quad is not added as a cover itself: what lies inside it lies inside its
            // own cover too.
            if (covered) {
                kept[i] = false;
                anyDropped = true;
                continue;
            }
            QuadBounds bounds;
            bool opaque = run.blend == BlendMode::Opaque || run.blend == BlendMode::OpaqueInside;
            if (opaque && coverCount < maxCovers && axisAlignedBounds(quad, bounds)) {
                covers[coverCount++] = bounds;
            }
        }
    }
    if (!anyDropped) {
        return;
    }
    keptQuads_.clear();
    keptParts_.clear();
    keptRuns_.clear();
    for (const Run& run : runs_) {
        for (std::size_t i = run.first; i < run.first + run.count; ++i) {
            if (!kept[i]) {
                ++stats_.quadsCovered;
                continue;
            }
            // Runs parted only by dropped quads are joined: if runs of textures A, B, A lose all
            // of B, one run of A remains.
            if (keptRuns_.empty() || keptRuns_.back().texture != run.texture || keptRuns_.back().blend != run.blend) {
                keptRuns_.push_back({run.texture, run.blend, keptQuads_.size(), 0});
            }
            ++keptRuns_.back().count;
            keptQuads_.push_back(quads_[i]);
            keptParts_.push_back(opaqueParts_[i]);
        }
    }
    quads_.swap(keptQuads_);
    opaqueParts_.swap(keptParts_);
    runs_.swap(keptRuns_);
}

// scissor_ holds a corner and a size, a PixelBox its edges: 120, 40, 200, 100 becomes 120, 40,
// 320, 140.
PixelBox GLRenderer::targetPixels() const {
    if (scissored_) { // a part of the frame, or the viewport
        return {scissor_[0], scissor_[1], scissor_[0] + scissor_[2], scissor_[1] + scissor_[3]};
    }
    PixelRect viewport = viewportPixels();
    return {viewport.x, viewport.y, viewport.x + viewport.width, viewport.y + viewport.height};
}

PixelBox GLRenderer::pixelsOf(const PixelBox& withinViewport) const {
    PixelRect viewport = viewportPixels();
    return {withinViewport.left + viewport.x, withinViewport.bottom + viewport.y, withinViewport.right + viewport.x,
            withinViewport.top + viewport.y};
}

// An empty box means that the quad hides nothing and has no part to draw unblended. Additive quads
// get one, as what is under them shows through.
PixelBox GLRenderer::opaquePixelsOf(const Run& run, std::size_t quad) const {
    const float sx = scaleX(), sy = scaleY();
    if (run.blend == BlendMode::Opaque) {
        return pixelsOf(opaquePixels(quads_[quad], {}, 0, 0, sx, sy)); // its texels and those round it are
    }
    bool mayHavePart = run.blend == BlendMode::OpaqueInside || run.blend == BlendMode::PremultipliedAlpha;
    if (!mayHavePart || !run.texture || opaqueParts_[quad].empty()) {
        return {};
    }
    return pixelsOf(opaquePixels(quads_[quad], opaqueParts_[quad], run.texture->getPixelsWide(),
                                 run.texture->getPixelsHigh(), sx, sy));
}

// Works in passes: the opaque pixels of each quad, the pieces of each that stay visible, the
// choice of quads to unblend, then the draws in queue order. Only later quads may cut earlier
// ones, so the order of quads_ must be kept.
void GLRenderer::planDraws() {
    draws_.clear();
    // A draw is one unbroken range of quads_, so a quad extends the last draw only if it follows
    // straight on with the same texture and blend. A scissored draw or a hidden quad in between
    // starts a new one.
    auto batch = [&](const Run& run, std::size_t i) {
        Draw* last = draws_.empty() ? nullptr : &draws_.back();
        if (last != nullptr && !last->scissored && last->texture == run.texture.get() && last->blend == run.blend &&
            last->first + last->count == i) {
            ++last->count;
        } else {
            draws_.push_back({run.texture.get(), run.blend, i, 1, false, {}});
        }
    };
    stats_.quads += quads_.size();
    if (!RenderOptions::current().drawOnlyWhatShows) {
        for (const Run& run : runs_) {
            draws_.push_back({run.texture.get(), run.blend, run.first, run.count, false, {}});
        }
        return;
    }
    // A piece costs a draw call: only quads of a good part of the screen are cut, only by opaque
    // parts of some size, into a few pieces at most.
    const PixelBox target = targetPixels();
    const float sx = scaleX(), sy = scaleY();
    const PixelRect viewport = viewportPixels();
    const double screen = static_cast<double>(viewport.width) * viewport.height;
    // On a 1024 by 768 viewport these are 24576, 3072 and 12288 pixels, and the budget below is
    // 196608. Raising them saves draw calls at the price of more shading or blending.
    const double cutFrom = screen / 32, coverFrom = screen / 256, unblendFrom = screen / 64;
    const double blendBudget = screen / 4;
    constexpr std::size_t maxPieces = 24;

    opaquePixels_.assign(quads_.size(), {});
    for (const Run& run : runs_) {
        for (std::size_t i = run.first; i < run.first + run.count; ++i) {
            opaquePixels_[i] = opaquePixelsOf(run, i).intersect(target);
        }
    }
    // Where each quad shows: the part of the target it touches, less what later opaque parts cover.
    pieceStart_.assign(quads_.size() + 1, 0);
    allPieces_.clear();
    std::vector<std::size_t> covers;
    for (const Run& run : runs_) {
        for (std::size_t i = run.first; i < run.first + run.count; ++i) {
            const PixelBox touched = pixelsOf(pixelsTouched(quads_[i], sx, sy)).intersect(target);
            pieces_.assign(1, touched);
            if (touched.area() >= cutFrom) {
                covers.clear();
                for (std::size_t j = i + 1; j < quads_.size(); ++j) {
                    if (opaquePixels_[j].area() >= coverFrom && !opaquePixels_[j].intersect(touched).empty()) {
                        covers.push_back(j);
                    }
                }
                // Large covers go first, as they are likelier to remove whole pieces before small
                // ones split them up.
                std::stable_sort(covers.begin(), covers.end(), [&](std::size_t a, std::size_t b) {
                    return opaquePixels_[a].area() > opaquePixels_[b].area();
                });
                for (std::size_t j : covers) {
                    piecesLeft_.clear();
                    subtractRect(pieces_, opaquePixels_[j], piecesLeft_);
                    joinRects(piecesLeft_);
                    // A cover that would leave more than 24 pieces is passed over: the pixels
                    // under it are drawn and then overwritten by the later quad.
                    if (piecesLeft_.size() <= maxPieces) {
                        pieces_.swap(piecesLeft_);
                    }
                }
            }
            pieceStart_[i] = allPieces_.size();
            allPieces_.insert(allPieces_.end(), pieces_.begin(), pieces_.end());
        }
    }
    pieceStart_[quads_.size()] = allPieces_.size();

    // Blended quads drawn unblended where they are opaque, the largest first, until what is left
    // blended is within the budget: each costs a draw for its opaque part and some for its edges.
    unblend_.assign(quads_.size(), false);
    double blended = 0;
    std::vector<std::pair<double, std::size_t>> gains;
    for (const Run& run : runs_) {
        if (run.blend != BlendMode::PremultipliedAlpha && run.blend != BlendMode::Additive) {
            continue;
        }
        for (std::size_t i = run.first; i < run.first + run.count; ++i) {
            double shown = 0, opaque = 0;
            for (std::size_t p = pieceStart_[i]; p < pieceStart_[i + 1]; ++p) {
                shown += allPieces_[p].area();
                opaque += allPieces_[p].intersect(opaquePixels_[i]).area();
            }
            blended += shown;
            if (run.blend == BlendMode::PremultipliedAlpha && opaque >= unblendFrom) {
                gains.emplace_back(opaque, i);
            }
        }
    }
    std::stable_sort(gains.begin(), gains.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // With a budget of 196608 and 400000 pixels blended, a quad with 250000 opaque pixels brings
    // the total to 150000 and the loop stops, leaving the smaller gains blended.
    for (const auto& [gain, i] : gains) {
        if (blended <= blendBudget) {
            break;
        }
        unblend_[i] = true;
        blended -= gain;
    }

    for (const Run& run : runs_) {
        for (std::size_t i = run.first; i < run.first + run.count; ++i) {
            const PixelBox touched = pixelsOf(pixelsTouched(quads_[i], sx, sy)).intersect(target);
            const PixelBox* first = allPieces_.data() + pieceStart_[i];
            const std::size_t count = pieceStart_[i + 1] - pieceStart_[i];
            // A quad that touches no target pixel is batched all the same, since leaving it out
            // would break the batch and it shades nothing. One that shows whole needs no scissor
            // of its own.
            if (touched.empty() || (!unblend_[i] && count == 1 && first[0] == touched)) {
                batch(run, i);
                continue;
            }
            // The quad is wholly hidden, so it is taken back out of the count made at the start
            // and added to the covered ones.
            if (count == 0) {
                --stats_.quads;
                ++stats_.quadsCovered;
                continue;
            }
            if (!unblend_[i]) {
                // The same quad is drawn once for each piece with a scissor letting only that
                // piece through, so its vertices need no cutting.
                for (std::size_t p = 0; p < count; ++p) {
                    draws_.push_back({run.texture.get(), run.blend, i, 1, true, first[p]});
                }
                continue;
            }
            // Where the quad is opaque it sets the colour whatever is under it: the same as
            // blending, without it. The pieces of one quad do not overlap: their order is free.
            const PixelBox& inside = opaquePixels_[i];
            opaquePieces_.clear();
            piecesLeft_.clear();
            // Each visible piece is divided into what lies in the opaque box, drawn with blending
            // off, and what lies round it, which keeps the run's blend.
            for (std::size_t p = 0; p < count; ++p) {
                if (PixelBox opaquePiece = first[p].intersect(inside); !opaquePiece.empty()) {
                    opaquePieces_.push_back(opaquePiece);
                }
                subtractRect({first[p]}, inside, piecesLeft_);
            }
            joinRects(opaquePieces_);
            joinRects(piecesLeft_);
            for (const PixelBox& piece : opaquePieces_) {
                draws_.push_back({run.texture.get(), BlendMode::Opaque, i, 1, true, piece});
            }
            for (const PixelBox& piece : piecesLeft_) {
                draws_.push_back({run.texture.get(), run.blend, i, 1, true, piece});
            }
        }
    }
}

// An estimate from the geometry, made before anything is drawn, so it also covers a frame whose
// shaders fail to build. Areas come in square points: at a scale of 2 by 2 each makes 4 pixels. A
// scissored draw counts only inside its piece, turned into points like drawArea_.
void GLRenderer::countFragments() {
    float pixelsPerPoint = scaleX() * scaleY();
    const PixelRect viewport = viewportPixels();
    const float sx = scaleX(), sy = scaleY();
    for (const Draw& draw : draws_) {
        QuadBounds within = drawArea_;
        if (draw.scissored) {
            within = {(draw.scissor.left - viewport.x) / sx, (draw.scissor.bottom - viewport.y) / sy,
                      (draw.scissor.right - viewport.x) / sx, (draw.scissor.top - viewport.y) / sy};
        }
        double area = 0;
        for (std::size_t i = draw.first; i < draw.first + draw.count; ++i) {
            area += quadAreaWithin(quads_[i], within);
        }
        area *= pixelsPerPoint;
        stats_.fragments += area;
        if (draw.blend != BlendMode::Opaque && draw.blend != BlendMode::OpaqueInside) {
            stats_.blendedFragments += area;
        }
    }
}

// Covered quads go before planning, because draws hold indices into the shortened list, and
// counting follows planning because it reads draws_. Both ways out empty the queues through
// done().
void GLRenderer::flush() {
    if (RenderOptions::current().skipCoveredQuads) {
        dropCoveredQuads();
    }
    planDraws();
    stats_.runs += runs_.size();
    countFragments();
    auto done = [&] {
        quads_.clear();
        opaqueParts_.clear();
        runs_.clear();
        draws_.clear();
    };
    if (!ensureReady()) {
        done();
        return;
    }
    clearTarget();
    scissorOn_ = scissored_;
    scissorNow_ = targetPixels();
    if (!quads_.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        // The whole frame's quads go up at once, and the draws then pick ranges from them.
        // Replacing the full store can spare the driver from waiting for draws still using the old
        // one.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads_.size() * sizeof(Quad)), quads_.data(),
                     GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
        glEnableVertexAttribArray(GLProgram::Position);
        glEnableVertexAttribArray(GLProgram::Colour);
        for (const Draw& draw : draws_) {
            drawRun(draw);
        }
        GLStateCache::instance().writeAlpha(true); // what the view does with the frame writes all four channels
    }
    if (scissorOn_) {
        glDisable(GL_SCISSOR_TEST);
        scissorOn_ = false;
    }
    done();
}

// Null asks for the frame's own scissor, or for none when the frame is not scissored. scissorOn_
// mirrors GL's switch, so nothing else may flip it between draws.
void GLRenderer::setScissor(const PixelBox* rect) {
    // Pieces are cut within the part of the target this frame draws, so a piece's scissor
    // replaces the frame's.
    PixelBox frame = targetPixels();
    const PixelBox* wanted = rect != nullptr ? rect : scissored_ ? &frame : nullptr;
    if (wanted == nullptr) {
        if (scissorOn_) {
            glDisable(GL_SCISSOR_TEST);
            scissorOn_ = false;
        }
        return;
    }
    if (!scissorOn_) {
        glEnable(GL_SCISSOR_TEST);
        scissorOn_ = true;
    }
    if (!(*wanted == scissorNow_)) {
        glScissor(wanted->left, wanted->bottom, wanted->right - wanted->left, wanted->top - wanted->bottom);
        scissorNow_ = *wanted;
    }
}

void GLRenderer::drawRun(const Draw& run) {
    GLStateCache& state = GLStateCache::instance();
    setScissor(run.scissored ? &run.scissor : nullptr);
    if (run.texture != nullptr) {
        use(textured_);
        float straight = run.texture->hasPremultipliedAlpha() ? 0.0f : 1.0f;
        // A uniform keeps its value in the program, so it is sent only when straight and
        // premultiplied textures alternate.
        if (straight != textured_.straightSeen) {
            glUniform1f(textured_.straight, straight);
            textured_.straightSeen = straight;
        }
        state.bindTexture(run.texture->getName());
        glEnableVertexAttribArray(GLProgram::TexCoord);
    } else {
        use(coloured_);
        glDisableVertexAttribArray(GLProgram::TexCoord);
    }
    // With blending off, a texel of alpha below 1 would replace the alpha of 1 left by the clear,
    // so OpaqueInside writes colour only.
    state.writeAlpha(run.blend != BlendMode::OpaqueInside);
    if (run.blend == BlendMode::Opaque || run.blend == BlendMode::OpaqueInside) {
        state.disableBlending();
    } else if (run.blend == BlendMode::Additive) {
        state.blendFunc(GL_ONE, GL_ONE);
    } else {
        // The shaders have already multiplied the colour by its alpha, hence GL_ONE; GL_SRC_ALPHA
        // would apply it twice.
        state.blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    // The indices start from vertex 0 in each call, so the attribute pointers move instead: a run
    // that starts at quad 10 begins at byte 800. A run longer than maxQuadsPerDraw takes several
    // calls.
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

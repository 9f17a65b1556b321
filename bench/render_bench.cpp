// Renderer costs on Mesa llvmpipe through EGL surfaceless, a 720x1280 frame:
//  - building the draw list of 2,000 sprites of one sheet on the CPU: the scene visit, each sprite's
//    quad, the renderer's queue (held to at most 250 ns a sprite);
//  - drawing them through the batching renderer, against a minimal program that draws the same quads
//    from a buffer prepared once, in one call (held to at most 1.3 times as long), in wall time and
//    in CPU time of the submitting thread (the submission cost that llvmpipe's pixel work hides).
#include <benchmark/benchmark.h>

#include "FigureReporter.h"

#include <GLES2/gl2.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/director/Director.h"
#include "engine/platform/headless/HeadlessGLView.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/SpriteFrameQuad.h"

using namespace engine;

namespace {

constexpr int spriteCount = 2000;
constexpr float widthPoints = 720, heightPoints = 1280;

// The fixture the benchmarks share: frame i, transform i and quad i belong to the same sprite.
// Within this namespace the plain name means this struct, so the engine's class is written
// engine::Scene.
struct Scene {
    std::unique_ptr<HeadlessGLView> view;
    std::vector<RefPtr<SpriteFrame>> frames; // one per sprite, cycling through the sheet
    std::vector<AffineTransform> transforms;
    std::vector<Quad> quads;
    Texture2D* texture = nullptr;

    // Built on first use and kept until the process ends, so the cost of loading falls outside the
    // timed loops and is paid once.
    static Scene& instance() {
        static Scene scene;
        return scene;
    }

    Scene() {
        // The view comes first so that a GL context exists before the sheet is loaded, and the
        // fixture holds it for as long as the benchmarks run.
        view = HeadlessGLView::create(static_cast<int>(widthPoints), static_cast<int>(heightPoints));
        if (!view) {
            std::fprintf(stderr, "no headless GL context\n");
            std::exit(1);
        }
        FileUtils::instance().setResourceRoot(std::string(PIM_SOURCE_DIR) + "/assets");
        FileUtils::instance().setResourceDirectory("iphone");
        SpriteFrameCache::instance().addSpriteFramesWithFile("main_gameimage2.plist");
        std::vector<SpriteFrame*> sheet;
        for (const char* name :
             {"main_player_1.png", "main_enemy1.png", "main_enemy3_1.png", "main_frame_pause.png"}) {
            // A name the sheet lacks is skipped, and only a sheet with none of them is an error.
            // With all four found, sprites 0, 4, 8 and so on share the first frame.
            if (SpriteFrame* frame = SpriteFrameCache::instance().spriteFrameByName(name)) {
                sheet.push_back(frame);
            }
        }
        if (sheet.empty()) {
            std::fprintf(stderr, "the sheet has none of the expected frames\n");
            std::exit(1);
        }
        // The drawing benchmarks use this one texture for every quad, so the names above must all
        // come from the same sheet.
        texture = sheet.front()->getTexture();
        for (int i = 0; i < spriteCount; ++i) {
            frames.emplace_back(sheet[static_cast<std::size_t>(i) % sheet.size()]);
            // Spreads the sprites over the frame the same way on each run: x stays within 10 to
            // 709 and y within 10 to 1269. Sprite 20 gets x = 740 % 700 + 10 = 50 and y = 1060 +
            // 10 = 1070.
            float x = static_cast<float>((i * 37) % 700) + 10, y = static_cast<float>((i * 53) % 1260) + 10;
            transforms.push_back(AffineTransform::identity()
                                     .translate(x, y)
                                     .rotate(0.01f * static_cast<float>(i % 90))
                                     .translate(-16, -16));
        }
        buildQuads();
    }

    // Clearing keeps the storage, so after the first call no allocation is timed. Each call
    // produces the same quads, which lets the drawing benchmarks use them whether or not this one
    // has been measured before.
    void buildQuads() {
        quads.clear();
        const std::uint8_t white[4] = {255, 255, 255, 255};
        for (int i = 0; i < spriteCount; ++i) {
            quads.push_back(spriteFrameQuad(*frames[static_cast<std::size_t>(i)],
                                            transforms[static_cast<std::size_t>(i)], white));
        }
    }
};

/// The least a GL program can do to draw the quads: one buffer filled once, one call a frame.
struct MinimalProgram {
    GLuint program = 0, vertices = 0, indices = 0;
    GLint view = -1;

    // Needs a current GL context. The quads are copied into a GL buffer here, so later changes to
    // the vector do not show in what draw puts on the screen.
    explicit MinimalProgram(const std::vector<Quad>& quads) {
        // The uniform v holds a scale in xy and an offset in zw, which take points to clip space;
        // draw sets it.
        const char* vs = "attribute vec2 p; attribute vec4 c; attribute vec2 t; uniform vec4 v;"
                         "varying lowp vec4 vc; varying highp vec2 vt;"
                         "void main(){ gl_Position = vec4(p * v.xy + v.zw, 0.0, 1.0); vc = c; vt = t; }";
        const char* fs =
            "precision mediump float; varying lowp vec4 vc; varying highp vec2 vt; uniform sampler2D s;"
            "void main(){ gl_FragColor = texture2D(s, vt) * vc; }";
        auto compile = [](GLenum type, const char* source) {
            GLuint shader = glCreateShader(type);
            glShaderSource(shader, 1, &source, nullptr);
            glCompileShader(shader);
            return shader;
        };
        program = glCreateProgram();
        glAttachShader(program, compile(GL_VERTEX_SHADER, vs));
        glAttachShader(program, compile(GL_FRAGMENT_SHADER, fs));
        // Locations are fixed before linking so that draw can address position, colour and texture
        // coordinate as 0, 1 and 2 without looking them up.
        glBindAttribLocation(program, 0, "p");
        glBindAttribLocation(program, 1, "c");
        glBindAttribLocation(program, 2, "t");
        glLinkProgram(program);
        view = glGetUniformLocation(program, "v");
        std::vector<GLushort> index;
        for (std::size_t i = 0; i < quads.size(); ++i) {
            // Indices are 16 bits wide, which reaches 65,536 vertices or 16,384 quads; the 2,000
            // here end at vertex 7,999. Quad 1 starts at 4 and gives 4, 5, 6, 5, 7, 6.
            auto b = static_cast<GLushort>(i * 4);
            index.insert(index.end(), {b, static_cast<GLushort>(b + 1), static_cast<GLushort>(b + 2),
                                       static_cast<GLushort>(b + 1), static_cast<GLushort>(b + 3),
                                       static_cast<GLushort>(b + 2)});
        }
        glGenBuffers(1, &vertices);
        glGenBuffers(1, &indices);
        glBindBuffer(GL_ARRAY_BUFFER, vertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(Quad)), quads.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(index.size() * 2), index.data(),
                     GL_STATIC_DRAW);
    }

    // Sets all the state it needs on each call, since another benchmark's renderer may have used
    // the same context before. quadCount must not exceed the number of quads given to the
    // constructor. glFinish makes the measured time include the drawing itself.
    void draw(GLuint texture, std::size_t quadCount) {
        glViewport(0, 0, static_cast<GLsizei>(widthPoints), static_cast<GLsizei>(heightPoints));
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program);
        // Maps x from 0..720 and y from 0..1280 to -1..1: x = 720 gives 720 * 2 / 720 - 1 = 1, and
        // x = 360 gives 0.
        glUniform4f(view, 2 / widthPoints, 2 / heightPoints, -1, -1);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glEnable(GL_BLEND);
        // The source factor is one because the colours already contain their alpha.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindBuffer(GL_ARRAY_BUFFER, vertices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
        for (GLuint a = 0; a < 3; ++a) {
            glEnableVertexAttribArray(a);
        }
        // With a buffer bound, the last argument is a byte offset into it, so each attribute
        // starts at its field in QuadVertex and steps by one whole vertex.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                              reinterpret_cast<void*>(offsetof(QuadVertex, x)));
        // GL_TRUE scales the colour bytes from 0..255 to 0..1 for the shader.
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex),
                              reinterpret_cast<void*>(offsetof(QuadVertex, r)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                              reinterpret_cast<void*>(offsetof(QuadVertex, u)));
        // The null pointer is offset 0 in the bound index buffer. Six indices a quad make 12,000
        // for 2,000 quads.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quadCount * 6), GL_UNSIGNED_SHORT, nullptr);
        glFinish();
    }
};

// Times the quad arithmetic alone, without nodes or a renderer, to show how much of the draw
// list's cost it is. DoNotOptimize keeps the compiler from dropping work whose result nobody
// reads.
void BM_BuildSpriteQuads(benchmark::State& state) {
    Scene& scene = Scene::instance();
    for (auto _ : state) {
        scene.buildQuads();
        benchmark::DoNotOptimize(scene.quads.data());
    }
    state.SetItemsProcessed(state.iterations() * spriteCount);
}
BENCHMARK(BM_BuildSpriteQuads);

// Builds a real tree of sprites once, then times only its visit by hand. The sprites take the
// fixture's frames and positions but turn by 0, 15 or 30, set through the sprite itself.
void BM_BuildDrawList(benchmark::State& state) {
    Scene& scene = Scene::instance();
    RefPtr<engine::Scene> root = engine::Scene::create();
    const std::uint8_t turns[3] = {0, 15, 30};
    for (int i = 0; i < spriteCount; ++i) {
        Sprite* sprite = Sprite::createWithSpriteFrame(scene.frames[static_cast<std::size_t>(i)].get());
        sprite->setPosition(
            {static_cast<float>((i * 37) % 700) + 10, static_cast<float>((i * 53) % 1260) + 10});
        sprite->setRotation(turns[i % 3]);
        root->addChild(sprite);
    }
    GLRenderer renderer;
    FrameSetup setup;
    setup.windowPoints = {widthPoints, heightPoints};
    for (auto _ : state) {
        // The renderer must be in a frame before the visit can queue quads into it. Starting and
        // ending the frame stay outside the two clock readings, and glFinish keeps one iteration's
        // drawing from running on into the next one's timing.
        renderer.beginFrame(setup);
        auto start = std::chrono::steady_clock::now();
        root->visit(renderer, AffineTransform::identity(), 255);
        auto end = std::chrono::steady_clock::now();
        renderer.endFrame();
        glFinish();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    // No director steps a frame in this benchmark, so the pool is drained by hand.
    AutoreleasePool::instance().drain();
}
// Manual time makes the library use the seconds passed to SetIterationTime and adds "/manual_time"
// to the name, which main looks up.
BENCHMARK(BM_BuildDrawList)->UseManualTime();

// The quads are ready beforehand and handed over one at a time, as separate sprites would, so
// joining them into few draw calls is left to the renderer and is part of the cost.
void BM_DrawSpritesWithRenderer(benchmark::State& state) {
    Scene& scene = Scene::instance();
    GLRenderer renderer;
    FrameSetup setup;
    setup.windowPoints = {widthPoints, heightPoints};
    for (auto _ : state) {
        renderer.beginFrame(setup);
        for (const Quad& quad : scene.quads) {
            renderer.drawQuads(scene.texture, BlendMode::PremultipliedAlpha, &quad, 1); // one per sprite
        }
        renderer.endFrame();
        glFinish();
    }
    // Read once after the loop, as each iteration draws the same frame; the counter shows whether
    // the quads were joined.
    state.counters["drawCalls"] = static_cast<double>(renderer.lastFrameStats().drawCalls);
}
BENCHMARK(BM_DrawSpritesWithRenderer)->UseRealTime();

// The program and its buffers are prepared before the loop, so only the draw itself is timed. It
// uses the same quads and texture as the renderer's benchmark, which makes their ratio meaningful.
void BM_DrawSpritesMinimal(benchmark::State& state) {
    Scene& scene = Scene::instance();
    MinimalProgram minimal(scene.quads);
    for (auto _ : state) {
        minimal.draw(scene.texture->getName(), scene.quads.size());
    }
}
BENCHMARK(BM_DrawSpritesMinimal)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& ns = reporter.nanoseconds;
    // A filter on the command line can leave benchmarks out, so each figure is printed only if its
    // benchmark ran. The times are for a whole iteration: 500,000 ns over 2,000 sprites would be
    // 250 ns a sprite.
    if (ns.count("BM_BuildSpriteQuads")) {
        std::printf("quads from sprite frames alone: %.1f ns per sprite\n",
                    ns["BM_BuildSpriteQuads"] / spriteCount);
    }
    // The names here and below carry the suffix the library adds for the kind of time used, so
    // changing UseManualTime or UseRealTime means changing these keys as well.
    if (ns.count("BM_BuildDrawList/manual_time")) {
        std::printf("draw list of 2000 sprites of one sheet: %.1f ns per sprite (limit 250), ratio to the "
                    "limit %.3f\n",
                    ns["BM_BuildDrawList/manual_time"] / spriteCount,
                    ns["BM_BuildDrawList/manual_time"] / spriteCount / 250);
    }
    // The ratio needs both results of the same run; with either one missing, the CPU figures are
    // left out too.
    if (ns.count("BM_DrawSpritesWithRenderer/real_time") && ns.count("BM_DrawSpritesMinimal/real_time")) {
        std::printf("renderer / minimal program, 2000 sprites of one sheet: %.3f (limit 1.3)\n",
                    ns["BM_DrawSpritesWithRenderer/real_time"] / ns["BM_DrawSpritesMinimal/real_time"]);
        // llvmpipe rasterises on threads of its own, so the wall time above is mostly its pixel
        // work; what the game's thread spends submitting a frame is its CPU time.
        auto& cpu = reporter.cpuNanoseconds;
        double ours = cpu["BM_DrawSpritesWithRenderer/real_time"], least = cpu["BM_DrawSpritesMinimal/real_time"];
        std::printf("main-thread CPU time per frame: renderer %.1f us, minimal program %.1f us, ratio %.3f\n",
                    ours / 1e3, least / 1e3, ours / least);
    }
    benchmark::Shutdown();
    return 0;
}

// The floor the desktop window's CPU cost is measured against (bench/window_cost_bench): a plain
// SDL_Renderer program (its GLES2 back end, on EGL as the player's window) that draws a recording of
// the game's quads (bench/QuadRecording.h) with the same textures, scaled to a window of the given
// size, clearing and presenting every frame at 60 frames a second. It plays the recorded frames in
// a loop and prints its CPU time and the X server's over the frames after the first `warm`.
//
//   quad_reference RECORDING WIDTH HEIGHT FRAMES WARM XSERVER_PID

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../ProcessCpu.h"
#include "../QuadRecording.h"

namespace {

// SDL_GetError reports the latest error set by an SDL call on this thread, so call this straight
// after the call that failed, before another one can replace the message. The process ends with 1,
// against 2 for wrong arguments.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "quad_reference: %s: %s\n", what, SDL_GetError());
    std::exit(1);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: quad_reference RECORDING WIDTH HEIGHT FRAMES WARM XSERVER_PID\n");
        return 2;
    }
    quadrecording::Recording recording;
    // A recording without frames is refused because the drawing loop takes the frame number modulo
    // recording.frames.size(), which would divide by zero.
    if (!quadrecording::read(recording, argv[1]) || recording.frames.empty()) {
        std::fprintf(stderr, "quad_reference: %s is no recording\n", argv[1]);
        return 1;
    }
    int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    long frames = std::atol(argv[4]), warm = std::atol(argv[5]), server = std::atol(argv[6]);

    // Both hints must be set before the window and the renderer are created, since SDL reads them
    // while it picks its GL binding and its render driver.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fail("no video");
    }
    SDL_Window* window = SDL_CreateWindow("quad reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, 0);
    // Without a window no renderer is attempted, so the one null test below covers both calls and
    // the message still tells of the window's failure.
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (renderer == nullptr) {
        fail("no renderer");
    }
    // Vertices can stay in the recording's points: SDL scales them to the window, keeps their
    // proportions and leaves bars where the shapes differ.
    SDL_RenderSetLogicalSize(renderer, static_cast<int>(recording.widthPoints),
                             static_cast<int>(recording.heightPoints));
    // The game's pixels and colours are premultiplied.
    SDL_BlendMode premultiplied =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    // The source is added as it stands. SDL's own additive mode would multiply it by its alpha,
    // which premultiplied colours already contain.
    SDL_BlendMode additive = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE,
                                                        SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                                        SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
    // Both opaque kinds overwrite what is below them. Any value that is not named here falls
    // through to premultiplied blending.
    auto modeOf = [&](std::uint32_t blend) {
        return blend == quadrecording::Opaque || blend == quadrecording::OpaqueInside ? SDL_BLENDMODE_NONE
               : blend == quadrecording::Additive                                    ? additive
                                                                                     : premultiplied;
    };
    std::vector<SDL_Texture*> textures;
    // Textures are pushed in the recording's order, because a batch names its texture by its index
    // in that list.
    for (const quadrecording::Texture& source : recording.textures) {
        SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                                 static_cast<int>(source.width), static_cast<int>(source.height));
        // The last argument is the length of a row in bytes: four per pixel, with no padding
        // between rows.
        if (texture == nullptr || SDL_UpdateTexture(texture, nullptr, source.rgba.data(),
                                                    static_cast<int>(source.width * 4)) != 0) {
            fail("no texture");
        }
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        textures.push_back(texture);
    }

    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    long long cpuStart = 0, serverStart = 0;
    Uint64 start = SDL_GetTicks64();
    for (long frame = 0; frame < frames; ++frame) {
        // The counters are read before frame `warm` is drawn, so that frame is part of the
        // measurement. With 600 frames and a warm-up of 120, frames 120 to 599 count, 480 in all.
        if (frame == warm) {
            cpuStart = processCpuNow();
            serverStart = processCpuOf(server);
        }
        // The events are thrown away; taking them off the queue keeps it from filling and keeps
        // the window answering the desktop.
        for (SDL_Event event; SDL_PollEvent(&event);) {
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const quadrecording::Batch& batch : recording.frames[static_cast<std::size_t>(frame) %
                                                                  recording.frames.size()]) {
            // Clearing keeps the vectors' storage, so once the largest batch has been seen, no
            // more memory is allocated for vertices or indices.
            vertices.clear();
            indices.clear();
            for (const quadrecording::QuadRecord& quad : batch.quads) {
                int base = static_cast<int>(vertices.size());
                for (const quadrecording::VertexRecord* v : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
                    // Multiplies a colour by the vertex's alpha, rounding to the nearest step: 200
                    // at alpha 128 gives (25600 + 127) / 255 = 100. At alpha 255 the colour comes
                    // out unchanged.
                    auto times = [&](std::uint8_t c) { return static_cast<Uint8>((c * v->a + 127) / 255); };
                    // The recording's y grows upwards and SDL's downwards, so a vertex at y =
                    // heightPoints lands on row 0.
                    vertices.push_back({{v->x, recording.heightPoints - v->y},
                                        {times(v->r), times(v->g), times(v->b), v->a},
                                        {v->u, v->v}});
                }
                // Corners 0 to 3 are bottom left, bottom right, top left and top right, so the two
                // triangles share the diagonal from bottom right to top left. The second quad of a
                // batch has base 4 and gives 4, 5, 6, 5, 7, 6.
                for (int corner : {0, 1, 2, 1, 3, 2}) {
                    indices.push_back(base + corner);
                }
            }
            // A negative index means a batch of plain colour. SDL_RenderGeometry takes the blend
            // mode from the texture if there is one and from the renderer otherwise, hence the two
            // branches.
            SDL_Texture* texture = batch.texture >= 0 ? textures[static_cast<std::size_t>(batch.texture)] : nullptr;
            if (texture != nullptr) {
                SDL_SetTextureBlendMode(texture, modeOf(batch.blend));
            } else {
                SDL_SetRenderDrawBlendMode(renderer, modeOf(batch.blend));
            }
            SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                               static_cast<int>(indices.size()));
        }
        SDL_RenderPresent(renderer);
        // 60 frames a second, as the player paces its window.
        Uint64 due = start + static_cast<Uint64>((frame + 1) * 1000 / 60);
        Uint64 now = SDL_GetTicks64();
        if (due > now) {
            SDL_Delay(static_cast<Uint32>(due - now));
        }
    }
    std::printf("cpu-ns %lld\nserver-ns %lld\nframes %ld\n", processCpuNow() - cpuStart, processCpuOf(server) - serverStart,
                frames - warm);
    std::fflush(stdout);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

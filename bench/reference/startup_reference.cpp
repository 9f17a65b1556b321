// The least a program can do to show the title's picture: a surfaceless EGL context, the title's
// atlas decoded with libpng and uploaded, one quad drawn. It links nothing else, so it is the floor
// the game's start-up, exit and memory are measured against (bench/game_startup_bench).
//
//   startup_reference ATLAS.png first-frame   prints the time the first frame was done, then ends
//                                             at once
//   startup_reference ATLAS.png FRAMES        draws FRAMES frames, prints the time the last one was
//                                             done and its memory, then shuts EGL down and returns
//
// Times are steady-clock nanoseconds (CLOCK_MONOTONIC, shared with the parent process); memory is
// the peak resident set in KB and the heap in use in bytes.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <malloc.h>
#include <png.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 720, kHeight = 1280;

// The texture coordinate is worked out from the position, so the quad needs no second attribute.
// The top left corner (-1, 1) gives (0, 0), the first pixel of the image's first row; the bottom
// right (1, -1) gives (1, 1).
const char* const kVertexShader = R"(
attribute vec2 a_position;
varying highp vec2 v_texCoord;
void main() {
    gl_Position = vec4(a_position, 0.0, 1.0);
    v_texCoord = vec2(a_position.x * 0.5 + 0.5, 0.5 - a_position.y * 0.5);
}
)";

const char* const kFragmentShader = R"(
precision mediump float;
varying highp vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

// _Exit runs no destructors or exit handlers and leaves EGL as it is. The message still gets out
// because stderr is not buffered.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "startup_reference: %s\n", what);
    std::_Exit(1);
}

long long now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The handles closeContext needs. They start as EGL's "none" values, the same ones openContext
// tests its results against.
struct Context {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
};

// Any step that fails ends the process, so the returned context is complete and already current on
// the calling thread. The GL calls in uploadAtlas and buildQuad depend on that.
Context openContext() {
    // This entry point belongs to an extension and is looked up at run time. A null result is
    // handled like a missing display.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    Context c;
    c.display = getPlatformDisplay
                    ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                    : EGL_NO_DISPLAY;
    if (c.display == EGL_NO_DISPLAY || !eglInitialize(c.display, nullptr, nullptr)) {
        fail("no surfaceless EGL display");
    }
    // Names and values alternate up to EGL_NONE. The surfaceless platform has no windows, so the
    // config must support pbuffers; the colour sizes are minimums.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    // eglChooseConfig also succeeds when nothing matches, so the count has to be checked too. The
    // API must be bound before eglCreateContext, which creates a context for the bound one.
    if (!eglChooseConfig(c.display, configAttributes, &config, 1, &configs) || configs < 1 ||
        !eglBindAPI(EGL_OPENGL_ES_API)) {
        fail("no GLES2 pbuffer config");
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, kWidth, EGL_HEIGHT, kHeight, EGL_NONE};
    c.surface = eglCreatePbufferSurface(c.display, config, surfaceAttributes);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    c.context = eglCreateContext(c.display, config, EGL_NO_CONTEXT, contextAttributes);
    if (c.surface == EGL_NO_SURFACE || c.context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(c.display, c.surface, c.surface, c.context)) {
        fail("no GLES2 context");
    }
    return c;
}

// The context is released first, because EGL puts off destroying a surface or context that is
// still current. The thread's own EGL state goes last, after the display is terminated.
void closeContext(Context& c) {
    eglMakeCurrent(c.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroySurface(c.display, c.surface);
    eglDestroyContext(c.display, c.context);
    eglTerminate(c.display);
    eglReleaseThread();
}

// Leaves the texture bound to unit 0, which is where the sampler reads, as its uniform is never
// set and starts at 0. GL copies the pixels during glTexImage2D, so the vector may go when the
// function returns.
void uploadAtlas(const char* path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path)) {
        fail("cannot read the atlas");
    }
    // The order matters: beginning the read fills in the file's own format, setting RGBA here asks
    // libpng to convert, and PNG_IMAGE_SIZE then computes the buffer for the converted pixels.
    png.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        fail("cannot decode the atlas");
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter needs mipmaps, and without them the texture would sample as
    // black. GLES2 also demands clamping for sizes that are not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(png.width), static_cast<GLsizei>(png.height),
                 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
}

// The compile status is not read here: a shader that did not compile makes the link fail, and
// buildQuad checks that.
GLuint compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

void buildQuad() {
    GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, kVertexShader));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, kFragmentShader));
    // A bound location takes effect only at the next link, so this has to come before
    // glLinkProgram.
    glBindAttribLocation(program, 0, "a_position");
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        fail("the shaders do not link");
    }
    glUseProgram(program);
    // Bottom left, bottom right, top left, top right: as a strip, these four corners make two
    // triangles that cover the whole viewport.
    static const GLfloat corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    // The attribute remembers the buffer bound at this moment, and the null pointer is an offset
    // of 0 into it.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    glViewport(0, 0, kWidth, kHeight);
}

// Relies on the program, buffer and texture that uploadAtlas and buildQuad left bound. glFinish
// waits until the pixels are done; without it the time taken in main would only cover handing over
// the commands.
void drawFrame() {
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glFinish();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: startup_reference ATLAS.png first-frame|FRAMES\n");
        return 2;
    }
    bool firstFrameOnly = std::strcmp(argv[2], "first-frame") == 0;
    int frames = firstFrameOnly ? 1 : std::atoi(argv[2]);
    Context context = openContext();
    uploadAtlas(argv[1]);
    buildQuad();
    for (int i = 0; i < frames; ++i) {
        drawFrame();
    }
    // The time is taken before memory is queried and anything is printed, so neither is counted in
    // it.
    long long done = now();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // uordblks counts the bytes in use in malloc's arenas and hblkhd the blocks mapped on their
    // own, as large ones are; the heap in use is their sum.
    std::printf("frame-done %lld\npeak-rss-kb %ld\nheap-bytes %zu\n", done, usage.ru_maxrss,
                mallinfo2().uordblks + mallinfo2().hblkhd);
    // _Exit does not flush stdio, so without this the first-frame figures could be lost when
    // stdout is a pipe.
    std::fflush(stdout);
    if (firstFrameOnly) {
        std::_Exit(0);
    }
    closeContext(context);
    return 0;
}

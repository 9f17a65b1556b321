/*
 * Compiles a vertex and a fragment shader, links them with attribute locations fixed beforehand,
 * and keeps the program's name for callers to bind and query. build() first drops the program it
 * held and stores the new name only after linking succeeds, so a failed build leaves 0.
 */
#include "engine/render/GLProgram.h"

#include <GLES2/gl2.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/render/GLStateCache.h"

namespace engine {

namespace {

GLuint compile(GLenum type, const char* source, const char* name) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char message[1024] = {};
        glGetShaderInfoLog(shader, sizeof message, nullptr, message);
        log(LogPriority::Error, "RENDER", "shader %s (%s) does not compile: %s", name,
            type == GL_VERTEX_SHADER ? "vertex" : "fragment", message);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GLProgram::~GLProgram() {
    destroy();
}

bool GLProgram::build(const char* vertexSource, const char* fragmentSource, const char* name) {
    destroy();
    GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource, name);
    GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource, name);
    if (vertex == 0 || fragment == 0) {
        // Either name may be 0, which GL ignores, while the other shader has compiled and must be
        // deleted.
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Locations take effect at linking, so they are set before it; a name the shaders lack is no
    // error.
    glBindAttribLocation(program, Position, "a_position");
    glBindAttribLocation(program, Colour, "a_color");
    glBindAttribLocation(program, TexCoord, "a_texCoord");
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here and live as long as the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char message[1024] = {};
        glGetProgramInfoLog(program, sizeof message, nullptr, message);
        log(LogPriority::Error, "RENDER", "program %s does not link: %s", name, message);
        glDeleteProgram(program);
        return false;
    }
    program_ = program;
    return true;
}

void GLProgram::destroy() {
    if (program_ != 0) {
        // GL may give a deleted name to a later program, so the cache must not go on taking it for
        // the current one.
        GLStateCache::instance().forgetProgram(program_);
        glDeleteProgram(program_);
        program_ = 0;
    }
}

int GLProgram::uniformLocation(const char* name) const {
    return glGetUniformLocation(program_, name);
}

} // namespace engine

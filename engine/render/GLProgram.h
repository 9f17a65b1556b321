#pragma once

#include <cstdint>

namespace engine {

/// A linked GLSL ES 1.00 program whose attributes sit at fixed locations:
/// 0 position (vec2), 1 colour (vec4, normalised bytes), 2 texture coordinates (vec2).
class GLProgram {
public:
    enum Attribute : std::uint32_t { Position = 0, Colour = 1, TexCoord = 2 };

    GLProgram() = default;
    GLProgram(const GLProgram&) = delete;
    GLProgram& operator=(const GLProgram&) = delete;
    ~GLProgram();

    /// Compiles and links; logs the driver's message and returns false when that fails.
    bool build(const char* vertexSource, const char* fragmentSource, const char* name);
    /// Deletes the program (in the current context).
    void destroy();
    /// Forgets the program without deleting it (its context is gone).
    void forget() { program_ = 0; }

    std::uint32_t getName() const { return program_; }
    int uniformLocation(const char* name) const;

private:
    std::uint32_t program_ = 0;
};

} // namespace engine

#pragma once

#include <cstdint>

namespace engine {

/// Remembers the GL bindings the renderer set last, so a frame does not set them again. Invalidated
/// after a context loss, when the driver's state is unknown.
class GLStateCache {
public:
    /// The one cache of the GL thread.
    static GLStateCache& instance();

    /// Makes `program` the current program.
    void useProgram(std::uint32_t program);
    /// Binds a 2D texture on unit 0.
    void bindTexture(std::uint32_t texture);
    /// Enables blending with these factors.
    void blendFunc(std::uint32_t source, std::uint32_t destination);
    /// Disables blending (fragments replace what is drawn).
    void disableBlending();
    /// Whether drawing writes the alpha channel of the target (colour channels are always written).
    void writeAlpha(bool write);
    /// Forgets what is bound; the next call of each kind goes to GL.
    void invalidate();
    /// Forgets a deleted texture, so a new one with the same name is bound again.
    void forgetTexture(std::uint32_t texture);
    /// Forgets a deleted program.
    void forgetProgram(std::uint32_t program);

private:
    static constexpr std::uint32_t unknown = 0xffffffffu;
    std::uint32_t program_ = unknown;
    std::uint32_t texture_ = unknown;
    std::uint32_t blendSource_ = unknown;
    std::uint32_t blendDestination_ = unknown;
    enum class Blending : std::uint8_t { Unknown, On, Off } blending_ = Blending::Unknown;
    enum class AlphaWrites : std::uint8_t { Unknown, On, Off } alphaWrites_ = AlphaWrites::Unknown;
};

} // namespace engine

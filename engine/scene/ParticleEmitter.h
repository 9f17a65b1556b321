#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/Renderer.h"

namespace engine {

class Dictionary;
class Random;
class Texture2D;

/// A colour with each channel from 0 to 1.
struct ParticleColour {
    float r = 0, g = 0, b = 0, a = 0;
};

/// The settings of a particle emitter as particle-designer plists give them. Angles in degrees
/// (0 to the right, counter-clockwise, y up), lengths in points, times in seconds.
struct ParticleConfig {
    enum class Mode : std::uint8_t { Gravity = 0, Radius = 1 };

    std::size_t maxParticles = 0;
    /// Seconds the emitter emits; negative for ever.
    float duration = -1;
    Mode mode = Mode::Gravity;
    float angle = 0, angleVariance = 0;
    float lifespan = 1, lifespanVariance = 0;
    ParticleColour startColour{1, 1, 1, 1}, startColourVariance, finishColour{1, 1, 1, 1},
        finishColourVariance;
    float startSize = 0, startSizeVariance = 0;
    /// Negative: the particle keeps its start size.
    float finishSize = -1, finishSizeVariance = 0;
    float rotationStart = 0, rotationStartVariance = 0, rotationEnd = 0, rotationEndVariance = 0;
    Point positionVariance;
    // Gravity mode.
    Point gravity;
    float speed = 0, speedVariance = 0;
    float radialAcceleration = 0, radialAccelerationVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelerationVariance = 0;
    // Radius mode.
    float maxRadius = 0, maxRadiusVariance = 0, minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;
    /// Particles emitted per second (max particles over lifespan unless the file says otherwise).
    float emissionRate = 0;
    BlendMode blend = BlendMode::PremultipliedAlpha;

    /// The settings of a particle-designer dictionary; `name` names it in log lines. Nothing
    /// (logged) when it gives no particles.
    static std::optional<ParticleConfig> fromDictionary(const Dictionary& plist, const std::string& name);
};

/// The particles of one emitter: emits, moves and ages them in fixed steps, and turns them into
/// quads. Particles live in the emitter's own space, its origin the source position.
class ParticleEmitter {
public:
    explicit ParticleEmitter(ParticleConfig config);

    /// Advances by `dt` seconds: emits at the emission rate while active, moves every particle and
    /// removes the expired ones. Random variation comes from `random`.
    void update(float dt, Random& random);
    /// Starts emitting again from the beginning of its duration.
    void reset();
    /// Stops emitting; living particles go on until they expire.
    void stop() { active_ = false; }
    bool isActive() const { return active_; }
    std::size_t particleCount() const { return particles_.size(); }
    const ParticleConfig& config() const { return config_; }

    /// Appends one quad per particle (a square of its size, turned by its rotation, clockwise) to
    /// `out`, mapped to world points by `toWorld`, their alpha multiplied by `opacity` / 255.
    void appendQuads(std::vector<Quad>& out, const AffineTransform& toWorld, std::uint8_t opacity) const;

private:
    struct Particle {
        Point position;
        Point origin;    // where it was emitted: radius mode circles around it
        Point direction; // gravity mode: velocity
        float radialAcceleration, tangentialAcceleration;
        float angle, degreesPerSecond, radius, radiusDelta; // radius mode
        ParticleColour colour, colourDelta;
        float size, sizeDelta;
        float rotation, rotationDelta;
        float life;
    };

    void emit(Random& random);

    ParticleConfig config_;
    std::vector<Particle> particles_;
    bool active_ = true;
    float elapsed_ = 0;
    float emitCounter_ = 0;
};

/// The texture of a particle plist: its textureFileName beside the plist (or as an asset), else its
/// textureImageData (base64 of a gzip-compressed or plain PNG). Null (logged) when neither gives one.
/// The texture cache keeps file textures; an embedded one is autoreleased.
Texture2D* loadParticleTexture(const Dictionary& plist, const std::string& plistPath, float contentScale);

} // namespace engine

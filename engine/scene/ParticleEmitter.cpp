/*
 * Simulates a particle effect on the CPU, from property-list settings to textured quads. A parsed
 * config fixes base values and variances; each emitted particle draws its own start and end values
 * from them and stores per-second rates of change, so a frame step only adds rate times dt.
 * Positions stay in the emitter's own space until the quads are built, where the caller's
 * transform and opacity are applied. The caller supplies the random source and steps the
 * simulation before collecting quads. Loading the texture is separate from the simulation and
 * tries image files before data embedded in the property list.
 */
#include "engine/scene/ParticleEmitter.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/Dictionary.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/String.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/Base64.h"

namespace engine {

namespace {

constexpr float degreesToRadians = std::numbers::pi_v<float> / 180;

// A missing key quietly gives the fallback, so a misspelt key reads as 0 unless the caller passes
// another default.
float number(const Dictionary& d, const char* key, float fallback = 0) {
    const String* value = d.stringForKey(key);
    return value ? value->floatValue() : fallback;
}

// Joins the prefix and channel name into one key, for example "startColor" and "Red" into
// "startColorRed". A missing channel reads 0, alpha included.
ParticleColour colour(const Dictionary& d, const char* prefix) {
    std::string p(prefix);
    return {number(d, (p + "Red").c_str()), number(d, (p + "Green").c_str()), number(d, (p + "Blue").c_str()),
            number(d, (p + "Alpha").c_str())};
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Each channel takes its own random draw, so hue can shift as well as brightness. With base 0.9,
// variance 0.3 and a draw of 0.5 the sum is 1.05, which is clamped to 1.
ParticleColour varied(const ParticleColour& base, const ParticleColour& variance, Random& random) {
    return {clamp01(base.r + variance.r * random.signedUniform()),
            clamp01(base.g + variance.g * random.signedUniform()),
            clamp01(base.b + variance.b * random.signedUniform()),
            clamp01(base.a + variance.a * random.signedUniform())};
}

// GL blend factors as particle files give them.
constexpr int glOne = 1;

} // namespace

std::optional<ParticleConfig> ParticleConfig::fromDictionary(const Dictionary& d, const std::string& name) {
    ParticleConfig c;
    float maxParticles = number(d, "maxParticles");
    // Written as a negated comparison so that NaN is refused along with 0 and negative counts.
    if (!(maxParticles >= 1)) {
        log(LogPriority::Error, "SCENE", "particle file %s has no maxParticles", name.c_str());
        return std::nullopt;
    }
    // The cap bounds the memory the emitter's constructor reserves up front; the fraction is
    // dropped, so 50.7 becomes 50.
    c.maxParticles = static_cast<std::size_t>(std::min(maxParticles, 100000.0f));
    // Without a duration the value is negative, which update() takes as emitting without end.
    c.duration = number(d, "duration", -1);
    c.mode = number(d, "emitterType") == 1 ? Mode::Radius : Mode::Gravity;
    c.angle = number(d, "angle");
    c.angleVariance = number(d, "angleVariance");
    c.lifespan = std::max(0.0f, number(d, "particleLifespan"));
    c.lifespanVariance = number(d, "particleLifespanVariance");
    c.startColour = colour(d, "startColor");
    c.startColourVariance = colour(d, "startColorVariance");
    c.finishColour = colour(d, "finishColor");
    c.finishColourVariance = colour(d, "finishColorVariance");
    c.startSize = number(d, "startParticleSize");
    c.startSizeVariance = number(d, "startParticleSizeVariance");
    // The default of -1 marks "no finish size": emit() then leaves the size constant, whereas an
    // explicit 0 shrinks the particle to nothing.
    c.finishSize = number(d, "finishParticleSize", -1);
    c.finishSizeVariance = number(d, "finishParticleSizeVariance");
    c.rotationStart = number(d, "rotationStart");
    c.rotationStartVariance = number(d, "rotationStartVariance");
    c.rotationEnd = number(d, "rotationEnd");
    c.rotationEndVariance = number(d, "rotationEndVariance");
    c.positionVariance = {number(d, "sourcePositionVariancex"), number(d, "sourcePositionVariancey")};
    c.gravity = {number(d, "gravityx"), number(d, "gravityy")};
    c.speed = number(d, "speed");
    c.speedVariance = number(d, "speedVariance");
    c.radialAcceleration = number(d, "radialAcceleration");
    c.radialAccelerationVariance = number(d, "radialAccelVariance");
    c.tangentialAcceleration = number(d, "tangentialAcceleration");
    c.tangentialAccelerationVariance = number(d, "tangentialAccelVariance");
    c.maxRadius = number(d, "maxRadius");
    c.maxRadiusVariance = number(d, "maxRadiusVariance");
    c.minRadius = number(d, "minRadius");
    c.minRadiusVariance = number(d, "minRadiusVariance");
    c.rotatePerSecond = number(d, "rotatePerSecond");
    c.rotatePerSecondVariance = number(d, "rotatePerSecondVariance");
    float rate = number(d, "emissionRate");
    // Without a positive rate, one is derived that keeps the emitter about full: 500 particles
    // living 2 seconds give 250 per second. A zero lifespan gives rate 0 instead of dividing by
    // zero, and update() then emits nothing.
    c.emissionRate = rate > 0 ? rate : (c.lifespan > 0 ? static_cast<float>(c.maxParticles) / c.lifespan : 0);
    // Additive when the destination is kept whole; every other pair draws as normal "over" blending,
    // since textures are premultiplied.
    c.blend = static_cast<int>(number(d, "blendFuncDestination", 771)) == glOne
                  ? BlendMode::Additive
                  : BlendMode::PremultipliedAlpha;
    return c;
}

ParticleEmitter::ParticleEmitter(ParticleConfig config) : config_(std::move(config)) {
    // Reads config_ because the parameter has been moved from. update() emits only while fewer
    // than maxParticles are alive, so its additions stay within this reservation.
    particles_.reserve(config_.maxParticles);
}

// Restarts emission from time zero and drops the living particles at once; the configuration is
// kept.
void ParticleEmitter::reset() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

void ParticleEmitter::emit(Random& random) {
    const ParticleConfig& c = config_;
    Particle p{};
    p.origin = {c.positionVariance.x * random.signedUniform(), c.positionVariance.y * random.signedUniform()};
    p.position = p.origin;
    p.life = std::max(0.0f, c.lifespan + c.lifespanVariance * random.signedUniform());
    // Divisor for the rates below, kept above zero so that a particle with no lifetime gets finite
    // rates. p.life itself stays 0, and the next ageing pass in update() removes it.
    float life = std::max(p.life, 1e-6f);
    p.colour = varied(c.startColour, c.startColourVariance, random);
    ParticleColour end = varied(c.finishColour, c.finishColourVariance, random);
    // Change per second: a channel going from 1 to 0 over 2 seconds gets -0.5.
    p.colourDelta = {(end.r - p.colour.r) / life, (end.g - p.colour.g) / life, (end.b - p.colour.b) / life,
                     (end.a - p.colour.a) / life};
    p.size = std::max(0.0f, c.startSize + c.startSizeVariance * random.signedUniform());
    if (c.finishSize >= 0) {
        float endSize = std::max(0.0f, c.finishSize + c.finishSizeVariance * random.signedUniform());
        p.sizeDelta = (endSize - p.size) / life;
    }
    p.rotation = c.rotationStart + c.rotationStartVariance * random.signedUniform();
    float endRotation = c.rotationEnd + c.rotationEndVariance * random.signedUniform();
    p.rotationDelta = (endRotation - p.rotation) / life;
    float angle = (c.angle + c.angleVariance * random.signedUniform()) * degreesToRadians;
    if (c.mode == ParticleConfig::Mode::Gravity) {
        float speed = c.speed + c.speedVariance * random.signedUniform();
        p.direction = Point(std::cos(angle), std::sin(angle)) * speed;
        p.radialAcceleration = c.radialAcceleration + c.radialAccelerationVariance * random.signedUniform();
        p.tangentialAcceleration =
            c.tangentialAcceleration + c.tangentialAccelerationVariance * random.signedUniform();
    } else {
        float startRadius = c.maxRadius + c.maxRadiusVariance * random.signedUniform();
        float endRadius = c.minRadius + c.minRadiusVariance * random.signedUniform();
        p.radius = startRadius;
        // The radius runs from the maximum setting to the minimum over the particle's life, so
        // with max 100, min 20 and 4 seconds it changes by -20 per second.
        p.radiusDelta = (endRadius - startRadius) / life;
        p.angle = angle;
        // Converted here, so the stored value is in radians per second; update() adds it straight
        // to the angle, which is in radians too.
        p.degreesPerSecond =
            (c.rotatePerSecond + c.rotatePerSecondVariance * random.signedUniform()) * degreesToRadians;
        p.position = p.origin - Point(std::cos(angle), std::sin(angle)) * p.radius;
    }
    particles_.push_back(p);
}

// Emits first, then checks the duration, then ages every particle. New particles are therefore
// aged by the whole dt in the same call, and those already alive play out after emission has
// stopped.
void ParticleEmitter::update(float dt, Random& random) {
    if (dt < 0) {
        return;
    }
    if (active_ && config_.emissionRate > 0) {
        float interval = 1 / config_.emissionRate;
        emitCounter_ += dt;
        // Time not yet turned into particles carries over between frames. At 100 per second the
        // interval is 0.01, so a frame of 0.035 emits three and leaves about 0.005.
        while (particles_.size() < config_.maxParticles && emitCounter_ > interval) {
            emit(random);
            emitCounter_ -= interval;
        }
        if (particles_.size() >= config_.maxParticles) {
            // While the emitter is full, at most one interval of waiting time is kept; otherwise
            // the backlog would burst out as soon as places came free.
            emitCounter_ = std::min(emitCounter_, interval);
        }
    }
    if (active_) {
        elapsed_ += dt;
        // A duration of 0 ends emission in the first update, after that frame's particles have
        // been emitted. A negative duration never ends it.
        if (config_.duration >= 0 && elapsed_ >= config_.duration) {
            active_ = false;
        }
    }
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.life -= dt;
        if (p.life <= 0) {
            // The last particle fills the gap, making removal constant-time at the cost of order.
            // The index is not advanced, because the particle moved here has yet to be aged.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (config_.mode == ParticleConfig::Mode::Gravity) {
            Point radial;
            float length = p.position.length();
            // A particle exactly on the emitter's centre has no outward direction, and the test
            // avoids dividing by zero.
            if (length > 0) {
                radial = p.position * (1 / length);
            }
            // The outward direction turned a quarter turn counter-clockwise: (1, 0) becomes (0,
            // 1).
            Point tangential(-radial.y, radial.x);
            Point acceleration =
                radial * p.radialAcceleration + tangential * p.tangentialAcceleration + config_.gravity;
            // Velocity changes before position, so this frame's acceleration already affects this
            // frame's movement.
            p.direction += acceleration * dt;
            p.position += p.direction * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.radiusDelta * dt;
            // Designer files expect the circle to start opposite the emission angle.
            p.position = p.origin - Point(std::cos(p.angle), std::sin(p.angle)) * p.radius;
        }
        p.colour = {clamp01(p.colour.r + p.colourDelta.r * dt), clamp01(p.colour.g + p.colourDelta.g * dt),
                    clamp01(p.colour.b + p.colourDelta.b * dt), clamp01(p.colour.a + p.colourDelta.a * dt)};
        p.size = std::max(0.0f, p.size + p.sizeDelta * dt);
        p.rotation += p.rotationDelta * dt;
        ++i;
    }
}

// Appends one quad per living particle without clearing `out`, so several emitters can share a
// buffer.
void ParticleEmitter::appendQuads(std::vector<Quad>& out, const AffineTransform& toWorld,
                                  std::uint8_t opacity) const {
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255)); };
    for (const Particle& p : particles_) {
        float half = p.size / 2;
        // Clockwise on screen, as node rotations turn.
        float radians = -p.rotation * degreesToRadians;
        // The half size is folded into the sine and cosine, so corners can be given as plus or
        // minus 1. Unrotated with size 10, corner(1, 1) lies at (5, 5) from the particle's
        // position.
        float c = std::cos(radians) * half, s = std::sin(radians) * half;
        auto corner = [&](float x, float y) {
            return toWorld.apply(p.position + Point(x * c - y * s, x * s + y * c));
        };
        std::uint8_t r = byte(p.colour.r), g = byte(p.colour.g), b = byte(p.colour.b);
        // Integer scaling that rounds down: alpha 128 under opacity 128 gives 16384 / 255, that is
        // 64.
        auto a = static_cast<std::uint8_t>(byte(p.colour.a) * opacity / 255);
        Point bl = corner(-1, -1), br = corner(1, -1), tl = corner(-1, 1), tr = corner(1, 1);
        // The v coordinate is 1 along the bottom edge and 0 along the top, so the texture's v = 0
        // row is drawn uppermost.
        out.push_back({{bl.x, bl.y, r, g, b, a, 0, 1},
                       {br.x, br.y, r, g, b, a, 1, 1},
                       {tl.x, tl.y, r, g, b, a, 0, 0},
                       {tr.x, tr.y, r, g, b, a, 1, 0}});
    }
}

namespace {

// Inflates a whole buffer in 16 KiB pieces and succeeds only if the stream reaches its proper end.
// Truncated input makes inflate() report an error once it can make no progress, which ends the
// loop and yields nullopt.
std::optional<std::vector<std::uint8_t>> gunzip(const std::vector<std::uint8_t>& bytes) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 32) != Z_OK) { // 32: take a gzip or zlib header
        return std::nullopt;
    }
    std::vector<std::uint8_t> out;
    std::uint8_t buffer[16384];
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = buffer;
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        out.insert(out.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
        // Limits the output to 64 MiB, so a small input that expands enormously cannot exhaust
        // memory. Overwriting the status also rejects a stream that finished in this very step.
        if (out.size() > (64u << 20)) {
            status = Z_MEM_ERROR;
        }
    }
    // Runs before the status is judged, so zlib's state is released on failure as well as success.
    inflateEnd(&stream);
    if (status != Z_STREAM_END) {
        return std::nullopt;
    }
    return out;
}

// Keeps the trailing slash so a file name can be appended directly: "fx/fire.plist" gives "fx/". A
// path without a slash gives an empty string.
std::string directoryOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

// A file beside the property list wins over one found through the search paths. If neither exists
// or the image fails to load, control falls through to the embedded data, and null is returned
// when that is missing or cannot be decoded.
Texture2D* loadParticleTexture(const Dictionary& plist, const std::string& plistPath, float contentScale) {
    const String* fileName = plist.stringForKey("textureFileName");
    if (fileName != nullptr && !fileName->getString().empty()) {
        std::string beside = directoryOf(plistPath) + fileName->getString();
        std::string path =
            FileUtils::fileExists(beside) ? beside : FileUtils::instance().fullPathFor(fileName->getString());
        if (!path.empty()) {
            if (Texture2D* texture = TextureCache::instance().addImage(path)) {
                return texture;
            }
        }
    }
    const String* data = plist.stringForKey("textureImageData");
    if (data == nullptr || data->getString().empty()) {
        log(LogPriority::Error, "SCENE", "particle file %s: no texture file %s and no texture data",
            plistPath.c_str(), fileName ? fileName->getCString() : "(none)");
        return nullptr;
    }
    auto bytes = decodeBase64(data->getString());
    if (!bytes) {
        log(LogPriority::Error, "SCENE", "particle file %s: textureImageData is not base64",
            plistPath.c_str());
        return nullptr;
    }
    // These two bytes open every gzip stream. Data without them is passed on as it is, so embedded
    // images may be stored compressed or plain.
    if (bytes->size() >= 2 && (*bytes)[0] == 0x1f && (*bytes)[1] == 0x8b) {
        bytes = gunzip(*bytes);
        if (!bytes) {
            log(LogPriority::Error, "SCENE", "particle file %s: textureImageData does not unzip",
                plistPath.c_str());
            return nullptr;
        }
    }
    return Texture2D::createWithPngData(std::move(*bytes), plistPath + " (embedded texture)", contentScale);
}

} // namespace engine

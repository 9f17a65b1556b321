/*
 * Puts a particle emitter into the scene graph. A plist is read into a config for the emitter and
 * a texture; after that a scheduled update ages the particles with the shared random generator,
 * and draw turns the living ones into world-space quads. update, draw and the calls passed on to
 * the emitter use it without a null check, so initWithFile must have succeeded first.
 */
#include "engine/scene/ParticleSystem.h"

#include "engine/base/Dictionary.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/PlistReader.h"

namespace engine {

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return createAutoreleased<ParticleSystem>(&ParticleSystem::initWithFile, plistFile);
}

ParticleSystem::~ParticleSystem() = default;

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    if (!Node::init()) {
        return false;
    }
    std::string path = FileUtils::instance().fullPathFor(plistFile);
    if (path.empty()) {
        log(LogPriority::Error, "SCENE", "particle file not found: %s", plistFile.c_str());
        return false;
    }
    Dictionary* plist = PlistReader::dictionaryWithContentsOfFile(path);
    if (plist == nullptr) {
        log(LogPriority::Error, "SCENE", "particle file %s cannot be read", path.c_str());
        return false;
    }
    auto config = ParticleConfig::fromDictionary(*plist, path);
    // fromDictionary has already logged the reason, so this path adds no line of its own.
    if (!config) {
        return false;
    }
    emitter_ = std::make_unique<ParticleEmitter>(std::move(*config));
    // A missing texture is logged; the particles then draw as plain squares of their colour.
    texture_ = loadParticleTexture(*plist, path, TextureCache::instance().getContentScale());
    return true;
}

// Scheduled on entering rather than on creation, so a system taken out with clean-up and added
// again still moves.
void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void ParticleSystem::update(float dt) {
    emitter_->update(dt, Random::shared());
    // Both tests are needed: a stopped emitter can still have living particles to age, and an
    // active one can have none, as before its first emission. Removal comes last so that no member
    // is touched once the parent has let go.
    if (autoRemoveOnFinish_ && !emitter_->isActive() && emitter_->particleCount() == 0) {
        unscheduleUpdate();
        removeFromParent();
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld,
                          std::uint8_t displayedOpacity) {
    if (emitter_->particleCount() == 0 || displayedOpacity == 0) {
        return;
    }
    // clear() keeps the vector's capacity, so later frames can reuse the same storage.
    quads_.clear();
    emitter_->appendQuads(quads_, nodeToWorld, displayedOpacity);
    renderer.drawQuads(texture_.get(), emitter_->config().blend, quads_.data(), quads_.size());
}

void ParticleSystem::stopSystem() {
    emitter_->stop();
}

void ParticleSystem::resetSystem() {
    emitter_->reset();
}

bool ParticleSystem::isActive() const {
    return emitter_->isActive();
}

std::size_t ParticleSystem::getParticleCount() const {
    return emitter_->particleCount();
}

const ParticleConfig& ParticleSystem::getConfig() const {
    return emitter_->config();
}

} // namespace engine

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleEmitter.h"

namespace engine {

/// A node that emits particles from its origin, as a particle-designer plist describes them, and
/// steps them with the frame while it is in the running scene. Particles move in the node's space.
/// Random variation comes from the engine's shared generator (Random::shared()).
class ParticleSystem : public Node {
public:
    /// A particle system of a plist asset (its texture by file name beside it, or embedded),
    /// autoreleased; null (logged) when the file is missing or describes no particles.
    static ParticleSystem* create(const std::string& plistFile);

    bool initWithFile(const std::string& plistFile);
    ~ParticleSystem() override;

    /// Steps the particles every frame while the node is in the running scene.
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, std::uint8_t displayedOpacity) override;

    /// Stops emitting; the living particles fade out as usual.
    void stopSystem();
    /// Starts over: no particles, emitting from the start of the duration.
    void resetSystem();
    bool isActive() const;
    std::size_t getParticleCount() const;
    /// Whether the node leaves its parent once it stopped emitting and its last particle expired.
    void setAutoRemoveOnFinish(bool remove) { autoRemoveOnFinish_ = remove; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    /// Do not keep it without retaining.
    Texture2D* getTexture() const { return texture_.get(); }
    const ParticleConfig& getConfig() const;

private:
    std::unique_ptr<ParticleEmitter> emitter_;
    RefPtr<Texture2D> texture_;
    std::vector<Quad> quads_;
    bool autoRemoveOnFinish_ = false;
};

} // namespace engine

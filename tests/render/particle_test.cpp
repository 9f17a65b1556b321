/*
 * Drives particle emitters with fixed time steps and seeded random numbers, then compares the
 * quads they give with positions, sizes, colours and counts worked out by hand. Later tests load
 * particle textures from files and embedded data, check that bad input is logged and gives null,
 * and run a whole particle system in a scene. Plists are autoreleased, so a dictionary read in a
 * test may be used only until the pool drains. Tests that read the log put in a sink that writes
 * to a local string and take it off again before that string goes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "SceneTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/String.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/storage/PlistReader.h"

using namespace engine;
using namespace rendertest;

namespace {

/// One particle at a time, no variation: its path is exact.
ParticleConfig single(ParticleConfig::Mode mode) {
    ParticleConfig c;
    c.maxParticles = 1;
    c.mode = mode;
    c.lifespan = 10;
    // A step of 1/60 s makes about 16 particles due, but maxParticles lets only one live. As its
    // lifespan is 10 s, no second one takes its place during these tests.
    c.emissionRate = 1000; // emits at the first step
    c.startSize = 10;
    c.finishSize = 30;
    c.startColour = {1, 0, 0, 1};
    c.finishColour = {0, 0, 1, 0};
    return c;
}

// The mean of two opposite corners is the centre however the quad is turned or sized, so growth
// and spin don't disturb the position checks.
Point centreOf(const Quad& q) {
    return {(q.bl.x + q.tr.x) / 2, (q.bl.y + q.tr.y) / 2};
}

// The identity transform keeps the corners in the emitter's own coordinates, and 255 leaves the
// particle's alpha undimmed.
std::vector<Quad> quadsOf(const ParticleEmitter& emitter) {
    std::vector<Quad> quads;
    emitter.appendQuads(quads, AffineTransform::identity(), 255);
    return quads;
}

/// Drains the autorelease pool after each test, so plists read in a test are freed.
class ParticleEmitterTest : public ::testing::Test {
protected:
    void TearDown() override { AutoreleasePool::instance().drain(); }
};

Dictionary* plist(const std::string& name) {
    return PlistReader::dictionaryWithContentsOfFile(std::string(PIM_RENDER_FIXTURES) + "/particles/" + name);
}

} // namespace

TEST_F(ParticleEmitterTest, ParticlesFollowTheirMode) {
    struct Case {
        const char* name;
        ParticleConfig config;
        Point expected; // after 1 s in 60 steps
    };
    ParticleConfig falling = single(ParticleConfig::Mode::Gravity);
    // Each step first adds -120 * dt to the velocity and then moves by it, so step k moves k times
    // as far as the first. Over 61 steps that sums to 61 * 62 / 2 = 1891 units of -120 / 3600,
    // about -63 points.
    falling.gravity = {0, -120};
    ParticleConfig thrown = single(ParticleConfig::Mode::Gravity);
    thrown.angle = 90;
    thrown.speed = 60; // straight up, no gravity
    ParticleConfig circling = single(ParticleConfig::Mode::Radius);
    circling.angle = 0;
    circling.maxRadius = 50;
    // Equal radii at both ends keep the distance at 50, so only the angle changes.
    circling.minRadius = 50;
    circling.rotatePerSecond = 90;
    const float dt = 1.0f / 60;
    // Forward Euler; a particle also moves in the step that emits it, so it has moved 61 steps.
    const float fallen = -120 * dt * dt * 61 * 62 / 2;
    // 90° a second is 1.5° in each 1/60 s step, and 61 steps make 91.5°. The particle starts at
    // (-50, 0) and ends near (1.3, -50).
    const float turned = 61 * 1.5f * 3.14159265f / 180;
    std::vector<Case> cases = {
        {"gravity", falling, {0, fallen}},
        {"speed along the angle", thrown, {0, 60 * dt * 61}},
        {"radius circles by rotatePerSecond", circling, {-50 * std::cos(turned), -50 * std::sin(turned)}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleEmitter emitter(c.config);
        Random random(7);
        for (int i = 0; i < 61; ++i) {
            emitter.update(dt, random);
        }
        auto quads = quadsOf(emitter);
        ASSERT_EQ(quads.size(), 1u);
        Point at = centreOf(quads[0]);
        EXPECT_NEAR(at.x, c.expected.x, 0.5f);
        EXPECT_NEAR(at.y, c.expected.y, 0.5f);
    }
}

TEST_F(ParticleEmitterTest, ColourSizeAndSpinGoFromStartToFinishOverTheLife) {
    ParticleConfig spinning = single(ParticleConfig::Mode::Gravity);
    spinning.rotationEnd = 180; // degrees clockwise over the life
    ParticleEmitter emitter(spinning);
    Random random(1);
    // At 1000 a second, this 0.001 s step is just long enough for one particle to be due. It is so
    // short that the particle's age afterwards is still 5 s to well within the tolerances.
    emitter.update(0.001f, random);
    for (int i = 0; i < 50; ++i) {
        emitter.update(0.1f, random); // 5 s of 10
    }
    Quad q = quadsOf(emitter).at(0);
    // Half way: 20 points wide and turned 90° clockwise, so the bottom-left corner is at the top left.
    EXPECT_NEAR(q.bl.x, -10, 0.1);
    EXPECT_NEAR(q.bl.y, 10, 0.1);
    EXPECT_NEAR(q.tr.x, 10, 0.1);
    EXPECT_NEAR(q.tr.y, -10, 0.1);
    // Red falls from 255 to 0 while blue rises, so both pass 127.5 half way, and the tolerance of
    // 1 takes either rounding. The colour is straight: multiplied by the half-way alpha, red would
    // be near 64.
    EXPECT_NEAR(q.bl.r, 128, 1);
    EXPECT_NEAR(q.bl.b, 127, 1);
    EXPECT_NEAR(q.bl.a, 128, 1);
}

TEST_F(ParticleEmitterTest, EmitsAtItsRateForItsDurationThenDies) {
    ParticleConfig c = single(ParticleConfig::Mode::Gravity);
    // The cap lies far above the 10 particles that rate and lifespan allow, so it is those two
    // that set the counts.
    c.maxParticles = 100;
    c.lifespan = 0.5f;
    c.emissionRate = 20;
    c.duration = 1;
    ParticleEmitter emitter(c);
    Random random(3);
    struct Step {
        int frames;
        std::size_t alive;
        bool active;
    };
    // 1/60 s frames: 20 per second live 0.5 s, so 10 at a time once the first ones expire.
    const Step steps[] = {{15, 4, true}, {46, 10, false}, {15, 5, false}, {20, 0, false}};
    for (const Step& s : steps) {
        for (int i = 0; i < s.frames; ++i) {
            emitter.update(1.0f / 60, random);
        }
        EXPECT_NEAR(static_cast<double>(emitter.particleCount()), static_cast<double>(s.alive), 1.0);
        EXPECT_EQ(emitter.isActive(), s.active);
    }
    // A reset starts the finished emitter again. One long step must then emit everything due in
    // it: 20 * 0.2 = 4 particles, not one per update.
    emitter.reset();
    emitter.update(0.2f, random);
    EXPECT_TRUE(emitter.isActive());
    EXPECT_EQ(emitter.particleCount(), 4u);
}

TEST_F(ParticleEmitterTest, SameSeedSameParticles) {
    Dictionary* fountain = plist("fountain.plist");
    ASSERT_NE(fountain, nullptr);
    auto config = ParticleConfig::fromDictionary(*fountain, "fountain");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->maxParticles, 60u);
    EXPECT_EQ(config->blend, BlendMode::Additive);
    EXPECT_FLOAT_EQ(config->emissionRate, 60);
    // Each run builds its own emitter and random source, so nothing carries over from the run
    // before. The floats are compared exactly: the same seed has to give the same draws in the
    // same order.
    auto run = [&](std::uint64_t seed) {
        ParticleEmitter emitter(*config);
        Random random(seed);
        for (int i = 0; i < 90; ++i) {
            emitter.update(1.0f / 60, random);
        }
        std::vector<float> values;
        for (const Quad& q : quadsOf(emitter)) {
            values.insert(values.end(), {q.bl.x, q.bl.y, q.tr.x, q.tr.y, static_cast<float>(q.bl.g)});
        }
        return values;
    };
    EXPECT_EQ(run(5), run(5));
    EXPECT_NE(run(5), run(6));
}

TEST_F(ParticleEmitterTest, DictionaryWithoutParticlesIsRefused) {
    Dictionary* empty = Dictionary::create();
    EXPECT_FALSE(ParticleConfig::fromDictionary(*empty, "empty"));
}

class ParticleTextureTest : public GLFixture {};

TEST_F(ParticleTextureTest, TextureComesFromTheFileOrTheEmbeddedData) {
    for (const char* name : {"fountain.plist", "swirl-embedded-gzip.plist", "swirl-embedded-png.plist"}) {
        SCOPED_TRACE(name);
        std::string path = std::string(PIM_RENDER_FIXTURES) + "/particles/" + name;
        Dictionary* d = plist(name);
        ASSERT_NE(d, nullptr);
        Texture2D* texture = loadParticleTexture(*d, path, 1);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelsWide(), 16);
        EXPECT_EQ(texture->getPixelsHigh(), 16);
    }
}

TEST_F(ParticleTextureTest, MissingOrEmptyParticleFilesGiveNoSystem) {
    for (const char* name : {"particles/absent.plist", "damaged.png"}) {
        std::string errors;
        // Messages of every priority are gathered, since the test asks only that the file is named
        // in the log.
        setLogSink([&](LogPriority, std::string_view, std::string_view message) { errors.append(message); });
        EXPECT_EQ(ParticleSystem::create(name), nullptr) << name;
        // The sink refers to this pass's string, so it has to come off before the string goes out
        // of scope.
        setLogSink({});
        EXPECT_NE(errors.find(name), std::string::npos) << errors;
    }
}

TEST_F(ParticleTextureTest, BadEmbeddedDataIsLoggedAndGivesNoTexture) {
    struct Case {
        const char* data;
        const char* logged;
    };
    // The cases fail one stage after another: the first is not base64, the second decodes but does
    // not unzip, and the third gets as far as the PNG decoder.
    const Case cases[] = {{"%%%not base64", "not base64"},
                          {"H4sIAAAAAAAA/w==", "does not unzip"}, // a gzip header and nothing after
                          {"bm90IGEgcG5n", "cannot decode PNG"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        Dictionary* d = Dictionary::create();
        d->setObject(String::create(c.data), "textureImageData");
        std::string errors;
        setLogSink([&](LogPriority, std::string_view, std::string_view message) { errors.append(message); });
        // The dictionary has no entry but the data and the path leads nowhere, so no image file
        // can stand in for the bad data.
        EXPECT_EQ(loadParticleTexture(*d, "/nowhere/p.plist", 1), nullptr);
        setLogSink({});
        EXPECT_NE(errors.find(c.logged), std::string::npos) << errors;
    }
}

class ParticleSystemTest : public SceneFixture {};

TEST_F(ParticleSystemTest, StepsOnlyWhileInTheRunningSceneAndAgainAfterReAdding) {
    Scene* scene = runScene();
    // The reference keeps the system alive while it has no parent, both before it is first added
    // and after it is removed.
    RefPtr<ParticleSystem> fountain = ParticleSystem::create("particles/fountain.plist");
    ASSERT_TRUE(fountain);
    step(10);
    EXPECT_EQ(fountain->getParticleCount(), 0u); // not in the scene yet
    scene->addChild(fountain.get());
    step(10);
    std::size_t emitted = fountain->getParticleCount();
    EXPECT_GT(emitted, 0u);
    fountain->removeFromParent(); // with clean-up
    step(10);
    // An equal count means the particles are frozen: out of the scene, none is emitted and none
    // expires. Added again, the system goes on from these, so the count grows past the old one.
    EXPECT_EQ(fountain->getParticleCount(), emitted);
    scene->addChild(fountain.get());
    step(10);
    EXPECT_GT(fountain->getParticleCount(), emitted);
}

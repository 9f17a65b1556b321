// The rooms: one frame of the busiest room's update, building each room (the stage file parsed
// again, as every room does) against parsing the file alone, and a room stepped headless without
// drawing against real time. Figures are printed against their limits.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "FigureReporter.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/WholeFile.h"
#include "engine/director/Application.h"
#include "engine/director/Director.h"
#include "engine/platform/headless/HeadlessGLView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/storage/PlistDocument.h"
#include "engine/storage/PlistReader.h"
#include "stage/PlayerSprite.h"
#include "stage/StageLayer.h"

using namespace game;

namespace {

constexpr double kFrame = 1.0 / 60;
// The room with the most boxes, guards and cameras together.
constexpr int kBusiestRoom = 15;

struct World {
    std::unique_ptr<engine::HeadlessGLView> view;

    static World& instance() {
        static World world;
        return world;
    }

    World() {
        view = engine::HeadlessGLView::create(720, 1280);
        if (!view) {
            std::fprintf(stderr, "no headless GL context\n");
            std::exit(1);
        }
        engine::Application::setTargetPlatformOverride(engine::TargetPlatform::Android);
        engine::Director::instance().setFrameSize({720, 1280});
        engine::FileUtils::instance().setResourceRoot(std::string(PIM_SOURCE_DIR) + "/assets");
        engine::FileUtils::instance().setResourceDirectory("iphonehd");
        for (const char* sheet : {"main_gameimage.plist", "main_gameimage2.plist"}) {
            engine::SpriteFrameCache::instance().addSpriteFramesWithFile(sheet);
        }
    }

    // A running scene holding room `id`, started, the agent at its start position.
    static StageLayer* playRoom(int id) {
        engine::Director& director = engine::Director::instance();
        director.end();
        engine::Scene* scene = engine::Scene::create();
        StageLayer* room = StageLayer::createWithStageID(id);
        if (!room) {
            std::fprintf(stderr, "room %d cannot be built\n", id);
            std::exit(1);
        }
        scene->addChild(room);
        director.runWithScene(scene);
        room->getPlayerSprite()->setPosition(room->getStartPosition());
        room->setAccelaration(director.getAcceleration());
        room->stageStart();
        return room;
    }
};

void BM_ParseStageFile(benchmark::State& state) {
    World::instance();
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::PlistReader::dictionaryWithAsset("STAGE.plist"));
        engine::AutoreleasePool::instance().drain();
    }
}
BENCHMARK(BM_ParseStageFile)->Unit(benchmark::kMicrosecond);

// The floor the reader is measured against: the file read and parsed into pugixml's document as the
// reader does it, without the object tree.
void BM_ParseStageFileXmlOnly(benchmark::State& state) {
    World::instance();
    const std::string path = engine::FileUtils::instance().fullPathFor("STAGE.plist");
    for (auto _ : state) {
        std::string bytes;
        std::string error;
        engine::readWholeFile(path, bytes, error);
        engine::plist::Source source{bytes.data(), bytes.size(), path};
        pugi::xml_document document;
        benchmark::DoNotOptimize(engine::plist::parseDocument(source, document, error));
    }
}
BENCHMARK(BM_ParseStageFileXmlOnly)->Unit(benchmark::kMicrosecond);

void BM_BuildRoom(benchmark::State& state) {
    World::instance();
    const int id = static_cast<int>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(StageLayer::createWithStageID(id));
        engine::AutoreleasePool::instance().drain();
    }
}
BENCHMARK(BM_BuildRoom)->DenseRange(1, 15)->Unit(benchmark::kMicrosecond);

// The update alone: movement under a tilt, walls, gates, boxes, and every camera and guard looking.
void BM_BusiestRoomUpdate(benchmark::State& state) {
    World::instance();
    StageLayer* room = World::playRoom(kBusiestRoom);
    PlayerSprite* agent = room->getPlayerSprite();
    room->setAccelaration({0.3, 0.3, 0, 0});
    for (auto _ : state) {
        room->update(static_cast<float>(kFrame));
        agent->setPosition(room->getStartPosition());
    }
    if (room->getIsFound() || room->getIsCleared()) {
        state.SkipWithError("the agent was seen or left the room");
    }
    engine::Director::instance().end();
}
BENCHMARK(BM_BusiestRoomUpdate);

// Whole frames of a room in play, without drawing: actions, the room's update, timers.
void BM_RoomFrameHeadless(benchmark::State& state) {
    World::instance();
    World::playRoom(kBusiestRoom)->setAccelaration({}); // level
    engine::Director& director = engine::Director::instance();
    for (auto _ : state) {
        director.stepFrame(kFrame);
    }
    director.end();
}
BENCHMARK(BM_RoomFrameHeadless);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& ns = reporter.nanoseconds;
    if (ns.count("BM_BusiestRoomUpdate")) {
        std::printf("one frame of room %d's update: %.2f us (limit 20), ratio to the limit %.3f\n", kBusiestRoom,
                    ns["BM_BusiestRoomUpdate"] / 1e3, ns["BM_BusiestRoomUpdate"] / 20e3);
    }
    if (ns.count("BM_ParseStageFile")) {
        const double parse = ns["BM_ParseStageFile"];
        double slowest = 0;
        int slowestRoom = 0;
        for (int id = 1; id <= 15; ++id) {
            const std::string name = "BM_BuildRoom/" + std::to_string(id);
            if (ns.count(name) && ns[name] > slowest) {
                slowest = ns[name];
                slowestRoom = id;
            }
        }
        std::printf("parsing STAGE.plist: %.1f us; slowest room to build: %d, %.1f us (limit 1000), "
                    "ratio to parsing %.2f (limit 2)\n",
                    parse / 1e3, slowestRoom, slowest / 1e3, slowest / parse);
        if (ns.count("BM_ParseStageFileXmlOnly")) {
            const double xml = ns["BM_ParseStageFileXmlOnly"];
            std::printf("reading STAGE.plist into objects: %.1f us against %.1f us for reading and parsing the XML alone, "
                        "ratio %.2f\n",
                        parse / 1e3, xml / 1e3, parse / xml);
        }
    }
    if (ns.count("BM_RoomFrameHeadless")) {
        std::printf("room %d stepped headless: %.1f us per frame, %.0f times faster than real time (limit 300)\n",
                    kBusiestRoom, ns["BM_RoomFrameHeadless"] / 1e3, kFrame * 1e9 / ns["BM_RoomFrameHeadless"]);
    }
    benchmark::Shutdown();
    return 0;
}

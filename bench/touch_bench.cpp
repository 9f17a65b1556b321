// Touch dispatch cost: one touch (its beginning and its end, as the host reports them in pixels)
// through 50 menus, where only the oldest menu, asked last, has an item under the finger.
// Prints microseconds per touch (limit 5).
#include <benchmark/benchmark.h>

#include "FigureReporter.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

constexpr int menuCount = 50;

void BM_TouchThroughMenus(benchmark::State& state) {
    Director& director = Director::instance();
    director.end();
    director.setFrameSize({720, 1280});
    Scene* scene = Scene::create();
    director.runWithScene(scene);
    Layer* layer = Layer::create();
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    long activations = 0;
    for (int i = 0; i < menuCount; ++i) {
        MenuItem* item = MenuItem::create([&activations](Ref*) { ++activations; });
        item->setContentSize({60, 40});
        item->setScale(1.5f);
        // Each menu's item stands somewhere else; the first menu's under the finger.
        item->setPosition(static_cast<float>(100 + (i % 5) * 120), static_cast<float>(100 + (i / 5) * 100));
        Menu* menu = Menu::create({item});
        menu->setPosition(i == 0 ? 0.0f : 5.0f, 0);
        scene->addChild(menu, i);
    }
    AutoreleasePool::instance().drain();
    int id = 1;
    float x = 100, y = 1280 - 100; // pixels from the top left: the first menu's item
    for (auto _ : state) {
        director.handleTouchesBegin(&id, &x, &y, 1);
        director.handleTouchesEnd(&id, &x, &y, 1);
    }
    if (activations != static_cast<long>(state.iterations())) {
        state.SkipWithError("the touch did not reach the oldest menu's item");
    }
    director.end();
    AutoreleasePool::instance().drain();
}
BENCHMARK(BM_TouchThroughMenus);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.nanoseconds.count("BM_TouchThroughMenus")) {
        std::printf("one touch through %d menus: %.2f us (limit 5)\n", menuCount,
                    reporter.nanoseconds["BM_TouchThroughMenus"] / 1000);
    }
    benchmark::Shutdown();
    return 0;
}

// Action-manager costs, one frame of 1/60 s at a time:
//  - stepping 10,000 nodes that each run RepeatForever(Sequence(MoveBy, RotateBy, DelayTime, call-back)):
//    nanoseconds per running action (limit 100);
//  - adding, running and finishing 100,000 short actions, 10,000 a frame: heap allocations per
//    director frame once the manager's storage is warm (limit 0). The actions are made beforehand and
//    run again and again; what is measured is the engine's own bookkeeping.
#include <benchmark/benchmark.h>

#include "FigureReporter.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/IntervalAction.h"
#include "engine/actions/MoveActions.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RotateActions.h"
#include "engine/actions/Sequence.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

namespace {
std::atomic<long> allocations{0};
[[gnu::noinline]] void* allocate(std::size_t size) {
    return std::malloc(size == 0 ? 1 : size);
}
[[gnu::noinline]] void deallocate(void* p) {
    std::free(p);
}
} // namespace

// Every heap allocation of the program is counted.
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = allocate(size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    deallocate(p);
}
void operator delete(void* p, std::size_t) noexcept {
    deallocate(p);
}

using namespace engine;

namespace {

constexpr int nodeCount = 10000;
constexpr float frame = 1.0f / 60;

/// A running scene with `count` nodes in it.
std::vector<Node*> nodesInRunningScene(int count) {
    Director& director = Director::instance();
    director.end();
    director.setFrameSize({720, 1280});
    Scene* scene = Scene::create();
    director.runWithScene(scene);
    std::vector<Node*> nodes;
    for (int i = 0; i < count; ++i) {
        Node* node = Node::create();
        scene->addChild(node);
        nodes.push_back(node);
    }
    AutoreleasePool::instance().drain();
    return nodes;
}

void BM_StepLoopingSequences(benchmark::State& state) {
    std::vector<Node*> nodes = nodesInRunningScene(nodeCount);
    long calls = 0;
    for (Node* node : nodes) {
        node->runAction(RepeatForever::create(
            Sequence::create({MoveBy::create(0.1f, {10, 0}), RotateBy::create(0.1f, 90),
                              DelayTime::create(0.1f), CallFunc::create([&calls] { ++calls; })})));
    }
    AutoreleasePool::instance().drain();
    ActionManager& manager = Director::instance().getActionManager();
    for (auto _ : state) {
        manager.update(frame);
    }
    benchmark::DoNotOptimize(calls);
    state.counters["actions"] = static_cast<double>(nodeCount);
    Director::instance().end();
    AutoreleasePool::instance().drain();
}
BENCHMARK(BM_StepLoopingSequences)->Unit(benchmark::kMicrosecond);

long allocationsPerFrame = -1;

void BM_RunAndFinishShortActions(benchmark::State& state) {
    std::vector<Node*> nodes = nodesInRunningScene(nodeCount);
    // 100,000 one-frame actions, made once.
    std::vector<RefPtr<Action>> actions;
    for (int i = 0; i < 10 * nodeCount; ++i) {
        actions.emplace_back(i % 2 == 0 ? static_cast<Action*>(MoveBy::create(frame, {1, 0}))
                                        : static_cast<Action*>(DelayTime::create(frame)));
    }
    AutoreleasePool::instance().drain();
    Director& director = Director::instance();
    auto round = [&](std::size_t first) {
        // Add 10,000, run one whole frame of the director: all finish and leave.
        for (int i = 0; i < nodeCount; ++i) {
            nodes[static_cast<std::size_t>(i)]->runAction(actions[first + static_cast<std::size_t>(i)].get());
        }
        director.stepFrame(frame);
    };
    for (std::size_t r = 0; r < 10; ++r) {
        round(r * nodeCount); // warm
    }
    long before = allocations.load();
    long frames = 0;
    for (auto _ : state) {
        for (std::size_t r = 0; r < 10; ++r) {
            round(r * nodeCount);
            ++frames;
        }
    }
    allocationsPerFrame = (allocations.load() - before) / (frames > 0 ? frames : 1);
    state.counters["allocs/frame"] = static_cast<double>(allocationsPerFrame);
    Director::instance().end();
    AutoreleasePool::instance().drain();
}
BENCHMARK(BM_RunAndFinishShortActions)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& ns = reporter.nanoseconds;
    if (ns.count("BM_StepLoopingSequences")) {
        std::printf("one frame of %d looping sequences: %.1f ns per running action (limit 100)\n", nodeCount,
                    ns["BM_StepLoopingSequences"] / nodeCount);
    }
    if (allocationsPerFrame >= 0) {
        std::printf(
            "100,000 short actions run and finished, 10,000 a frame: %ld allocations per frame (limit 0)\n",
            allocationsPerFrame);
    }
    benchmark::Shutdown();
    return 0;
}

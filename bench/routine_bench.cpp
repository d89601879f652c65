// Cost of a frame step when many behaviours keep routines going, as during a busy level: every
// behaviour starts a short routine each frame (a landing, a dip, a fade) and keeps two long ones
// waiting a frame and waiting seconds. The routine frames must come from the recycler once the
// first frames are over, so the heap-block counter must not grow after warm-up.

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/RoutineFramePool.h"
#include "engine/RoutineWait.h"
#include "engine/World.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace Engine;

namespace
{
constexpr float frameStep = 1.0f / 60.0f;

class Busy : public Behaviour
{
  public:
    long resumes = 0;

  protected:
    void Start() override
    {
        StartCoroutine(CREveryFrame());
        StartCoroutine(CRTimed());
    }
    void Update() override { StartCoroutine(CRShort()); }

  private:
    Routine CRShort()
    {
        co_await WaitForNextFrame();
        ++resumes;
    }
    Routine CREveryFrame()
    {
        for (;;)
        {
            co_await WaitForNextFrame();
            ++resumes;
        }
    }
    Routine CRTimed()
    {
        for (;;)
        {
            co_await WaitForSeconds(0.1f);
            ++resumes;
            co_await WaitForSecondsRealtime(0.05f);
            ++resumes;
        }
    }
};

struct BusyLevel
{
    explicit BusyLevel(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            behaviours.push_back(world->CreateGameObject("busy")->AddComponent<Busy>());
        }
    }
    std::unique_ptr<World> world = std::make_unique<World>();
    std::vector<Busy*> behaviours;
};

void BM_RoutineFrameStep(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    BusyLevel scene(count);
    for (int i = 0; i < 120; ++i)
    {
        scene.world->Step(frameStep);
    }
    const std::size_t blocksAfterWarmUp = RoutineFramePool::HeapBlocks();
    for (auto _ : state)
    {
        scene.world->Step(frameStep);
    }
    long resumes = 0;
    for (const Busy* b : scene.behaviours)
    {
        resumes += b->resumes;
    }
    benchmark::DoNotOptimize(resumes);
    state.counters["behaviours"] = count;
    state.counters["running"] = static_cast<double>(scene.world->Routines().RunningCount());
    state.counters["heap_blocks_growth"] = static_cast<double>(RoutineFramePool::HeapBlocks() - blocksAfterWarmUp);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RoutineFrameStep)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

class Idle : public Behaviour
{
  public:
    Routine CRWaitOnce() { co_await WaitForNextFrame(); }
};

// Start to the first wait, one resume and the end, for a burst of routines on one behaviour.
void BM_RoutineStartResumeEnd(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    World world;
    Idle* idle = world.CreateGameObject("idle")->AddComponent<Idle>();
    for (int i = 0; i < count; ++i)
    {
        idle->StartCoroutine(idle->CRWaitOnce());
    }
    world.Step(frameStep);
    world.Step(frameStep);
    const std::size_t blocksAfterWarmUp = RoutineFramePool::HeapBlocks();
    for (auto _ : state)
    {
        for (int i = 0; i < count; ++i)
        {
            idle->StartCoroutine(idle->CRWaitOnce());
        }
        world.Step(frameStep);
    }
    state.counters["heap_blocks_growth"] = static_cast<double>(RoutineFramePool::HeapBlocks() - blocksAfterWarmUp);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RoutineStartResumeEnd)->Arg(1000)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/RoutineWait.h"
#include "engine/World.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Engine;

namespace
{
// Lives in a routine's frame; counts how many frames have been torn down, so a stopped routine
// that is never freed shows up.
struct FrameGuard
{
    int* released;
    ~FrameGuard() { ++*released; }
};

// A behaviour whose routines the tests start by hand. Each routine writes what it reached and the
// frame it reached it in.
class Runner : public Behaviour
{
  public:
    std::vector<std::string> log;
    std::vector<std::uint64_t> frames;
    int released = 0;
    RoutineHandle ownHandle;
    Runner* other = nullptr;
    RoutineHandle innerHandle;

    void Mark(const std::string& what)
    {
        log.push_back(what);
        frames.push_back(World::Current().GetTime().FrameCount());
    }

    Routine CRMarks(std::string tag, RoutineWait wait)
    {
        FrameGuard guard{&released};
        Mark(tag + ".begin");
        co_await wait;
        Mark(tag + ".end");
    }

    Routine CRForever(std::string tag)
    {
        FrameGuard guard{&released};
        for (;;)
        {
            Mark(tag);
            co_await WaitForNextFrame();
        }
    }

    Routine CRNextThenEnds()
    {
        co_await WaitForNextFrame();
        Mark("next");
        co_await WaitForEndOfFrame();
        Mark("end");
        co_await WaitForEndOfFrame();
        Mark("end again");
    }
    Routine CRNoWait()
    {
        Mark("nowait");
        co_return;
    }

    Routine CRDeactivateSelf()
    {
        FrameGuard guard{&released};
        co_await WaitForNextFrame();
        GetGameObject().SetActive(false);
        Mark("after-deactivate"); // the routine runs on to its next wait, then stops
        co_await WaitForNextFrame();
        Mark("never");
    }

    Routine CRStopSelf()
    {
        FrameGuard guard{&released};
        co_await WaitForNextFrame();
        StopCoroutine(ownHandle);
        Mark("after-stop");
        co_await WaitForNextFrame();
        Mark("never");
    }

    // Starts a routine from inside a routine, on this behaviour or on another one.
    Routine CROuter()
    {
        FrameGuard guard{&released};
        Mark("outer.begin");
        Runner* target = other != nullptr ? other : this;
        innerHandle = target->StartCoroutine(target->CRForever("inner"));
        Mark("outer.started");
        for (;;)
        {
            co_await WaitForNextFrame();
            Mark("outer");
        }
    }

    Routine CRDeactivateNow()
    {
        FrameGuard guard{&released};
        GetGameObject().SetActive(false);
        Mark("inner.deactivated");
        co_await WaitForNextFrame();
        Mark("never");
    }

    Routine CRStartsDeactivator()
    {
        FrameGuard guard{&released};
        co_await WaitForNextFrame();
        innerHandle = StartCoroutine(CRDeactivateNow());
        Mark("outer.after-start");
        co_await WaitForNextFrame();
        Mark("never");
    }

  protected:
    void Update() override { Mark("update"); }
};

// Starts its routine from Update in its first frame.
class UpdateStarter : public Behaviour
{
  public:
    explicit UpdateStarter(float seconds) : seconds(seconds) {}
    std::uint64_t startFrame = 0;
    std::uint64_t resumeFrame = 0;

  protected:
    void Update() override
    {
        if (startFrame == 0)
        {
            startFrame = World::Current().GetTime().FrameCount();
            StartCoroutine(CRWait());
        }
    }

  private:
    Routine CRWait()
    {
        co_await WaitForSeconds(seconds);
        resumeFrame = World::Current().GetTime().FrameCount();
    }

    float seconds;
};

class RoutineTest : public ::testing::Test
{
  protected:
    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
        {
            world.Step(1.0f / 60.0f);
        }
    }
    std::size_t Count(const Runner& r, const std::string& what)
    {
        std::size_t n = 0;
        for (const std::string& s : r.log)
        {
            n += s == what ? 1u : 0u;
        }
        return n;
    }

    World world;
    GameObject* object = world.CreateGameObject("ball");
    Runner* runner = object->AddComponent<Runner>();
};
} // namespace

TEST_F(RoutineTest, StartingRunsToTheFirstWait)
{
    const RoutineHandle handle = runner->StartCoroutine(runner->CRMarks("a", WaitForNextFrame()));
    EXPECT_EQ(runner->log, (std::vector<std::string>{"a.begin"}));
    EXPECT_TRUE(handle);
    EXPECT_TRUE(world.Routines().IsRunning(handle));
    Step();
    EXPECT_EQ(runner->log, (std::vector<std::string>{"a.begin", "update", "a.end"}));
    EXPECT_FALSE(world.Routines().IsRunning(handle));
    EXPECT_EQ(runner->released, 1);

    // A routine with no wait ends inside StartCoroutine and leaves no handle.
    runner->log.clear();
    EXPECT_FALSE(runner->StartCoroutine(runner->CRNoWait()));
    EXPECT_EQ(runner->log, (std::vector<std::string>{"nowait"}));
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectDoesNothing)
{
    object->SetActive(false);
    EXPECT_FALSE(runner->StartCoroutine(runner->CRMarks("a", WaitForNextFrame())));
    EXPECT_TRUE(runner->log.empty());
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, ZeroSecondWaitStillWaitsForALaterFrame)
{
    Step();
    runner->StartCoroutine(runner->CRMarks("zero", WaitForSeconds(0.0f)));
    runner->StartCoroutine(runner->CRMarks("negative", WaitForSeconds(-1.0f)));
    const std::uint64_t started = world.GetTime().FrameCount();
    Step();
    ASSERT_EQ(Count(*runner, "zero.end"), 1u);
    ASSERT_EQ(Count(*runner, "negative.end"), 1u);
    EXPECT_EQ(runner->frames.back(), started + 1);

    // Started from Update, it must not resume in the routine pass of that same frame.
    auto* starter = world.CreateGameObject("starter")->AddComponent<UpdateStarter>(0.0f);
    Step();
    EXPECT_NE(starter->startFrame, 0u);
    EXPECT_EQ(starter->resumeFrame, 0u);
    Step();
    EXPECT_EQ(starter->resumeFrame, starter->startFrame + 1);
}

TEST_F(RoutineTest, TimedWaitResumesOnTheFrameGameTimeReachesIt)
{
    // Started at game time 0: at 1/60 s a frame, 0.5 s is reached on frame 30, not 29 or 31.
    runner->StartCoroutine(runner->CRMarks("half", WaitForSeconds(0.5f)));
    Step(29);
    EXPECT_EQ(Count(*runner, "half.end"), 0u);
    Step();
    ASSERT_EQ(Count(*runner, "half.end"), 1u);
    EXPECT_EQ(runner->frames.back(), 30u);
    EXPECT_GE(world.GetTime().GameTime(), 0.5 - 1e-6);

    // From Update of a later frame the half second counts from that frame's game time.
    auto* starter = world.CreateGameObject("starter")->AddComponent<UpdateStarter>(0.5f);
    Step(31);
    EXPECT_EQ(starter->resumeFrame, starter->startFrame + 30);
}

TEST_F(RoutineTest, RealTimeWaitsIgnoreTheTimeScale)
{
    world.GetTime().SetTimeScale(0.5f);
    runner->StartCoroutine(runner->CRMarks("real", WaitForSecondsRealtime(0.1f)));
    runner->StartCoroutine(runner->CRMarks("game", WaitForSeconds(0.1f)));
    Step(6);
    EXPECT_EQ(Count(*runner, "real.end"), 1u);
    EXPECT_EQ(Count(*runner, "game.end"), 0u);
    Step(6);
    EXPECT_EQ(Count(*runner, "game.end"), 1u);

    // A paused game (scale 0) holds game-time waits but not real-time ones.
    runner->log.clear();
    world.GetTime().SetTimeScale(0.0f);
    runner->StartCoroutine(runner->CRMarks("real", WaitForSecondsRealtime(0.1f)));
    runner->StartCoroutine(runner->CRMarks("game", WaitForSeconds(0.1f)));
    Step(60);
    EXPECT_EQ(Count(*runner, "real.end"), 1u);
    EXPECT_EQ(Count(*runner, "game.end"), 0u);
}

TEST_F(RoutineTest, DeactivatingTheObjectStopsItsRoutines)
{
    GameObject* child = world.CreateGameObject("trail", &object->GetTransform());
    Runner* childRunner = child->AddComponent<Runner>();
    runner->StartCoroutine(runner->CRForever("tick"));
    childRunner->StartCoroutine(childRunner->CRForever("tick"));
    Step(2);
    EXPECT_EQ(Count(*runner, "tick"), 3u);

    object->SetActive(false);
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
    EXPECT_EQ(runner->released, 1);
    EXPECT_EQ(childRunner->released, 1);
    Step(2);
    object->SetActive(true); // reactivating does not bring a stopped routine back
    Step(2);
    EXPECT_EQ(Count(*runner, "tick"), 3u);
    EXPECT_EQ(Count(*childRunner, "tick"), 3u);
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectStops)
{
    runner->StartCoroutine(runner->CRDeactivateSelf());
    Step(3);
    EXPECT_EQ(Count(*runner, "after-deactivate"), 1u);
    EXPECT_EQ(Count(*runner, "never"), 0u);
    EXPECT_EQ(runner->released, 1);
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, RoutineStartedInsideARoutineRunsAtOnceAndStopsWithItsObject)
{
    runner->StartCoroutine(runner->CROuter());
    EXPECT_EQ(runner->log, (std::vector<std::string>{"outer.begin", "inner", "outer.started"}));
    EXPECT_TRUE(runner->innerHandle);
    Step(2);
    EXPECT_EQ(Count(*runner, "inner"), 3u);
    EXPECT_EQ(Count(*runner, "outer"), 2u);

    object->SetActive(false);
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
    EXPECT_EQ(runner->released, 2);
}

TEST_F(RoutineTest, RoutineStartedOnAnotherBehaviourBelongsToIt)
{
    GameObject* otherObject = world.CreateGameObject("camera");
    Runner* otherRunner = otherObject->AddComponent<Runner>();
    runner->other = otherRunner;
    runner->StartCoroutine(runner->CROuter());
    Step();

    object->SetActive(false);
    Step(2);
    EXPECT_EQ(Count(*runner, "outer"), 1u);
    EXPECT_EQ(Count(*otherRunner, "inner"), 4u);
    EXPECT_TRUE(world.Routines().IsRunning(runner->innerHandle));

    otherObject->SetActive(false);
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, NestedRoutineThatDeactivatesTheObjectStopsBoth)
{
    // Routines run before and after it in the same pass, and the nested start grows the
    // scheduler's storage while the pass walks it.
    for (int i = 0; i < 4; ++i)
    {
        runner->StartCoroutine(runner->CRForever("tick"));
    }
    runner->StartCoroutine(runner->CRStartsDeactivator());
    for (int i = 0; i < 4; ++i)
    {
        runner->StartCoroutine(runner->CRForever("tock"));
    }
    Step();
    EXPECT_FALSE(runner->innerHandle);
    EXPECT_EQ(Count(*runner, "inner.deactivated"), 1u);
    EXPECT_EQ(Count(*runner, "outer.after-start"), 1u);
    EXPECT_EQ(Count(*runner, "tick"), 8u);
    EXPECT_EQ(Count(*runner, "tock"), 4u); // stopped before their turn in that frame
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
    EXPECT_EQ(runner->released, 10);
    object->SetActive(true);
    Step(2);
    EXPECT_EQ(Count(*runner, "never"), 0u);
}

TEST_F(RoutineTest, StopCoroutineStopsOnlyThatRoutine)
{
    const RoutineHandle a = runner->StartCoroutine(runner->CRForever("a"));
    const RoutineHandle b = runner->StartCoroutine(runner->CRForever("b"));
    Step();
    runner->StopCoroutine(a);
    EXPECT_FALSE(world.Routines().IsRunning(a));
    EXPECT_TRUE(world.Routines().IsRunning(b));
    EXPECT_EQ(runner->released, 1);
    Step(2);
    EXPECT_EQ(Count(*runner, "a"), 2u);
    EXPECT_EQ(Count(*runner, "b"), 4u);

    // Stopping twice, or with an empty handle, is harmless.
    runner->StopCoroutine(a);
    runner->StopCoroutine(RoutineHandle{});
    EXPECT_TRUE(world.Routines().IsRunning(b));
}

TEST_F(RoutineTest, RoutineCanStopItself)
{
    runner->ownHandle = runner->StartCoroutine(runner->CRStopSelf());
    Step(3);
    EXPECT_EQ(Count(*runner, "after-stop"), 1u);
    EXPECT_EQ(Count(*runner, "never"), 0u);
    EXPECT_EQ(runner->released, 1);
}

TEST_F(RoutineTest, EndOfFrameWaitResumesInTheSameFrame)
{
    Step();
    runner->StartCoroutine(runner->CRMarks("eof", WaitForEndOfFrame()));
    const std::uint64_t frame = world.GetTime().FrameCount();
    // Started between frames (as from a button handler), it waits for the end of the next one.
    Step();
    ASSERT_EQ(Count(*runner, "eof.end"), 1u);
    EXPECT_EQ(runner->frames.back(), frame + 1);
}

// An end-of-frame wait begun in a frame's Update pass ends in that frame; one begun at the end of
// a frame ends at the end of the next, also when nothing else waits for a frame's end.
TEST_F(RoutineTest, EndOfFrameWaitsFromEitherPassResumeAtTheRightEnd)
{
    Step();
    runner->StartCoroutine(runner->CRNextThenEnds());
    const std::uint64_t frame = world.GetTime().FrameCount();
    Step(3);
    std::vector<std::string> marks;
    std::vector<std::uint64_t> frames;
    for (size_t i = 0; i < runner->log.size(); ++i)
    {
        if (runner->log[i] != "update")
        {
            marks.push_back(runner->log[i]);
            frames.push_back(runner->frames[i]);
        }
    }
    ASSERT_EQ(marks, (std::vector<std::string>{"next", "end", "end again"}));
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{frame + 1, frame + 1, frame + 2}));
}

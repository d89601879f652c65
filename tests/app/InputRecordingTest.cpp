/*
 * Checks that a recorded run can be played again with the same result, and that a recording which
 * can't be relied on is refused with a reason. The replay tests run a GameSession that writes a
 * trace and a recording, end it, load the recording and compare a second session's trace with the
 * first as text. The file format is tested on a small recording built by hand. Each run writes
 * into a temporary folder, and a replay gets another one, so nothing but the recording links the
 * two runs.
 */
#include "app/InputRecording.h"

#include "app/GameSession.h"
#include "app/HostOptions.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/StoredSettings.h"
#include "scenes/DesignerDataLoader.h"
#include "screens/ViewController.h"
#include "screens/ViewManager.h"
#include "tests/support/FileText.h"
#include "tests/support/TempFolder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

using namespace Lumora;

namespace
{

// A failed load is noted with EXPECT, since ASSERT can't be used in a function that returns a
// value; the caller still gets whatever the loader holds.
std::shared_ptr<const Lumora::DesignerData> ShippedData()
{
    Lumora::DesignerDataLoader loader(LUMORA_DATA_DIR);
    EXPECT_TRUE(loader.Load());
    return std::make_shared<const Lumora::DesignerData>(loader.Data());
}

// Settings and trace both go into the test's own folder, so a run neither reads nor changes a
// player's real progress.
Lumora::HostOptions Headless(const TempFolder& folder, const std::string& trace)
{
    Lumora::HostOptions options;
    options.headless = true;
    options.saveDir = folder.Path();
    options.traceFile = folder.File(trace);
    // A test program lies nowhere the game would look for its data: it names it, as --data does.
    options.dataDir = LUMORA_DATA_DIR;
    return options;
}

// Plays a recording headless with its own trace; the trace's text.
std::string Replay(const InputRecording& recording, const TempFolder& folder)
{
    {
        // The inner block destroys the session before its trace is read.
        GameSession session(Headless(folder, "replay.jsonl"), ShippedData(), nullptr,
                            std::make_shared<const InputRecording>(recording));
        while (!session.Finished())
        {
            // The step of a whole second differs from the recorded 1/60 on purpose: the traces can
            // match only if the steps come from the recording.
            session.Frame(1.0f);
        }
    }
    return ReadAll(folder.File("replay.jsonl"));
}

// The frames differ where a lossy format would show: an uneven step of 0.0349, a back press in the
// second frame only and a new screen size in the third. The data checksum is made up and doesn't
// belong to the shipped data.
InputRecording Recorded()
{
    InputRecording recording;
    recording.seed = 42;
    recording.dataChecksum = "0123456789abcdef";
    recording.clockStart = {2024, 3, 7, 9, 5, 2};
    recording.settings = Engine::StoredSettings().Serialized();
    recording.frames = {{1.0f / 60.0f, false, 10.5f, 20.25f, false, 540, 960},
                        {0.0349f, true, 10.5f, 21.0f, true, 540, 960},
                        {0.017f, true, 11.0f, 21.0f, false, 600, 1000}};
    return recording;
}

} // namespace

// The run is played from its recording alone: its stored progress (level 4, coins), its clock,
// its seed, the built-in player's every touch and an Esc in between, with no built-in player.
TEST(InputRecording, ARecordedRunReplaysToTheSameTrace)
{
    TempFolder folder;
    Lumora::HostOptions options = Headless(folder, "run.jsonl");
    options.autoplay = true;
    options.hasSeed = true;
    options.seed = 9;
    options.recordFile = folder.File("run.recording");
    {
        // The progress must be on disk before the session starts, so that the run begins from it
        // and the recording has something to carry.
        Engine::StoredSettings stored;
        stored.Open(folder.File("settings.json"));
        stored.SetInt("LUMORA_SAVED_LEVEL", 4);
        stored.SetInt("TOTALCOINS", 120);
    }
    {
        GameSession session(options, ShippedData());
        // 2400 frames of 1/60 s make 40 seconds of play; the back press comes after 25 of them.
        for (int frame = 0; frame < 2400; ++frame)
        {
            if (frame == 1500)
            {
                // Called before Frame, so the press belongs to the frame with index 1500, where it
                // is looked for in the recording below.
                session.Back(); // from the level back to the title screen
            }
            session.Frame(1.0f / 60.0f);
        }
    }
    InputRecording recording;
    std::string reason;
    ASSERT_TRUE(recording.Load(options.recordFile, reason)) << reason;
    ASSERT_EQ(recording.frames.size(), 2400u);
    EXPECT_TRUE(recording.frames[1500].back);
    const std::string trace = ReadAll(folder.File("run.jsonl"));
    ASSERT_NE(trace.find("\"level\":4"), std::string::npos) << "the run played the stored level";
    // The search for Home starts at the first mention of level 4; from the start of the trace, the
    // title screen shown at launch could satisfy it.
    ASSERT_NE(trace.find("\"event\":\"scene\",\"name\":\"Home\"", trace.find("\"level\":4")), std::string::npos)
        << "Esc went back to the title screen";

    TempFolder other;
    EXPECT_EQ(Replay(recording, other), trace);
    EXPECT_FALSE(std::filesystem::exists(other.File("settings.json"))) << "a replay leaves the save folder alone";
    EXPECT_TRUE(recording.MatchesData(LUMORA_DATA_DIR, reason)) << reason;
}

TEST(InputRecording, KeepsEveryFrameExactlyAndRefusesADamagedOrEditedFile)
{
    const InputRecording recording = Recorded();
    const std::string text = recording.Serialize();
    InputRecording read;
    std::string reason;
    ASSERT_TRUE(read.Parse(text, reason)) << reason;
    EXPECT_EQ(read.Serialize(), text);
    ASSERT_EQ(read.frames.size(), 3u);
    // Exact float equality is meant: a step rounded on its way through the text would make a
    // replay drift.
    EXPECT_EQ(read.frames[1].step, 0.0349f);
    EXPECT_TRUE(read.frames[1].back);
    EXPECT_EQ(read.frames[2].screenWidth, 600);
    EXPECT_EQ(read.seed, 42u);

    struct Case
    {
        const char* what;
        std::string text;
        std::string reason;
    };
    std::string edited = text;
    // The result is still a well-formed number of the same length, so the checksum is what has to
    // notice the edit.
    edited.replace(edited.find("10.5"), 4, "12.5");
    const std::string damaged = "is damaged or was edited (its checksum does not match its content)";
    // Edited, then sealed again with a checksum of its own, as by hand.
    const auto resealed = [&](const std::string& from, const std::string& to)
    {
        // The checksum covers everything before the closing line, so the body is cut there,
        // changed and summed again. The closing line is 13 + 16 + 3 = 32 characters and a
        // terminator, which fits the 40 bytes.
        std::string body = text.substr(0, text.rfind("{\"checksum"));
        body.replace(body.find(from), from.size(), to);
        char closing[40];
        std::snprintf(closing, sizeof closing, "{\"checksum\":\"%016llx\"}\n",
                      static_cast<unsigned long long>(InputRecording::Checksum(body.data(), body.size())));
        return body + closing;
    };
    for (const Case& c :
         {Case{"edited input", edited, damaged},
          Case{"cut short", text.substr(0, text.size() / 2), "is not a recording, or was cut short"},
          Case{"no checksum line", text.substr(0, text.rfind("{\"checksum")),
               "is not a recording, or was cut short (it has no checksum line)"},
          Case{"empty", "", "is not a recording, or was cut short"},
          Case{"something else", "hello\n{}\n", "is not a recording, or was cut short (it has no checksum line)"},
          Case{"a format that is not a name", resealed("\"format\":\"lumora-recording\"", "\"format\":90"),
               "is not a recording"}})
    {
        EXPECT_FALSE(read.Parse(c.text, reason)) << c.what;
        EXPECT_EQ(reason, c.reason) << c.what;
    }
    EXPECT_FALSE(recording.MatchesData(LUMORA_DATA_DIR, reason));
    EXPECT_NE(reason.find("other designer data"), std::string::npos) << reason;
}

namespace
{
// Stands in for a fault in game code: once added to the world, it throws from within the next
// frame's update.
class Failing : public Engine::Behaviour
{
  public:
    void Update() override { throw std::runtime_error("the platform list ran dry"); }
};
} // namespace

// A run that ends on an unexpected error leaves its recording next to the settings and says where.
TEST(InputRecording, AnUnexpectedErrorKeepsTheRecordingNextToTheSettings)
{
    TempFolder folder;
    // No recordFile is set, so the recording found below was kept because of the error and not on
    // request.
    Lumora::HostOptions options = Headless(folder, "run.jsonl");
    options.autoplay = true;
    GameSession session(options, ShippedData());
    for (int frame = 0; frame < 30; ++frame)
    {
        session.Frame(1.0f / 60.0f);
    }
    session.GetWorld().CreateGameObject("fault")->AddComponent<Failing>();
    // Capturing starts just before the failing frame, so the message can be compared whole.
    testing::internal::CaptureStderr();
    // The session reports the error and still lets the exception reach its caller.
    EXPECT_THROW(session.Frame(1.0f / 60.0f), std::runtime_error);
    const std::string message = testing::internal::GetCapturedStderr();

    std::string kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    {
        if (entry.path().extension() == ".recording")
        {
            kept = entry.path().string();
        }
    }
    ASSERT_FALSE(kept.empty()) << message;
    EXPECT_EQ(message, "lumora: the run stopped on an unexpected error: the platform list ran dry; its recording is "
                       "kept as " +
                           kept + " (play it again with lumora --replay " + kept + ")\n");
    InputRecording recording;
    std::string reason;
    ASSERT_TRUE(recording.Load(kept, reason)) << reason;
    // 30 good frames and the one that threw; without the last, a replay would stop short of the
    // fault.
    EXPECT_EQ(recording.frames.size(), 31u) << "the frame that failed is in it";
}

// A click whose press and release reach the game between two frames is recorded as the two
// frames it took, so the replay clicks too.
TEST(InputRecording, AClickInsideOneFrameIsReplayedAsAClick)
{
    TempFolder folder;
    Lumora::HostOptions options = Headless(folder, "run.jsonl");
    options.hasSeed = true;
    options.seed = 3;
    options.recordFile = folder.File("run.recording");
    {
        GameSession session(options, ShippedData());
        for (int frame = 0; frame < 120; ++frame)
        {
            session.Frame(1.0f / 60.0f);
        }
        ViewManager* views = ViewManager::Instance();
        ASSERT_NE(views, nullptr);
        Engine::GameObject* play = views->HomeViewController()->GetGameObject().FindChild("PlayButton");
        ASSERT_NE(play, nullptr);
        const Engine::UiRect area = play->GetComponent<Engine::RectTransform>()->ScreenRect();
        const float x = area.x + area.width * 0.5f;
        const float y = area.y + area.height * 0.5f;
        // Press and release both come before the next Frame call; looking at the pointer's state
        // once per frame would find it up and miss the click.
        session.PointerInput().SetPointer(true, x, y);
        session.PointerInput().SetPointer(false, x, y);
        for (int frame = 0; frame < 120; ++frame)
        {
            session.Frame(1.0f / 60.0f);
        }
    }
    const std::string trace = ReadAll(folder.File("run.jsonl"));
    // Without this check, two runs that both missed the click would have equal traces and pass.
    ASSERT_NE(trace.find("\"event\":\"scene\",\"name\":\"Ingame\""), std::string::npos) << "the click started a level";
    InputRecording recording;
    std::string reason;
    ASSERT_TRUE(recording.Load(options.recordFile, reason)) << reason;
    TempFolder other;
    EXPECT_EQ(Replay(recording, other), trace);
}

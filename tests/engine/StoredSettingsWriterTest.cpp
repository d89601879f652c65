#include "engine/StoredSettingsWriter.h"

#include "engine/StoredSettings.h"
#include "engine/World.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FileText.h"
#include "tests/support/TempFolder.h"

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using Engine::StoredSettings;
using Engine::StoredSettingsWriter;

namespace
{

// A disk whose writes are recorded, and held at a gate until the test opens it.
class GatedDisk
{
  public:
    StoredSettingsWriter::ReplaceFunction Function()
    {
        return [this](const std::string&, const std::string& bytes, std::string& error)
        {
            std::unique_lock<std::mutex> lock(mutex);
            ++started;
            changed.notify_all();
            changed.wait(lock, [this] { return open; });
            if (failNext)
            {
                failNext = false;
                error = "No space left on device";
                return false;
            }
            written.push_back(bytes);
            return true;
        };
    }
    void WaitUntilStarted(int count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return started >= count; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
    void FailNext()
    {
        std::lock_guard<std::mutex> lock(mutex);
        failNext = true;
    }
    std::vector<std::string> Written()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return written;
    }

  private:
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    bool failNext = false;
    int started = 0;
    std::vector<std::string> written;
};

} // namespace

// While one write is on the disk, the snapshots given meanwhile pile up into the last of them:
// the writes land in order, the last one always lands, and every ticket it covers is done.
TEST(StoredSettingsWriter, WritesLandInOrderAndThoseThatPileUpGiveWayToTheLast)
{
    GatedDisk disk;
    StoredSettingsWriter writer(disk.Function());
    const auto first = writer.Submit("settings.json", "1");
    disk.WaitUntilStarted(1);
    std::string error;
    EXPECT_EQ(writer.Check(first, error), StoredSettingsWriter::State::Pending);
    writer.Submit("settings.json", "2");
    const auto third = writer.Submit("settings.json", "3");
    const auto last = writer.Submit("settings.json", "4");
    EXPECT_EQ(writer.Check(third, error), StoredSettingsWriter::State::Pending);
    disk.Open();
    EXPECT_TRUE(writer.Wait(third, error));
    writer.Drain();
    EXPECT_EQ(disk.Written(), (std::vector<std::string>{"1", "4"}));
    EXPECT_EQ(writer.Check(last, error), StoredSettingsWriter::State::Written);
}

// A failed write says why; the next snapshot still goes out and covers the failed one.
TEST(StoredSettingsWriter, AFailedWriteIsReportedAndALaterOneCoversIt)
{
    GatedDisk disk;
    disk.FailNext();
    disk.Open();
    StoredSettingsWriter writer(disk.Function());
    std::string error;
    const auto failed = writer.Submit("settings.json", "lost?");
    EXPECT_FALSE(writer.Wait(failed, error));
    EXPECT_EQ(error, "No space left on device");
    EXPECT_EQ(writer.Check(failed, error), StoredSettingsWriter::State::Failed);
    const auto next = writer.Submit("settings.json", "kept");
    EXPECT_TRUE(writer.Wait(next, error));
    EXPECT_EQ(writer.Check(failed, error), StoredSettingsWriter::State::Written);
    EXPECT_EQ(disk.Written(), (std::vector<std::string>{"kept"}));
}

// The writer's end waits for the write on the disk and the one waiting behind it.
TEST(StoredSettingsWriter, ItsEndWritesEverythingStillWaiting)
{
    GatedDisk disk;
    std::thread opener;
    {
        StoredSettingsWriter writer(disk.Function());
        writer.Submit("settings.json", "a");
        disk.WaitUntilStarted(1);
        writer.Submit("settings.json", "b");
        opener = std::thread(
            [&disk]
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                disk.Open();
            });
    }
    opener.join();
    EXPECT_EQ(disk.Written(), (std::vector<std::string>{"a", "b"}));
}

// The store's own use of the writer, on the real disk: a change goes out in the background and
// Save returns only once the file holds it, while the background write of the change before
// may still be under way.
TEST(StoredSettingsWriter, SaveReturnsOnlyOnceTheFileHoldsTheValue)
{
    TempFolder folder;
    const std::string path = folder.File("settings.json");
    StoredSettings settings;
    settings.Open(path);
    for (int value = 1; value <= 50; ++value)
    {
        settings.SetInt("COUNTER", value);
        settings.Tick(value * 1.0);
        if (value % 10 == 0)
        {
            ASSERT_TRUE(settings.Save());
            StoredSettings reader;
            reader.Open(path);
            ASSERT_EQ(reader.GetInt("COUNTER"), value);
            EXPECT_FALSE(settings.IsDirty());
        }
    }
}

// A background write that fails on a full disk (here a file size limit stops it part-way) is
// reported once, stays pending, and is written by the next try once there is room.
TEST(StoredSettings, AFailedWriteInTheBackgroundIsReportedAndTriedAgain)
{
    TempFolder folder;
    const std::string path = folder.File("settings.json");
    StoredSettings settings;
    settings.Open(path);
    settings.SetInt("TOTALCOINS", 20);
    settings.SetString("BIG", std::string(256 * 1024, 'x'));

    FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.Active());
    testing::internal::CaptureStderr();
    settings.Tick(1.0);
    settings.WaitForWrites();
    settings.Tick(1.5);
    settings.Tick(2.5);
    settings.WaitForWrites();
    const std::string message = testing::internal::GetCapturedStderr();
    limit.Lift();

    EXPECT_NE(message.find("cannot save stored settings"), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), message.size() - 1) << "a run of failures is reported once: " << message;
    EXPECT_TRUE(settings.IsDirty());
    EXPECT_EQ(ReadAll(path), "");

    settings.Tick(4.0);
    settings.WaitForWrites();
    EXPECT_FALSE(settings.IsDirty());
    StoredSettings reopened;
    reopened.Open(path);
    EXPECT_EQ(reopened.GetInt("TOTALCOINS"), 20);
    EXPECT_EQ(reopened.GetString("BIG").size(), 256u * 1024u);
}

namespace
{

int StoredCoins(const std::string& path)
{
    StoredSettings reopened;
    reopened.Open(path, StoredSettings::Access::ReadOnly);
    return reopened.GetInt("TOTALCOINS", -1);
}

// Progress committed goes out with no batch to wait for; a change made just before the game is
// held (a full-screen ad over it) still goes out with the batch while it is held.
TEST(StoredSettings, ACommitGoesOutAtOnceAndTheBatchRunsWhileTheGameIsHeld)
{
    TempFolder folder;
    const std::string path = folder.File("settings.json");
    Engine::World world(Engine::WorldOptions{});
    Engine::World::CurrentScope use(&world);
    StoredSettings& settings = world.Settings();
    settings.Open(path);

    settings.SetInt("TOTALCOINS", 5);
    settings.Commit();
    settings.WaitForWrites();
    EXPECT_EQ(StoredCoins(path), 5) << "no frame ran, and the commit is on disk";
    const std::uint64_t writes = settings.Writes();
    settings.Commit();
    EXPECT_EQ(settings.Writes(), writes) << "nothing changed, nothing to write";

    settings.SetInt("TOTALCOINS", 7);
    for (int frame = 0; frame < 70; ++frame)
    {
        world.StepHeld(1.0f / 60.0f);
    }
    settings.WaitForWrites();
    EXPECT_EQ(StoredCoins(path), 7);
    EXPECT_EQ(world.GetTime().FrameCount(), 0u) << "the held game itself never stepped";
}

} // namespace

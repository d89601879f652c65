#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace Engine
{

// Writes the stored settings' snapshots to disk on a thread of its own, so a frame never waits
// for a flush to reach the disk (two syncs and a rename, several milliseconds on a real one).
// Snapshots are written in the order given; one given while another waits replaces it, since
// the later snapshot holds everything the earlier one did. The last one given is always written.
//
// Each snapshot gets a ticket; a ticket is done once its snapshot or a later one was written
// (or its write failed). Wait blocks until then, for a save the game needs on disk at once
// (an unlock that cost coins). The destructor writes whatever is still waiting.
//
// A browser build has no threads: there the write happens inside Submit.
class StoredSettingsWriter
{
  public:
    // Replaces the file at `path` with `bytes`; false with the reason. StoredFile::Replace (with
    // the folder made on the way) unless a test gives its own.
    using ReplaceFunction = std::function<bool(const std::string& path, const std::string& bytes, std::string& error)>;

    enum class State
    {
        Pending,
        Written,
        Failed,
    };

    StoredSettingsWriter();
    explicit StoredSettingsWriter(ReplaceFunction replace);
    ~StoredSettingsWriter();
    StoredSettingsWriter(const StoredSettingsWriter&) = delete;
    StoredSettingsWriter& operator=(const StoredSettingsWriter&) = delete;

    // Hands a snapshot over; returns its ticket (counting up from 1).
    std::uint64_t Submit(const std::string& path, std::string bytes);
    // Where the ticket stands, without waiting; `error` gets the reason of a failed write.
    State Check(std::uint64_t ticket, std::string& error) const;
    // Waits until the ticket is done; true when it was written.
    bool Wait(std::uint64_t ticket, std::string& error);
    // Waits until everything handed over is done.
    void Drain();

  private:
    void Run();
    // The write of the snapshot in hand, outside the lock.
    void WriteOne(std::unique_lock<std::mutex>& lock);
    State StateOf(std::uint64_t ticket, std::string& error) const;

    ReplaceFunction replace;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    // The snapshot waiting to be written (ticket 0: none).
    std::uint64_t waitingTicket = 0;
    std::string waitingPath;
    std::string waitingBytes;
    std::uint64_t lastTicket = 0;
    // Every ticket up to this one has been tried; up to `writtenUpTo` it is on disk.
    std::uint64_t triedUpTo = 0;
    std::uint64_t writtenUpTo = 0;
    std::string lastError;
    bool stopping = false;
    std::thread thread;
};

} // namespace Engine

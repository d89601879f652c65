/*
 * Writes snapshots to disk one at a time, on a worker thread or, in a build without threads,
 * inside Submit. There is a single waiting slot: a newer snapshot replaces one not yet started.
 * Rising tickets tell callers how far the work has come, through the highest ticket tried and the
 * highest written. One mutex guards the slot and these marks and is released during the disk
 * write.
 */
#include "engine/StoredSettingsWriter.h"

#include "engine/StoredFile.h"

#include <filesystem>
#include <utility>

// A build without worker threads (the page's) writes in the caller's frame instead.
#if defined(LUMORA_NO_THREADS)
#define LUMORA_WRITER_INLINE 1
#else
#define LUMORA_WRITER_INLINE 0
#endif

namespace Engine
{

namespace
{

bool ReplaceMakingFolder(const std::string& path, const std::string& bytes, std::string& error)
{
    std::error_code ec;
    // A failure shows when the file is made.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    return StoredFile::Replace(path, bytes, error);
}

} // namespace

StoredSettingsWriter::StoredSettingsWriter() : StoredSettingsWriter(ReplaceMakingFolder) {}

StoredSettingsWriter::StoredSettingsWriter(ReplaceFunction replaceFunction) : replace(std::move(replaceFunction))
{
#if !LUMORA_WRITER_INLINE
    // Started in the body, when all members are initialised, since Run uses them at once.
    thread = std::thread([this] { Run(); });
#endif
}

StoredSettingsWriter::~StoredSettingsWriter()
{
    {
        // Set under the mutex, or the thread could miss the wake-up between testing its condition
        // and going to sleep.
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    if (thread.joinable())
    {
        // The thread writes what is waiting before it ends.
        thread.join();
    }
}

std::uint64_t StoredSettingsWriter::Submit(const std::string& path, std::string bytes)
{
    std::unique_lock<std::mutex> lock(mutex);
    const std::uint64_t ticket = ++lastTicket;
    // If ticket 2 waits while 1 is being written, ticket 3 takes its place and 2 is not written
    // itself. A caller changing paths must therefore wait first, as StoredSettings::Open does.
    waitingTicket = ticket;
    waitingPath = path;
    waitingBytes = std::move(bytes);
#if LUMORA_WRITER_INLINE
    WriteOne(lock);
#else
    lock.unlock();
    wake.notify_one();
#endif
    return ticket;
}

void StoredSettingsWriter::Run()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;)
    {
        wake.wait(lock, [this] { return waitingTicket != 0 || stopping; });
        // Waiting work is looked at before stopping, so the last snapshot is written before the
        // thread ends.
        if (waitingTicket != 0)
        {
            WriteOne(lock);
            continue;
        }
        return;
    }
}

// Enters and leaves with the lock held. The slot is emptied before unlocking, so a Submit during
// the write can fill it again.
void StoredSettingsWriter::WriteOne(std::unique_lock<std::mutex>& lock)
{
    const std::uint64_t ticket = waitingTicket;
    const std::string path = std::move(waitingPath);
    const std::string bytes = std::move(waitingBytes);
    waitingTicket = 0;
    waitingPath.clear();
    waitingBytes.clear();
    lock.unlock();
    std::string error;
    const bool written = replace(path, bytes, error);
    lock.lock();
    triedUpTo = ticket;
    if (written)
    {
        writtenUpTo = ticket;
    }
    else
    {
        lastError = error;
    }
    done.notify_all();
}

StoredSettingsWriter::State StoredSettingsWriter::StateOf(std::uint64_t ticket, std::string& error) const
{
    // Tested first, so a failed ticket counts as written once a later one succeeds. The caller
    // holds the mutex.
    if (writtenUpTo >= ticket)
    {
        return State::Written;
    }
    if (triedUpTo >= ticket)
    {
        error = lastError;
        return State::Failed;
    }
    return State::Pending;
}

StoredSettingsWriter::State StoredSettingsWriter::Check(std::uint64_t ticket, std::string& error) const
{
    std::lock_guard<std::mutex> lock(mutex);
    return StateOf(ticket, error);
}

bool StoredSettingsWriter::Wait(std::uint64_t ticket, std::string& error)
{
    std::unique_lock<std::mutex> lock(mutex);
    done.wait(lock, [&] { return triedUpTo >= ticket; });
    return StateOf(ticket, error) == State::Written;
}

void StoredSettingsWriter::Drain()
{
    std::unique_lock<std::mutex> lock(mutex);
    // lastTicket is read anew at each wake-up, so snapshots submitted meanwhile are waited for
    // too.
    done.wait(lock, [&] { return triedUpTo >= lastTicket; });
}

} // namespace Engine

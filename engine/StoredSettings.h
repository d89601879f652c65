#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace Engine
{

class StoredSettingsWriter;

// The persistent key-value store of integers and strings. Values are kept in memory; when a
// file is attached they are written to it by atomic replace: at once on Save, otherwise about a
// second after a change, and when the store closes. The writes go through a StoredSettingsWriter
// on a thread of its own: the one of a change waits for nobody, Save waits until its snapshot
// is on disk.
//
// Keys and string values are byte strings: any bytes round-trip, UTF-8 or not. Integers are
// 32-bit. A key holds either an integer or a string; setting the other kind replaces it.
//
// The file is JSON with a format tag and a version:
//   {"format": "lumora-settings", "version": 1,
//    "entries": [{"key": "TOTALCOINS", "int": 250}, {"key": "TIME_DAY_1", "string": "..."}]}
// A key or string that is not valid UTF-8 is written as hex under "keyHex" / "stringHex".
class StoredSettings
{
  public:
    static constexpr const char* FormatTag = "lumora-settings";
    static constexpr int FormatVersion = 1;
    // A file larger than this is not one of ours; a file it reads must fit again once written,
    // and it never writes a larger one. When what a run adds to a file read just under the limit
    // would not fit, the entries of the file that this run never wrote (none of them the game's
    // own progress of this run) are dropped, the largest first, with a message: saving never
    // stops.
    static constexpr std::size_t MaxFileBytes = 16u * 1024u * 1024u;

    StoredSettings();
    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;
    ~StoredSettings();

    enum class Access
    {
        ReadWrite,
        // Another game holds the save folder: read what it saved, never write, move nothing.
        ReadOnly,
    };

    // Reads the file, replacing whatever the store held (a missing file is an empty store). A
    // damaged or foreign file is moved aside to "<file>.damaged-<UTC time>", reported in one line
    // on standard error, and the store starts empty; when only some entries are damaged, the
    // well-formed ones are kept. Anything but a regular file at the path (a named pipe, a device)
    // counts as damaged and is never waited for. Later writes go to `path`; an empty path keeps
    // the store in memory only.
    void Open(const std::string& path, Access access = Access::ReadWrite);
    const std::string& Path() const { return path; }

    // Reads take a view, so a literal key is found without building a std::string: a key as long
    // as "LUMORA_SAVED_LEVEL" would go on the heap, and screens read one each time they show.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(const std::string& key, int value);
    std::string GetString(std::string_view key, const std::string& defaultValue = std::string()) const;
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(std::string_view key) const;
    // An integer stored under `key` outside [low, high] counts as a damaged entry when a file or
    // a text is read (a coin total below 0 was not written by the game). Declared before Open.
    void DeclareRange(const std::string& key, int low, int high);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // The entries as the file holds them, and an in-memory store filled from such a text (a
    // replayed run starts from the settings its recording kept). False for a text that is not
    // a settings file.
    std::string Serialized() const { return Serialize(); }
    bool Restore(const std::string& text);

    // Writes now (when a file is attached) and returns once the file holds the store. Returns
    // false if the write failed; the first of a run of failures is reported on standard error,
    // and the changes stay pending.
    bool Save();
    // Hands the store to the writer now, without waiting for the batch or for the disk: progress
    // a player earned (a level completed, coins counted in, a reward claimed) is on its way to
    // the disk within the frame, and the frame does not wait for the sync.
    void Commit();
    // Called once a frame with the real time; hands pending changes to the writer after about a
    // second, and takes the outcome of the last one handed over (a failure is tried again about
    // a second later).
    void Tick(double realTime);
    // True while some change is not yet known to be on disk.
    bool IsDirty() const { return dirty || inFlight != 0; }
    // Waits until what was handed to the writer is written and takes the outcome, as Tick does.
    void WaitForWrites();
    // How many snapshots have gone to the writer so far: a host that copies the file on (the
    // browser's IndexedDB) copies again whenever this moved.
    std::uint64_t Writes() const { return writes; }

  private:
    void MarkDirty();
    // False for a file that is not ours at all; otherwise every well-formed entry is read and
    // the others are counted.
    bool Parse(const std::string& text, int& damagedEntries);
    std::string Serialize() const;
    void KeepDamagedFileAside(const std::string& why, const std::string& kept = std::string());
    void ReportWriteFailure(const std::string& error);
    // The snapshot to write, or false (reported) when there is none to write.
    bool Snapshot(std::string& text);
    void TakeWriteOutcome(bool wait);
    // Drops entries this run never wrote, the largest first, until the text fits the limit;
    // false when even that is not enough.
    bool DropForeignEntriesToFit(std::string& text);
    // Hands the snapshot to the writer; false when there was none to write (reported).
    bool Submit();

    // std::less<> lets the reads find a key from a view.
    std::map<std::string, int, std::less<>> ints;
    std::map<std::string, std::string, std::less<>> strings;
    std::map<std::string, std::pair<int, int>, std::less<>> ranges;
    // The keys this run set since the file was read: the run's own, never dropped.
    std::set<std::string, std::less<>> written;
    std::string path;
    Access access = Access::ReadWrite;
    bool dirty = false;
    double lastTick = 0.0;
    double dirtySince = -1.0;
    // A damaged file that could not be moved aside stays untouched: nothing is written over it.
    bool writeBlocked = false;
    bool writeFailureReported = false;
    std::unique_ptr<StoredSettingsWriter> writer;
    // The ticket of the last snapshot handed over whose outcome is not yet taken; 0 for none.
    std::uint64_t inFlight = 0;
    std::uint64_t writes = 0;
};

} // namespace Engine

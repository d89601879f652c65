/*
 * Holds integers and strings in two maps and keeps a JSON file in step with them by handing
 * snapshots of the whole store to a writer. Open fills the maps through Parse and sets a damaged
 * file aside; a change marks the store dirty, and Tick, Commit or Save turn that into a snapshot
 * through Submit. The outcome is taken later by TakeWriteOutcome, which marks the store dirty
 * again if the write failed. A change is thus tracked first by dirty, then by inFlight. The maps
 * have no lock, so callers must keep to one thread; the writer works on its own text.
 */
#include "engine/StoredSettings.h"

#include "engine/StoredFile.h"
#include "engine/StoredSettingsWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace Engine
{

// ReadInt32 takes its limits from int, so a wider int would let in numbers the file format does
// not hold.
static_assert(sizeof(int) == 4, "stored integers are 32-bit");

namespace
{

namespace fs = std::filesystem;

// nlohmann refuses to write strings that are not UTF-8, so those keys and values go as hex.
bool IsValidUtf8(const std::string& s)
{
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n)
    {
        // Unsigned, because a plain char may be negative for bytes from 0x80 up and would then
        // pass the ASCII test.
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t code = 0;
        // 0xC0 and 0xC1 could only start overlong forms of ASCII and bytes above 0xF4 only codes
        // past 0x10FFFF, so neither is accepted as a lead byte.
        if (c >= 0xC2 && c <= 0xDF)
        {
            length = 2;
            code = c & 0x1Fu;
        }
        else if (c >= 0xE0 && c <= 0xEF)
        {
            length = 3;
            code = c & 0x0Fu;
        }
        else if (c >= 0xF0 && c <= 0xF4)
        {
            length = 4;
            code = c & 0x07u;
        }
        else
        {
            return false;
        }
        // A sequence cut off by the end of the string is refused here, which keeps s[i + k] below
        // within bounds.
        if (n - i < length)
        {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k)
        {
            const unsigned char next = static_cast<unsigned char>(s[i + k]);
            if ((next & 0xC0u) != 0x80u)
            {
                return false;
            }
            // Each continuation byte adds six bits: E2 82 AC starts as 0x02, becomes 0x82 and ends
            // as 0x20AC.
            code = (code << 6) | (next & 0x3Fu);
        }
        // Refuses codes that fit in two bytes (E0 80 80 decodes to 0) and the surrogates, which
        // UTF-8 does not allow.
        if (length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF)))
        {
            return false;
        }
        if (length == 4 && (code < 0x10000 || code > 0x10FFFF))
        {
            return false;
        }
        i += length;
    }
    return true;
}

std::string ToHex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char ch : bytes)
    {
        // Without the cast a negative char would give a negative index after the shift. Byte 0xE9
        // comes out as "e9".
        const unsigned char c = static_cast<unsigned char>(ch);
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 0x0F]);
    }
    return out;
}

// Returns -1 for anything but a hex digit. Upper case is read too, although ToHex writes lower
// case.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    return -1;
}

// The inverse of ToHex: "4a" gives 4 * 16 + 10 = 74. An odd length or a bad digit fails, and after
// a bad digit the output holds the bytes decoded so far, so callers must not use it on false.
bool FromHex(const std::string& hex, std::string& bytes)
{
    if (hex.size() % 2 != 0)
    {
        return false;
    }
    bytes.clear();
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2)
    {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0)
        {
            return false;
        }
        bytes.push_back(static_cast<char>((high << 4) | low));
    }
    return true;
}

// Reads one byte string stored either plainly under `name` or as hex under `name` + "Hex".
bool ReadBytes(const nlohmann::json& entry, const std::string& name, std::string& out)
{
    // The plain name wins when present: if its value is not a string the read fails without trying
    // the hex name.
    auto plain = entry.find(name);
    if (plain != entry.end())
    {
        if (!plain->is_string())
        {
            return false;
        }
        out = plain->get<std::string>();
        return true;
    }
    auto hex = entry.find(name + "Hex");
    return hex != entry.end() && hex->is_string() && FromHex(hex->get<std::string>(), out);
}

// Writes exactly one of the two names ReadBytes looks for, which also keeps an entry at the two
// members Parse insists on.
void WriteBytes(nlohmann::ordered_json& entry, const std::string& name, const std::string& bytes)
{
    if (IsValidUtf8(bytes))
    {
        entry[name] = bytes;
    }
    else
    {
        entry[name + "Hex"] = ToHex(bytes);
    }
}

bool ReadInt32(const nlohmann::json& value, int& out)
{
    // The unsigned test comes first because is_number_integer is also true for unsigned values,
    // and one above the 64-bit signed maximum would wrap if read as signed. 2147483648 is refused
    // here, and a fraction such as 1.0 matches neither branch.
    if (value.is_number_unsigned())
    {
        const std::uint64_t v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
        {
            return false;
        }
        out = static_cast<int>(v);
        return true;
    }
    if (value.is_number_integer())
    {
        const std::int64_t v = value.get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        {
            return false;
        }
        out = static_cast<int>(v);
        return true;
    }
    return false;
}

// The stamp counts whole seconds, so two files set aside within one second get the same one;
// KeepDamagedFileAside tells them apart with a number.
std::string UtcStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

bool PathTaken(const std::string& p)
{
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as taken
    // and is not replaced by the rename.
    return fs::exists(fs::symlink_status(p, ec));
}

} // namespace

StoredSettings::StoredSettings() = default;

// IsDirty also covers a snapshot whose outcome is unknown, so a failed last write gets one more
// try here. The writer is a member and is destroyed after this body, when its thread is joined.
StoredSettings::~StoredSettings()
{
    if (IsDirty())
    {
        Save();
    }
    // The writer's own end writes anything still waiting.
}

void StoredSettings::Open(const std::string& filePath, Access fileAccess)
{
    // The writes of the file open until now go out first.
    WaitForWrites();
    // The declared ranges are left alone, since they have to be in place before the entries are
    // parsed. With written emptied, all entries read below count as not set by this run until a
    // setter names them.
    ints.clear();
    strings.clear();
    written.clear();
    dirty = false;
    dirtySince = -1.0;
    access = fileAccess;
    writeBlocked = false;
    writeFailureReported = false;
    path = filePath;
    if (path.empty())
    {
        return;
    }

    if (access == Access::ReadWrite)
    {
        // Skipped for read-only access, because the temporary files may belong to a write the
        // other game has in progress.
        StoredFile::RemoveLeftovers(path);
    }
    std::string text;
    std::string reason;
    switch (StoredFile::Read(path, MaxFileBytes, text, reason))
    {
    case StoredFile::ReadResult::Missing:
        // No file there (not even a folder for one): an empty store, and nothing to keep aside.
        return;
    case StoredFile::ReadResult::Failed:
        KeepDamagedFileAside("cannot be read (" + reason + ")");
        return;
    case StoredFile::ReadResult::Read:
        break;
    }
    if (text.empty())
    {
        KeepDamagedFileAside("is empty");
        return;
    }
    int damagedEntries = 0;
    if (!Parse(text, damagedEntries))
    {
        KeepDamagedFileAside("is damaged or not a settings file");
        return;
    }
    // The written form can be longer than the text read: each entry gets its own line, so a file
    // near the limit with all entries on one line grows by a byte per entry.
    if (Serialize().size() > MaxFileBytes)
    {
        // What cannot be written back would be lost at the next save: refuse it now, whole.
        ints.clear();
        strings.clear();
        KeepDamagedFileAside("is too large to be saved again");
        return;
    }
    if (damagedEntries > 0)
    {
        // With five entries of which two are damaged, the message says "has 2 damaged entries" and
        // "keeping the 3 well-formed ones". The whole old file is moved, so the damaged entries
        // survive in it.
        const std::size_t kept = ints.size() + strings.size();
        KeepDamagedFileAside(
            "has " + std::to_string(damagedEntries) + " damaged " + (damagedEntries == 1 ? "entry" : "entries"),
            kept == 0 ? std::string()
                      : "keeping the " + std::to_string(kept) + " well-formed " + (kept == 1 ? "one" : "ones"));
        // The entries kept go into a clean file at the next save.
        MarkDirty();
    }
}

// Detaches any file first, so the restored entries are not written anywhere. It is stricter than
// Open: a single damaged entry, an integer outside its declared range included, refuses the whole
// text and leaves the store empty.
bool StoredSettings::Restore(const std::string& text)
{
    Open("");
    int damagedEntries = 0;
    if (!Parse(text, damagedEntries) || damagedEntries > 0)
    {
        ints.clear();
        strings.clear();
        return false;
    }
    return true;
}

bool StoredSettings::Parse(const std::string& text, int& damagedEntries)
{
    damagedEntries = 0;
    // The last argument turns exceptions off, so malformed text comes back as a discarded value
    // instead of a throw.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
    {
        return false;
    }
    auto format = doc.find("format");
    auto version = doc.find("version");
    auto entries = doc.find("entries");
    int versionNumber = 0;
    // Each test against end() stands before the use of its iterator, so a missing member fails
    // without being dereferenced. The version must match exactly; a newer one is refused as well.
    if (format == doc.end() || !format->is_string() || format->get<std::string>() != FormatTag ||
        version == doc.end() || !ReadInt32(*version, versionNumber) || versionNumber != FormatVersion ||
        entries == doc.end() || !entries->is_array())
    {
        return false;
    }

    // A key given twice is damaged in both places: neither value can be trusted over the other.
    std::map<std::string, int, std::less<>> seen;
    // Repeats are known only once all keys are read, hence the two passes. The pointers lead into
    // doc, which is const and outlives both loops.
    std::vector<std::pair<std::string, const nlohmann::json*>> values;
    for (const nlohmann::json& entry : *entries)
    {
        // Exactly a key and a value: anything else was not written by us.
        std::string key;
        if (!entry.is_object() || entry.size() != 2 || !ReadBytes(entry, "key", key))
        {
            ++damagedEntries;
            continue;
        }
        // Keys are counted after decoding, so the same key given once plainly and once as hex is
        // also a repeat. A key given twice adds two to damagedEntries and stores nothing.
        ++seen[key];
        values.emplace_back(std::move(key), &entry);
    }
    for (const auto& [key, entry] : values)
    {
        if (seen[key] > 1)
        {
            ++damagedEntries;
            continue;
        }
        auto intValue = entry->find("int");
        int number = 0;
        std::string bytes;
        auto range = ranges.find(key);
        // An entry with an "int" member is never tried as a string: with a range of 0 to 100, a
        // stored -1 goes to the damaged branch. Both bounds are inclusive, and a key with no
        // declared range takes any 32-bit value.
        if (intValue != entry->end() && ReadInt32(*intValue, number) &&
            (range == ranges.end() || (number >= range->second.first && number <= range->second.second)))
        {
            ints[key] = number;
        }
        else if (intValue == entry->end() && ReadBytes(*entry, "string", bytes))
        {
            strings[key] = std::move(bytes);
        }
        else
        {
            ++damagedEntries;
        }
    }
    return true;
}

// Merges the two sorted maps like two sorted lists: integers A and C with string B come out as A,
// B, C. A key is in one map at most, since the setters erase it from the other and Parse drops
// repeats.
std::string StoredSettings::Serialize() const
{
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    // One list in key order, whatever the kind, so the file reads like the store.
    auto i = ints.begin();
    auto s = strings.begin();
    while (i != ints.end() || s != strings.end())
    {
        // The ordered kind keeps members as inserted, so "key" comes first; the plain json type
        // would sort "int" ahead of it.
        nlohmann::ordered_json entry;
        if (s == strings.end() || (i != ints.end() && i->first < s->first))
        {
            WriteBytes(entry, "key", i->first);
            entry["int"] = i->second;
            ++i;
        }
        else
        {
            WriteBytes(entry, "key", s->first);
            WriteBytes(entry, "string", s->second);
            ++s;
        }
        entries.push_back(std::move(entry));
    }
    // One entry a line, with no padding: the written form is about as long as the entries
    // themselves, so whatever the store could read it can write back under the same limit.
    std::string text = "{\"format\": \"" + std::string(FormatTag) +
                       "\", \"version\": " + std::to_string(FormatVersion) + ", \"entries\": [";
    for (std::size_t n = 0; n < entries.size(); ++n)
    {
        text += (n == 0 ? "\n" : ",\n") + entries[n].dump();
    }
    return text + "\n]}\n";
}

// Reports the damage and frees the path for a new file. If the rename fails, writeBlocked stops
// further writes until the next Open, so the damaged file is not overwritten.
void StoredSettings::KeepDamagedFileAside(const std::string& why, const std::string& kept)
{
    const std::string carryOn = kept.empty() ? "starting from defaults" : kept;
    if (access == Access::ReadOnly)
    {
        // The file belongs to the game that holds the folder; it decides what to do with it.
        std::fprintf(stderr, "lumora: stored settings %s %s; %s\n", path.c_str(), why.c_str(), carryOn.c_str());
        return;
    }
    const std::string base = path + ".damaged-" + UtcStamp();
    std::string aside = base;
    // A rename would replace an existing file, so a free name is looked for first: the bare stamp,
    // then "-2", "-3" and so on.
    for (int n = 2; PathTaken(aside); ++n)
    {
        aside = base + "-" + std::to_string(n);
    }
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (!ec)
    {
        std::fprintf(stderr, "lumora: stored settings %s %s; %s, the old file is kept as %s\n", path.c_str(),
                     why.c_str(), carryOn.c_str(), aside.c_str());
        return;
    }
    writeBlocked = true;
    std::fprintf(stderr,
                 "lumora: stored settings %s %s and cannot be moved aside (%s); %s, leaving the "
                 "file untouched and saving nothing this run\n",
                 path.c_str(), why.c_str(), ec.message().c_str(), carryOn.c_str());
}

void StoredSettings::ReportWriteFailure(const std::string& error)
{
    // Retries come about once a second, so a lasting failure would otherwise repeat its message
    // each time. A successful write or a new Open arms the report again.
    if (!writeFailureReported)
    {
        writeFailureReported = true;
        std::fprintf(stderr, "lumora: cannot save stored settings: %s\n", error.c_str());
    }
}

int StoredSettings::GetInt(std::string_view key, int defaultValue) const
{
    // A key that holds a string is not in this map, so it gives the default; nothing is converted.
    auto it = ints.find(key);
    return it != ints.end() ? it->second : defaultValue;
}

void StoredSettings::SetInt(const std::string& key, int value)
{
    // The run's own even when the value is the same: it is never dropped to make room.
    written.insert(key);
    auto it = ints.find(key);
    if (it != ints.end() && it->second == value)
    {
        return;
    }
    // Erasing the other kind keeps a key in one map only, which Serialize relies on: two entries
    // for one key would both be read as damaged.
    strings.erase(key);
    ints[key] = value;
    MarkDirty();
}

std::string StoredSettings::GetString(std::string_view key, const std::string& defaultValue) const
{
    auto it = strings.find(key);
    return it != strings.end() ? it->second : defaultValue;
}

void StoredSettings::SetString(const std::string& key, const std::string& value)
{
    written.insert(key);
    auto it = strings.find(key);
    if (it != strings.end() && it->second == value)
    {
        return;
    }
    ints.erase(key);
    strings[key] = value;
    MarkDirty();
}

// Checked by Parse alone, not by SetInt: a value set outside the range is stored, but counts as
// damaged when the file is read again.
void StoredSettings::DeclareRange(const std::string& key, int low, int high) { ranges[key] = {low, high}; }

bool StoredSettings::HasKey(std::string_view key) const { return ints.count(key) != 0 || strings.count(key) != 0; }

void StoredSettings::DeleteKey(const std::string& key)
{
    // The sum makes both erases run, and a key that was not there causes no write.
    if (ints.erase(key) + strings.erase(key) != 0)
    {
        MarkDirty();
    }
}

void StoredSettings::DeleteAll()
{
    ints.clear();
    strings.clear();
    MarkDirty();
}

void StoredSettings::MarkDirty()
{
    // The time of the first unsaved change is kept, so a steady stream of changes cannot put the
    // write off: changes at 10.0 and 10.9 both go out at the first tick from 11.0 on.
    if (!dirty)
    {
        dirty = true;
        dirtySince = lastTick;
    }
}

bool StoredSettings::Snapshot(std::string& text)
{
    // Until the next write succeeds, Tick retries about once a second rather than every frame.
    dirtySince = lastTick;
    if (writeBlocked)
    {
        ReportWriteFailure(path + " holds a damaged file that could not be moved aside");
        return false;
    }
    try
    {
        text = Serialize();
    }
    catch (const nlohmann::json::exception& e)
    {
        ReportWriteFailure(std::string("cannot encode the settings: ") + e.what());
        return false;
    }
    // A successful drop has already shortened the maps and rebuilt text, so store and snapshot
    // still agree.
    if (text.size() > MaxFileBytes && !DropForeignEntriesToFit(text))
    {
        ReportWriteFailure("the settings are too large to write (" + std::to_string(text.size()) + " bytes, " +
                           std::to_string(MaxFileBytes) + " at most)");
        return false;
    }
    // Made with the first snapshot, so a store that stays in memory or is read-only starts no
    // thread.
    if (!writer)
    {
        writer = std::make_unique<StoredSettingsWriter>();
    }
    return true;
}

bool StoredSettings::Submit()
{
    std::string text;
    if (!Snapshot(text))
    {
        return false;
    }
    // Replacing an older ticket loses nothing, as the new snapshot holds the whole store. From
    // here inFlight keeps IsDirty true although dirty is cleared.
    inFlight = writer->Submit(path, std::move(text));
    ++writes;
    dirty = false;
    return true;
}

// Removes entries from the store itself, not just from the text. Sizes are estimates, a 10-byte
// key with a 100-byte string counting as 142, so the text is made again whenever the estimate
// fits; if it is still too long, dropping goes on from its true size.
bool StoredSettings::DropForeignEntriesToFit(std::string& text)
{
    // Each entry's share of the file, near enough: its key, its value and the entry's framing.
    struct Candidate
    {
        std::size_t bytes;
        bool isString;
        std::string key;
    };
    std::vector<Candidate> candidates;
    for (const auto& [key, value] : ints)
    {
        if (written.count(key) == 0)
        {
            candidates.push_back({key.size() + 32, false, key});
        }
    }
    for (const auto& [key, value] : strings)
    {
        if (written.count(key) == 0)
        {
            candidates.push_back({key.size() + value.size() + 32, true, key});
        }
    }
    // Equal sizes are ordered by key, so the same store drops the same entries whichever map they
    // came from.
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b)
              { return a.bytes != b.bytes ? a.bytes > b.bytes : a.key < b.key; });
    std::size_t dropped = 0;
    std::size_t droppedBytes = 0;
    std::size_t size = text.size();
    for (const Candidate& each : candidates)
    {
        if (size <= MaxFileBytes)
        {
            break;
        }
        // Hex-written keys and values take twice their bytes: the count stays a guess until the
        // text is made again below.
        if (each.isString)
        {
            strings.erase(each.key);
        }
        else
        {
            ints.erase(each.key);
        }
        // The estimate may exceed what is left, and an unsigned subtraction would wrap to a huge
        // size.
        size = each.bytes > size ? 0 : size - each.bytes;
        droppedBytes += each.bytes;
        ++dropped;
        if (size <= MaxFileBytes)
        {
            text = Serialize();
            size = text.size();
        }
    }
    if (dropped > 0)
    {
        std::fprintf(stderr,
                     "lumora: stored settings %s would grow past %zu bytes; dropped %zu %s this game did not write "
                     "(about %zu bytes), the largest first, to keep saving\n",
                     path.c_str(), static_cast<std::size_t>(MaxFileBytes), dropped,
                     dropped == 1 ? "old entry" : "old entries", droppedBytes);
    }
    // The candidates may run out before the estimate fits, so the verdict rests on a fresh text.
    text = Serialize();
    return text.size() <= MaxFileBytes;
}

// With no file to write, it counts as success and forgets the change. Otherwise it writes even if
// nothing changed, and dirty tells the result, because TakeWriteOutcome sets it again on failure.
bool StoredSettings::Save()
{
    if (path.empty() || access == Access::ReadOnly)
    {
        dirty = false;
        return true;
    }
    if (!Submit())
    {
        return false;
    }
    TakeWriteOutcome(true);
    return !dirty;
}

void StoredSettings::Commit()
{
    if (!dirty)
    {
        return;
    }
    if (path.empty() || access == Access::ReadOnly)
    {
        dirty = false;
        return;
    }
    // If no snapshot can be made the store stays dirty, and Tick tries again about a second later.
    Submit();
}

void StoredSettings::TakeWriteOutcome(bool wait)
{
    // A ticket other than 0 comes from Submit, so the writer exists whenever the code below uses
    // it.
    if (inFlight == 0)
    {
        return;
    }
    std::string error;
    using State = StoredSettingsWriter::State;
    const State state =
        wait ? (writer->Wait(inFlight, error) ? State::Written : State::Failed) : writer->Check(inFlight, error);
    if (state == State::Pending)
    {
        return;
    }
    inFlight = 0;
    if (state == State::Written)
    {
        writeFailureReported = false;
        return;
    }
    ReportWriteFailure(error);
    // What failed is still to be written: the next try comes about a second later.
    if (!dirty)
    {
        // If a newer change is already pending its own time stands, and its snapshot will carry
        // the failed contents too.
        dirty = true;
        dirtySince = lastTick;
    }
}

void StoredSettings::WaitForWrites() { TakeWriteOutcome(true); }

void StoredSettings::Tick(double realTime)
{
    // Set before the outcome is taken, so a failure found at 20.0 is stamped 20.0 and tried again
    // from 21.0 on.
    lastTick = realTime;
    TakeWriteOutcome(false);
    if (!dirty || realTime - dirtySince < 1.0)
    {
        return;
    }
    if (path.empty() || access == Access::ReadOnly)
    {
        dirty = false;
        return;
    }
    Submit();
}

} // namespace Engine

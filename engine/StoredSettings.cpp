#include "engine/StoredSettings.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace Engine
{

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
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t code = 0;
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
            code = (code << 6) | (next & 0x3Fu);
        }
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
        const unsigned char c = static_cast<unsigned char>(ch);
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 0x0F]);
    }
    return out;
}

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
    return fs::exists(fs::symlink_status(p, ec));
}

std::string ErrnoText(int error) { return std::strerror(error); }

} // namespace

StoredSettings::~StoredSettings()
{
    if (dirty)
    {
        Save();
    }
}

void StoredSettings::Open(const std::string& filePath)
{
    ints.clear();
    strings.clear();
    dirty = false;
    dirtySince = -1.0;
    writeBlocked = false;
    writeFailureReported = false;
    path = filePath;
    if (path.empty())
    {
        return;
    }

    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        const int error = errno;
        // No file there (not even a folder for one): an empty store, and nothing to keep aside.
        if (error != ENOENT && error != ENOTDIR)
        {
            KeepDamagedFileAside("cannot be read (" + ErrnoText(error) + ")");
        }
        return;
    }
    std::string text;
    bool readFailed = false;
    int readError = 0;
    char buffer[8192];
    while (text.size() <= MaxFileBytes)
    {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            readFailed = true;
            readError = errno;
            break;
        }
        if (n == 0)
        {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);

    if (readFailed)
    {
        KeepDamagedFileAside("cannot be read (" + ErrnoText(readError) + ")");
    }
    else if (text.size() > MaxFileBytes)
    {
        KeepDamagedFileAside("is too large to be a settings file");
    }
    else if (text.empty())
    {
        KeepDamagedFileAside("is empty");
    }
    else if (!Parse(text))
    {
        KeepDamagedFileAside("is damaged or not a settings file");
    }
}

bool StoredSettings::Parse(const std::string& text)
{
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
    {
        return false;
    }
    auto format = doc.find("format");
    auto version = doc.find("version");
    auto entries = doc.find("entries");
    int versionNumber = 0;
    if (format == doc.end() || !format->is_string() || format->get<std::string>() != FormatTag ||
        version == doc.end() || !ReadInt32(*version, versionNumber) || versionNumber != FormatVersion ||
        entries == doc.end() || !entries->is_array())
    {
        return false;
    }

    // Fill copies, so a file that turns out bad half-way leaves nothing behind.
    std::map<std::string, int, std::less<>> readInts;
    std::map<std::string, std::string, std::less<>> readStrings;
    for (const nlohmann::json& entry : *entries)
    {
        // Exactly a key and a value: anything else was not written by us.
        if (!entry.is_object() || entry.size() != 2)
        {
            return false;
        }
        std::string key;
        if (!ReadBytes(entry, "key", key) || readInts.count(key) != 0 || readStrings.count(key) != 0)
        {
            return false;
        }
        auto intValue = entry.find("int");
        if (intValue != entry.end())
        {
            int value = 0;
            if (!ReadInt32(*intValue, value))
            {
                return false;
            }
            readInts[key] = value;
            continue;
        }
        std::string value;
        if (!ReadBytes(entry, "string", value))
        {
            return false;
        }
        readStrings[key] = value;
    }
    ints = std::move(readInts);
    strings = std::move(readStrings);
    return true;
}

std::string StoredSettings::Serialize() const
{
    nlohmann::ordered_json doc;
    doc["format"] = FormatTag;
    doc["version"] = FormatVersion;
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    // One list in key order, whatever the kind, so the file reads like the store.
    auto i = ints.begin();
    auto s = strings.begin();
    while (i != ints.end() || s != strings.end())
    {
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
    doc["entries"] = std::move(entries);
    return doc.dump(2) + "\n";
}

bool StoredSettings::WriteFile(const std::string& text, std::string& error) const
{
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(folder, ec); // a failure shows up when the file is created

    // The temporary file sits in the same folder, so the rename cannot cross file systems.
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        error = "cannot create " + temporary + ": " + ErrnoText(errno);
        return false;
    }
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0)
    {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR)
        {
            continue;
        }
        if (n <= 0)
        {
            error = "cannot write " + temporary + ": " + ErrnoText(n < 0 ? errno : EIO);
            ::close(fd);
            ::unlink(temporary.c_str());
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0)
    {
        error = "cannot flush " + temporary + ": " + ErrnoText(errno);
        ::close(fd);
        ::unlink(temporary.c_str());
        return false;
    }
    if (::close(fd) != 0)
    {
        error = "cannot close " + temporary + ": " + ErrnoText(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0)
    {
        error = "cannot replace " + path + ": " + ErrnoText(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    // Makes the rename itself durable. Some file systems cannot sync a folder; the new file is
    // in place by now either way, so that is not a failure.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0)
    {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

void StoredSettings::KeepDamagedFileAside(const std::string& why)
{
    const std::string base = path + ".damaged-" + UtcStamp();
    std::string aside = base;
    for (int n = 2; PathTaken(aside); ++n)
    {
        aside = base + "-" + std::to_string(n);
    }
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (!ec)
    {
        std::fprintf(stderr, "lumora: stored settings %s %s; starting from defaults, the old file is kept as %s\n",
                     path.c_str(), why.c_str(), aside.c_str());
        return;
    }
    writeBlocked = true;
    std::fprintf(stderr,
                 "lumora: stored settings %s %s and cannot be moved aside (%s); starting from defaults, leaving the "
                 "file untouched and saving nothing this run\n",
                 path.c_str(), why.c_str(), ec.message().c_str());
}

void StoredSettings::ReportWriteFailure(const std::string& error)
{
    if (!writeFailureReported)
    {
        writeFailureReported = true;
        std::fprintf(stderr, "lumora: cannot save stored settings: %s\n", error.c_str());
    }
}

int StoredSettings::GetInt(std::string_view key, int defaultValue) const
{
    auto it = ints.find(key);
    return it != ints.end() ? it->second : defaultValue;
}

void StoredSettings::SetInt(const std::string& key, int value)
{
    auto it = ints.find(key);
    if (it != ints.end() && it->second == value)
    {
        return;
    }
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
    auto it = strings.find(key);
    if (it != strings.end() && it->second == value)
    {
        return;
    }
    ints.erase(key);
    strings[key] = value;
    MarkDirty();
}

bool StoredSettings::HasKey(std::string_view key) const { return ints.count(key) != 0 || strings.count(key) != 0; }

void StoredSettings::DeleteKey(const std::string& key)
{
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
    if (!dirty)
    {
        dirty = true;
        dirtySince = lastTick;
    }
}

bool StoredSettings::Save()
{
    if (path.empty())
    {
        dirty = false;
        return true;
    }
    // Until the next write succeeds, Tick retries about once a second rather than every frame.
    dirtySince = lastTick;
    if (writeBlocked)
    {
        ReportWriteFailure(path + " holds a damaged file that could not be moved aside");
        return false;
    }
    std::string text;
    try
    {
        text = Serialize();
    }
    catch (const nlohmann::json::exception& e)
    {
        ReportWriteFailure(std::string("cannot encode the settings: ") + e.what());
        return false;
    }
    if (text.size() > MaxFileBytes)
    {
        ReportWriteFailure("the settings are too large to write (" + std::to_string(text.size()) + " bytes)");
        return false;
    }
    std::string error;
    if (!WriteFile(text, error))
    {
        ReportWriteFailure(error);
        return false;
    }
    dirty = false;
    writeFailureReported = false;
    return true;
}

void StoredSettings::Tick(double realTime)
{
    lastTick = realTime;
    if (dirty && realTime - dirtySince >= 1.0)
    {
        Save();
    }
}

} // namespace Engine

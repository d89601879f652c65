/*
 * Turns the inputs of a run into text and back, refusing text that does not hold together.
 * Serialize writes a header, the frames in order and a closing checksum; Parse checks that
 * checksum first, then the header, then each frame. Both sides carry the last screen size from
 * line to line, starting at 0 by 0, so a frame line has meaning only in its place. Parse fills a
 * local object and replaces the current one at the very end, so a failed load leaves the recording
 * as it was. Load does not look at the designer data: MatchesData compares that separately, once
 * dataChecksum is filled.
 */
#include "app/InputRecording.h"

#include "app/HostOptions.h"
#include "engine/StoredFile.h"
#include "engine/StoredSettings.h"
#include "screens/StoredDayTime.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

namespace Lumora
{

namespace
{

using nlohmann::json;

// Passing an earlier result as `hash` continues it, so hashing pieces in turn equals hashing them
// joined.
std::uint64_t Fnv(const std::string& bytes, std::uint64_t hash = InputRecording::ChecksumStart)
{
    return InputRecording::Checksum(bytes.data(), bytes.size(), hash);
}

// Pads to 16 lower-case digits, so 255 becomes "00000000000000ff". Checksums are compared as text,
// so the padding and case are part of the format.
std::string Hex(std::uint64_t value)
{
    char text[20];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

// Nine significant digits give every float back exactly. The text is printf's "%.9g"; where the
// C++ library can write floats, to_chars writes the same text several times faster, and every
// frame of every run writes three of them.
std::string Exact(float value)
{
    char text[32];
#if defined(__cpp_lib_to_chars)
    // to_chars writes no terminating zero; the string's length has to come from `end.ptr`.
    const std::to_chars_result end =
        std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::general, 9);
    return std::string(text, end.ptr);
#else
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
#endif
}

bool ReadFloat(const json& value, float& out)
{
    if (!value.is_number())
    {
        return false;
    }
    const double number = value.get<double>();
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too. The
    // bounds also keep the narrowing to float within its range.
    if (!(number >= -1e9 && number <= 1e9))
    {
        return false;
    }
    out = static_cast<float>(number);
    return true;
}

bool ReadFlag(const json& value, bool& out)
{
    // The JSON library marks only non-negative integers as unsigned, so -1, 1.0 and true are all
    // refused here.
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() > 1)
    {
        return false;
    }
    out = value.get<std::uint64_t>() == 1;
    return true;
}

// The game's screen is the letterboxed column inside the window, so it may be narrower than the
// narrowest window; never wider than the widest.
bool ReadSide(const json& value, int& out)
{
    // Zero must be refused: Parse uses a width of 0 to mean that no screen size has been read yet.
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() == 0 ||
        value.get<std::uint64_t>() > static_cast<std::uint64_t>(Lumora::HostOptions::MaxWindowSide))
    {
        return false;
    }
    out = static_cast<int>(value.get<std::uint64_t>());
    return true;
}

} // namespace

std::string InputRecording::HeaderLine(std::size_t frameCount) const
{
    json header;
    header["format"] = FormatTag;
    header["version"] = FormatVersion;
    header["seed"] = seed;
    header["data"] = dataChecksum;
    header["clock"] = StoredDayTime::Format(clockStart);
    header["settings"] = settings;
    header["frames"] = frameCount;
    // The indent of -1 keeps the header on one line, which Parse relies on when it takes a single
    // line for it; line breaks inside the settings are escaped. Bytes that are not valid UTF-8 are
    // replaced instead of making dump throw.
    return header.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

void InputRecording::AppendFrameLine(const Frame& frame, int& width, int& height, std::string& text)
{
    // Appended piece by piece: every piece fits a string's own buffer, so a text with room
    // left takes a frame without touching the heap.
    text += '[';
    text += Exact(frame.step);
    text += frame.held ? ",1," : ",0,";
    text += Exact(frame.x);
    text += ',';
    text += Exact(frame.y);
    // The screen size is written when it changes, and the Esc flag with it.
    if (frame.back || frame.screenWidth != width || frame.screenHeight != height)
    {
        // With 0 by 0 kept, a first frame at 540 by 960 ends in ",0,540,960". A second at the same
        // size stops after y. If Esc precedes the third, it ends in ",1,540,960" although the size
        // is unchanged, because only the long form has room for the flag.
        text += frame.back ? ",1," : ",0,";
        text += std::to_string(frame.screenWidth);
        text += ',';
        text += std::to_string(frame.screenHeight);
        width = frame.screenWidth;
        height = frame.screenHeight;
    }
    text += "]\n";
}

std::string InputRecording::Serialize() const
{
    std::string text = HeaderLine(frames.size());
    int width = 0;
    int height = 0;
    for (const Frame& frame : frames)
    {
        AppendFrameLine(frame, width, height, text);
    }
    // The hash covers the last frame's line break as well, matching the body that Parse cuts out.
    return text + "{\"checksum\":\"" + Hex(Fnv(text)) + "\"}\n";
}

bool InputRecording::Parse(const std::string& text, std::string& reason)
{
    // The checksum line closes the file; everything before it must hash to it.
    const std::size_t lastLine = text.size() >= 2 ? text.rfind('\n', text.size() - 2) : std::string::npos;
    // The search starts before the final line break, so it finds the one ahead of the closing
    // line. For "h\nc\n" it starts at index 2 and finds index 1, giving the body "h\n" and the
    // closing line "c\n".
    if (lastLine == std::string::npos || text.back() != '\n')
    {
        reason = "is not a recording, or was cut short";
        return false;
    }
    const std::string body = text.substr(0, lastLine + 1);
    // The false argument turns a syntax error into a discarded value instead of an exception; the
    // header and frame lines are read the same way.
    const json closing = json::parse(text.substr(lastLine + 1), nullptr, false);
    if (closing.is_discarded() || !closing.is_object() || !closing.contains("checksum") ||
        !closing["checksum"].is_string())
    {
        reason = "is not a recording, or was cut short (it has no checksum line)";
        return false;
    }
    if (closing["checksum"].get<std::string>() != Hex(Fnv(body)))
    {
        reason = "is damaged or was edited (its checksum does not match its content)";
        return false;
    }

    std::istringstream lines(body);
    std::string line;
    std::getline(lines, line);
    const json header = json::parse(line, nullptr, false);
    Engine::LocalDateTime clock;
    if (header.is_discarded() || !header.is_object() || !header.contains("format") || header["format"] != FormatTag)
    {
        reason = "is not a recording";
        return false;
    }
    if (!header.contains("version") || header["version"] != FormatVersion)
    {
        reason = "is a recording of another version of the game";
        return false;
    }
    if (!header.contains("seed") || !header["seed"].is_number_unsigned() || !header.contains("data") ||
        !header["data"].is_string() || !header.contains("settings") || !header["settings"].is_string() ||
        !header.contains("clock") || !header["clock"].is_string() ||
        !StoredDayTime::Parse(header["clock"].get<std::string>(), clock) || !header.contains("frames") ||
        !header["frames"].is_number_unsigned())
    {
        reason = "has a damaged header";
        return false;
    }
    // A run replayed from other settings than its own would go its own way.
    Engine::StoredSettings settings;
    // The restored object serves only as a check; the recording keeps the settings as text.
    if (!settings.Restore(header["settings"].get<std::string>()))
    {
        reason = "holds stored settings that are damaged";
        return false;
    }
    InputRecording read;
    read.seed = header["seed"].get<std::uint64_t>();
    read.dataChecksum = header["data"].get<std::string>();
    read.settings = header["settings"].get<std::string>();
    read.clockStart = clock;
    const std::uint64_t count = header["frames"].get<std::uint64_t>();
    // The count is still only a claim, so the text's length caps the reservation. Even "[0,0,0,0]"
    // with its line break takes 10 bytes, so dividing by 8 never reserves too little for the
    // frames that fit: 800 bytes reserve at most 100.
    read.frames.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, text.size() / 8)));
    int width = 0;
    int height = 0;
    while (std::getline(lines, line))
    {
        const json entry = json::parse(line, nullptr, false);
        Frame frame;
        const bool shortForm = entry.is_array() && entry.size() == 4;
        const bool longForm = entry.is_array() && entry.size() == 7;
        // ReadSide would refuse these sizes too, but only as a damaged frame; testing them first
        // lets the message name the size.
        if (longForm && entry[5].is_number_unsigned() && entry[6].is_number_unsigned() &&
            (entry[5].get<std::uint64_t>() > static_cast<std::uint64_t>(Lumora::HostOptions::MaxWindowSide) ||
             entry[6].get<std::uint64_t>() > static_cast<std::uint64_t>(Lumora::HostOptions::MaxWindowSide)))
        {
            reason = "has a screen of " + entry[5].dump() + "x" + entry[6].dump() + " at frame " +
                     std::to_string(read.frames.size() + 1) + "; no side of a window is over " +
                     std::to_string(Lumora::HostOptions::MaxWindowSide);
            return false;
        }
        // The form is tested first, so the indexing after it stays within the array. ReadSide
        // writes straight into the carried width and height, which a short line then inherits. A
        // width still 0 at the end means a short line came before any size was given.
        if ((!shortForm && !longForm) || !ReadFloat(entry[0], frame.step) || !(frame.step >= 0.0f) ||
            !ReadFlag(entry[1], frame.held) || !ReadFloat(entry[2], frame.x) || !ReadFloat(entry[3], frame.y) ||
            (longForm &&
             (!ReadFlag(entry[4], frame.back) || !ReadSide(entry[5], width) || !ReadSide(entry[6], height))) ||
            width == 0)
        {
            reason = "has a damaged frame " + std::to_string(read.frames.size() + 1);
            return false;
        }
        frame.screenWidth = width;
        frame.screenHeight = height;
        read.frames.push_back(frame);
    }
    // An empty or extra line has already failed as a damaged frame, so this catches whole frame
    // lines missing or added against the header's count.
    if (read.frames.size() != count)
    {
        reason = "holds " + std::to_string(read.frames.size()) + " frames but says " + std::to_string(count);
        return false;
    }
    *this = std::move(read);
    return true;
}

bool InputRecording::Save(const std::string& path, std::string& error) const
{
    return Engine::StoredFile::Replace(path, Serialize(), error);
}

bool InputRecording::Load(const std::string& path, std::string& reason)
{
    std::string text;
    switch (Engine::StoredFile::Read(path, MaxFileBytes, text, reason))
    {
    case Engine::StoredFile::ReadResult::Read:
        return Parse(text, reason);
    case Engine::StoredFile::ReadResult::Missing:
        reason = "cannot be read (No such file or directory)";
        return false;
    case Engine::StoredFile::ReadResult::Failed:
        // The right-hand side is built before the assignment, so what Read left in `reason` ends
        // up inside the brackets.
        reason = "cannot be read (" + reason + ")";
        return false;
    }
    return false;
}

bool InputRecording::MatchesData(const std::string& dataDir, std::string& reason) const
{
    const std::string checksum = DataChecksum(dataDir);
    if (checksum == dataChecksum)
    {
        return true;
    }
    reason = "was made with other designer data than " + dataDir + " (data checksum " + dataChecksum + ", this data " +
             checksum + "); replay it with the data it was recorded on";
    return false;
}

std::string InputRecording::DataChecksum(const std::string& dataDir)
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
    // With the error code passed, a folder that cannot be opened gives an iterator already at its
    // end, and the result is the checksum of no files.
    for (const auto& entry : fs::directory_iterator(dataDir, error))
    {
        if (entry.path().extension() == ".json")
        {
            names.push_back(entry.path().filename().string());
        }
    }
    // Directory order is unspecified, so without sorting the same files could give different
    // checksums on two machines.
    std::sort(names.begin(), names.end());
    std::uint64_t hash = Fnv("");
    for (const std::string& name : names)
    {
        std::string bytes;
        std::string reason;
        Engine::StoredFile::Read((fs::path(dataDir) / name).string(), MaxFileBytes, bytes, reason);
        // The name and size go in ahead of the bytes, so moving content between files changes the
        // result. A file a.json holding "{}" adds "a.json", 2 and "{}", with a line break after
        // each of the first two.
        hash = Fnv(name + '\n' + std::to_string(bytes.size()) + '\n' + bytes, hash);
    }
    return Hex(hash);
}

} // namespace Lumora

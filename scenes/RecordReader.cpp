/*
 * Reads typed values out of one JSON object and writes a problem line to the shared JsonDocument
 * for each value it refuses. The typed reads go through Find, which notes the key as known and
 * returns the value or null; an absent field then counts as success and leaves the caller's
 * variable as it was. A refused value also leaves it untouched and raises the failure count behind
 * Clean. Finish compares the object's fields with the known keys, so it has to run after the last
 * read.
 */
#include "scenes/RecordReader.h"

#include "engine/AudioClip.h"
#include "engine/MusicName.h"
#include "scenes/JsonDocument.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <utility>

namespace Lumora
{

using nlohmann::json;

// Only the pointer text is owned. The document and the record are held by reference, so both must
// outlive the reader.
RecordReader::RecordReader(JsonDocument& fileReport, const json& record, std::string recordPointer)
    : report(fileReport), object(record), pointer(std::move(recordPointer))
{
}

// Static, so a value can be tested before a reader is built on it. It has no failure count to
// raise; Record does that for itself.
bool RecordReader::IsRecord(JsonDocument& report, const json& value, const std::string& pointer)
{
    if (value.is_object())
    {
        return true;
    }
    report.AddProblem(pointer, JsonDocument::Shown(value) + " is not an object");
    return false;
}

std::string RecordReader::Number(double value)
{
    char text[32];
    // Below 1e15 a double holds whole numbers exactly and the digits fit the buffer. 2147483646
    // prints in full, while 2.5 and anything larger, infinite or NaN goes through %g.
    const bool whole = value == std::floor(value) && std::fabs(value) < 1e15;
    std::snprintf(text, sizeof(text), whole ? "%.0f" : "%g", value);
    return text;
}

void RecordReader::Fail(const char* key, const std::string& reason)
{
    report.AddProblem(At(key), reason);
    ++failures;
}

void RecordReader::FailRecord(const std::string& reason)
{
    report.AddProblem(pointer, reason);
    ++failures;
}

// Takes a full place instead of a key, so NamedList can point at one entry, such as the third as
// "/key/2".
void RecordReader::NotA(const std::string& at, const json& value, const std::string& what)
{
    report.AddProblem(at, JsonDocument::Shown(value) + " is not " + what);
    ++failures;
}

bool RecordReader::Require(const char* key)
{
    // Has doesn't mark the key as Find does, so without this Finish could call a required field
    // unknown. A field holding null counts as present.
    known.insert(key);
    if (Has(key))
    {
        return true;
    }
    Fail(key, "missing");
    return false;
}

bool RecordReader::Int(const char* key, std::int32_t& out)
{
    const json* value = Find(key);
    if (value == nullptr)
    {
        return true;
    }
    const char* reason = nullptr;
    // Must come before the is_number_integer test, which is also true for unsigned values:
    // 18446744073709551615 read as a signed 64-bit number would turn into -1 and pass.
    if (value->is_number_unsigned())
    {
        const std::uint64_t number = value->get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        {
            out = static_cast<std::int32_t>(number);
            return true;
        }
        reason = " is out of range for a whole number (-2147483648 to 2147483647)";
    }
    else if (value->is_number_integer())
    {
        const std::int64_t number = value->get<std::int64_t>();
        if (number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max())
        {
            out = static_cast<std::int32_t>(number);
            return true;
        }
        reason = " is out of range for a whole number (-2147483648 to 2147483647)";
    }
    else if (value->is_number_float())
    {
        // 3.0 is a whole number too, whatever the editor that wrote it.
        const double number = value->get<double>();
        if (std::isfinite(number) && number == std::floor(number))
        {
            // The range is checked before the cast because converting a double that doesn't fit is
            // undefined. 3e9 is refused here; 3.5 never gets this far and keeps a null reason, so
            // it is reported as not whole.
            if (number >= std::numeric_limits<std::int32_t>::min() &&
                number <= std::numeric_limits<std::int32_t>::max())
            {
                out = static_cast<std::int32_t>(number);
                return true;
            }
            reason = " is out of range for a whole number (-2147483648 to 2147483647)";
        }
    }
    Fail(key, JsonDocument::Shown(*value) + (reason != nullptr ? reason : " is not a whole number"));
    return false;
}

bool RecordReader::Float(const char* key, float& out)
{
    const json* value = Find(key);
    if (value == nullptr)
    {
        return true;
    }
    if (!value->is_number())
    {
        Fail(key, JsonDocument::Shown(*value) + " is not a number");
        return false;
    }
    const double number = value->get<double>();
    // 1e39 is a valid double but too large for a float, so it is refused before the narrowing.
    if (!std::isfinite(number) || std::fabs(number) > FLT_MAX)
    {
        Fail(key, JsonDocument::Shown(*value) + " is out of range for a number");
        return false;
    }
    out = static_cast<float>(number);
    return true;
}

bool RecordReader::Colour(const char* key, Engine::Color& out)
{
    const json* value = Find(key);
    if (value == nullptr)
    {
        return true;
    }
    if (JsonDocument::ToColour(*value, out))
    {
        return true;
    }
    Fail(key, JsonDocument::Shown(*value) + " is not a colour (write \"#RRGGBB\" or \"#RRGGBBAA\")");
    return false;
}

bool RecordReader::MusicClip(const char* key, SoundClip& out)
{
    const json* value = Find(key);
    if (value == nullptr || value->is_null())
    {
        return true;
    }
    int number = 0;
    // Only the verdict on the name matters; the parsed number is not used afterwards. A value that
    // isn't a string skips both branches and is reported at the end.
    if (value->is_string() && !Engine::ParseMusicName(value->get_ref<const std::string&>(), number))
    {
        Fail(key, JsonDocument::Shown(*value) + " is not a music clip; music is named music_1 to music_99");
        return false;
    }
    if (value->is_string())
    {
        out = SoundClip(std::make_shared<const Engine::AudioClip>(value->get<std::string>()));
        return true;
    }
    Fail(key, JsonDocument::Shown(*value) + " is not a clip name");
    return false;
}

bool RecordReader::Bool(const char* key, bool& out)
{
    const json* value = Find(key);
    if (value == nullptr)
    {
        return true;
    }
    if (value->is_boolean())
    {
        out = value->get<bool>();
        return true;
    }
    Fail(key, JsonDocument::Shown(*value) + " is not true or false");
    return false;
}

bool RecordReader::Text(const char* key, std::string& out)
{
    const json* value = Find(key);
    if (value == nullptr)
    {
        return true;
    }
    if (value->is_string())
    {
        out = value->get<std::string>();
        return true;
    }
    Fail(key, JsonDocument::Shown(*value) + " is not text (write it in double quotes)");
    return false;
}

// Checks the value passed in, not the field, and uses the key only for the place. NaN fails both
// comparisons and is reported. With 12, 1, 10 and " seconds" the line reads "12 is outside 1 to 10
// seconds".
bool RecordReader::InRange(const char* key, double value, double low, double high, const char* unit)
{
    if (value >= low && value <= high)
    {
        return true;
    }
    Fail(key, Number(value) + " is outside " + Number(low) + " to " + Number(high) + unit);
    return false;
}

// The result points into the record and is valid only as long as that is. Null has two meanings,
// which a caller can tell apart with Has, as NamedList does.
const json* RecordReader::List(const char* key)
{
    const json* value = Find(key);
    if (value == nullptr)
    {
        return nullptr;
    }
    if (!value->is_array())
    {
        Fail(key, JsonDocument::Shown(*value) + " is not a list");
        return nullptr;
    }
    return value;
}

const json* RecordReader::Record(const char* key)
{
    const json* value = Find(key);
    if (value == nullptr)
    {
        return nullptr;
    }
    if (!IsRecord(report, *value, At(key)))
    {
        // IsRecord has already written the problem line, so only the count is raised here; calling
        // Fail would report it twice.
        ++failures;
        return nullptr;
    }
    return value;
}

void RecordReader::Finish()
{
    for (const auto& item : object.items())
    {
        if (known.count(item.key()) == 0)
        {
            // This key comes from the file, not from the code, so it is escaped and shortened
            // before it joins the pointer.
            report.AddProblem(pointer + "/" + JsonDocument::PointerStep(item.key()), "unknown field");
            ++failures;
        }
    }
}

const json* RecordReader::Find(const char* key)
{
    // Marked before the lookup and whatever the outcome, so a field of the wrong type is not
    // reported a second time as unknown.
    known.insert(key);
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

} // namespace Lumora

/*
 * Turns the designer's JSON files for levels, platform templates, level settings and ads into one
 * DesignerData, and gathers the faults it finds as lines of text instead of stopping at the first.
 * Load and LoadTexts hand three JsonDocuments to Check, which runs a Read function on each one
 * that parsed; these use a RecordReader per JSON object to fetch typed fields, remember the keys
 * asked for and report faults. Checks across two documents follow, then their problems are joined.
 * Check resets data and problems, so Load adds characters, rewards, share settings and ads after
 * it. Level data may hold faulty values when a load returns false.
 */
#include "scenes/DesignerDataLoader.h"

#include "engine/AudioClip.h"
#include "gameplay/LerpTypeNames.h"
#include "scenes/CharacterDataLoader.h"
#include "scenes/JsonDocument.h"
#include "scenes/RewardDataLoader.h"
#include "scenes/ShareDataLoader.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

namespace Lumora
{

namespace
{

using nlohmann::json;

// The last record of the level table ends here to serve every level the player can reach.
const std::int32_t EveryLevel = std::numeric_limits<std::int32_t>::max();

// The spans of the designer numbers: what a real level can use. Beyond them the game runs out of
// memory, never ends a level, or loses the ball off the screen. The README's data tables give them.
struct WholeSpan
{
    // Both ends belong to the span: CheckRange accepts a value equal to low or to high.
    std::int32_t low;
    std::int32_t high;
};
struct NumberSpan
{
    float low;
    float high;
};
constexpr WholeSpan PlatformCountSpan{0, 100};
// CheckStartColumn also uses the upper end, as the starting value of its search for the closest
// spacing.
constexpr WholeSpan PlatformDistanceSpan{1, 10};
constexpr NumberSpan XDeviationSpan{-3.0f, 3.0f};
// Shared by the sliding and coin frequencies of a platform group and by the fill rate of a house
// ad network.
constexpr NumberSpan ChanceSpan{0.0f, 1.0f};
constexpr NumberSpan SlideDistanceSpan{0.0f, 3.0f};
constexpr NumberSpan SlideSpeedSpan{0.0f, 10.0f};
constexpr WholeSpan CoinCountSpan{0, 10};
constexpr WholeSpan JumpStepsSpan{0, 1000};
constexpr NumberSpan RadiusSpan{0.05f, 5.0f};
constexpr NumberSpan HeightSpan{0.05f, 2.0f};
// maxLevel is exclusive, so the last level a record can serve is one below EveryLevel.
constexpr WholeSpan TestingLevelSpan{0, EveryLevel - 1};
constexpr NumberSpan ReviveWaitSpan{0.5f, 60.0f};
constexpr WholeSpan StartPlatformsSpan{3, 100};
constexpr NumberSpan ThresholdSpeedSpan{1.0f, 1000.0f};
constexpr NumberSpan SwipeSmoothSpan{0.01f, 1.0f};
// Both ends are negative, so low is the fastest fall allowed and high the slowest.
constexpr NumberSpan FallDownSpan{-90.0f, -5.0f};
constexpr NumberSpan CameraSmoothSpan{0.01f, 2.0f};
// A level's plan is drawn whole at its start: this many platforms at most, in the worst draw.
constexpr std::int64_t MaxPlanPlatforms = 500;
// The recycler rides 11.5 units below the camera: the platforms placed at the start must stand
// this high, or the ball reaches the top one before any platform has been recycled and the level
// ends after a few jumps.
constexpr std::int64_t MinStartColumn = 10;

// Whole numbers in full (2147483646, not 2.14748e+09), others as short as they read.
std::string Number(double value)
{
    // 32 characters are enough for either format: whole numbers stay below 1e15, so 15 digits, a
    // sign and the terminator, and %g writes six significant digits at most.
    char text[32];
    // The %g format also hides the rounding of floats: 0.05f widened to a double is
    // 0.0500000007..., yet it reads as "0.05" in a message.
    const bool whole = value == std::floor(value) && std::fabs(value) < 1e15;
    std::snprintf(text, sizeof(text), whole ? "%.0f" : "%g", value);
    return text;
}

// Takes 64 bits so that sums and products of 32-bit settings can be shown without being narrowed
// first.
std::string Whole(std::int64_t value) { return std::to_string(value); }

// Guards the step from a JSON value to a RecordReader, which looks up and lists its fields by key.
// On false the caller keeps the defaults, and the fault has been written to the report.
bool IsRecord(JsonDocument& report, const json& value, const std::string& pointer)
{
    if (value.is_object())
    {
        return true;
    }
    report.AddProblem(pointer, JsonDocument::Shown(value) + " is not an object");
    return false;
}

// The names an enumeration is written with in the designer data.
template <class T> using NameTable = std::vector<std::pair<const char*, T>>;

// Compares the whole text with regard to case, so "admob" does not match "ADMOB". When nothing
// matches, out is left as it was and the caller's default survives.
template <class T> bool FromName(const json& value, const NameTable<T>& names, T& out)
{
    if (!value.is_string())
    {
        return false;
    }
    for (const auto& [name, entry] : names)
    {
        if (value.get_ref<const std::string&>() == name)
        {
            out = entry;
            return true;
        }
    }
    return false;
}

// Reads the fields of one record. A field that is absent keeps its default; a field that is
// present must have the right type and is reported otherwise. Each read is true unless it reported
// a problem, so checks across fields run only on values read as written. Fields nobody asked for are reported
// by Finish, so a misspelt field name never goes unnoticed.
class RecordReader
{
  public:
    // Keeps references to the report and the record, so both must outlive the reader. The root
    // object has the pointer "", which makes At("levels") give "/levels".
    RecordReader(JsonDocument& fileReport, const json& record, std::string recordPointer)
        : report(fileReport), object(record), pointer(std::move(recordPointer))
    {
    }

    // Adds the key without escaping, which is enough for the field names written in this code.
    // Keys that come out of the file go through PointerStep in Finish instead.
    std::string At(const char* key) const { return pointer + "/" + key; }
    const std::string& Pointer() const { return pointer; }
    // Does not mark the key as known. It lets a caller tell an absent field from one that was
    // present but refused, since the two look alike after List or Record.
    bool Has(const char* key) const { return object.contains(key); }

    // Counts the failure here as well as writing it to the report. The report covers a whole
    // document, while the count lets Clean speak for a single record.
    void Fail(const char* key, const std::string& reason)
    {
        report.AddProblem(At(key), reason);
        ++failures;
    }

    // For faults that belong to several fields together, so no single key can be blamed.
    void FailRecord(const std::string& reason)
    {
        report.AddProblem(pointer, reason);
        ++failures;
    }

    // Covers what went through this reader. A reader made for a nested record keeps its own count,
    // so a fault inside a platform group does not show in the reader of its level.
    bool Clean() const { return failures == 0; }

    // Goes before the typed read, which treats an absent field as fine and would keep the default
    // in silence. The key is marked as known even when it is absent.
    bool Require(const char* key)
    {
        known.insert(key);
        if (Has(key))
        {
            return true;
        }
        Fail(key, "missing");
        return false;
    }

    // Takes three paths because the JSON library stores numbers by how they are written: 5 as
    // unsigned, -3 as signed, and 3.0 or 3e0 as floating point. Each path compares in the wide
    // type before narrowing, so 2147483648 is reported and does not wrap to a negative number. On
    // failure out keeps its old value.
    bool Int(const char* key, std::int32_t& out)
    {
        const json* value = Find(key);
        if (value == nullptr)
        {
            return true;
        }
        // Stays null for values that are no whole number at all, such as text or 3.5, and the
        // message at the end then says so. The range branches set it to the other message.
        const char* reason = nullptr;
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
            if (number >= std::numeric_limits<std::int32_t>::min() &&
                number <= std::numeric_limits<std::int32_t>::max())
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
            // Infinity equals its own floor, so it has to be ruled out separately to count as not
            // whole.
            if (std::isfinite(number) && number == std::floor(number))
            {
                // The range test has to come before the cast: converting a double that does not
                // fit to a 32-bit integer is undefined behaviour in C++.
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

    // Accepts whole and fractional numbers alike, so 1 and 1.0 read the same. The value passes
    // through double first, so its size can be checked before it is narrowed.
    bool Float(const char* key, float& out)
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
        // Converting a double beyond the range of float is undefined behaviour, so 1e39 is
        // reported here and never reaches the cast.
        if (!std::isfinite(number) || std::fabs(number) > FLT_MAX)
        {
            Fail(key, JsonDocument::Shown(*value) + " is out of range for a number");
            return false;
        }
        out = static_cast<float>(number);
        return true;
    }

    bool Colour(const char* key, Engine::Color& out)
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

    // The string test comes first because get<std::string>() throws on a JSON value of another
    // type. Size and Curve rely on the same order.
    bool Type(const char* key, PlatformType& out)
    {
        const json* value = Find(key);
        if (value == nullptr)
        {
            return true;
        }
        if (value->is_string() && PlatformTypeFromName(value->get<std::string>(), out))
        {
            return true;
        }
        Fail(key, JsonDocument::Shown(*value) + " is not a platform type");
        return false;
    }

    bool Size(const char* key, PlatformSize& out)
    {
        const json* value = Find(key);
        if (value == nullptr)
        {
            return true;
        }
        if (value->is_string() && PlatformSizeFromName(value->get<std::string>(), out))
        {
            return true;
        }
        Fail(key, JsonDocument::Shown(*value) + " is not a platform size");
        return false;
    }

    bool Curve(const char* key, LerpType& out)
    {
        const json* value = Find(key);
        if (value == nullptr)
        {
            return true;
        }
        if (value->is_string() && LerpTypeFromName(value->get<std::string>(), out))
        {
            return true;
        }
        Fail(key, JsonDocument::Shown(*value) + " is not an easing curve");
        return false;
    }

    // A clip by name; null, like an absent field, means no clip.
    bool MusicClip(const char* key, SoundClip& out)
    {
        // An explicit null is treated like an absent field, so a level can state that it has no
        // clip without a complaint.
        const json* value = Find(key);
        if (value == nullptr || value->is_null())
        {
            return true;
        }
        // Only receives the parsed number. The clip below is made from the full name, so the value
        // is not used further.
        int number = 0;
        // The type test guards get_ref, which throws on a value that is not a string. Values of
        // other types skip this branch and the next and end at the last message, so a wrong name
        // and a wrong type are told apart.
        if (value->is_string() && !SoundClip::ParseMusicName(value->get_ref<const std::string&>(), number))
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

    // Strict about the type: 1, 0 and "true" in quotes are reported, not converted.
    bool Bool(const char* key, bool& out)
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

    // An empty text counts as read. Callers that need a certain shape check it themselves
    // afterwards.
    bool Text(const char* key, std::string& out)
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

    // An enumeration written by one of the names of `names`; `what` says what it names.
    template <class T> bool Named(const char* key, T& out, const NameTable<T>& names, const char* what)
    {
        const json* value = Find(key);
        if (value == nullptr)
        {
            return true;
        }
        if (FromName(*value, names, out))
        {
            return true;
        }
        // The text in what completes the sentence, so it carries its own article: "a banner
        // position" gives "... is not a banner position".
        Fail(key, JsonDocument::Shown(*value) + " is not " + what);
        return false;
    }

    // A list of such names; the entries that are not one are reported each at its place.
    template <class T> bool NamedList(const char* key, std::vector<T>& out, const NameTable<T>& names, const char* what)
    {
        const json* list = List(key);
        if (list == nullptr)
        {
            // List returns nullptr both for an absent field and for one of the wrong type. Has
            // separates them: absent is fine and keeps the default, the wrong type was reported
            // and gives false.
            return !Has(key);
        }
        // Collected apart from out, so one bad entry leaves the whole default list in place and
        // not a shortened one. An empty list has no bad entry and does replace the default.
        std::vector<T> read;
        bool clean = true;
        for (std::size_t i = 0; i < list->size(); ++i)
        {
            T entry{};
            if (FromName((*list)[i], names, entry))
            {
                read.push_back(entry);
                continue;
            }
            // Written straight to the report because the pointer needs the index, for example
            // "/adManager/listRewardedAdType/1". The count then has to be raised by hand, or Clean
            // would miss the fault.
            report.AddProblem(At(key) + "/" + std::to_string(i), JsonDocument::Shown((*list)[i]) + " is not " + what);
            ++failures;
            clean = false;
        }
        if (clean)
        {
            out = std::move(read);
        }
        return clean;
    }

    // The list under key, or nullptr when it is absent or not a list (reported).
    const json* List(const char* key)
    {
        // Entries are not looked at here; the caller checks each one under its own index.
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

    // The record under key, or nullptr when it is absent or not an object (reported).
    const json* Record(const char* key)
    {
        const json* value = Find(key);
        if (value == nullptr)
        {
            return nullptr;
        }
        if (!IsRecord(report, *value, At(key)))
        {
            // IsRecord writes to the report but knows nothing of this reader's count.
            ++failures;
            return nullptr;
        }
        return value;
    }

    // Call it after the last read of a field: a key that has not been asked for by then is
    // reported as unknown. Range checks may still follow, since they add failures without looking
    // up fields.
    void Finish()
    {
        for (const auto& item : object.items())
        {
            if (known.count(item.key()) == 0)
            {
                report.AddProblem(pointer + "/" + JsonDocument::PointerStep(item.key()), "unknown field");
                ++failures;
            }
        }
    }

  private:
    // The typed reads all pass through here, which keeps the set of known keys in step with the
    // fields the code handles. The pointer returned refers into the record itself and is valid
    // while the document is left unchanged.
    const json* Find(const char* key)
    {
        known.insert(key);
        const auto found = object.find(key);
        return found == object.end() ? nullptr : &*found;
    }

    JsonDocument& report;
    const json& object;
    std::string pointer;
    // Keys asked for through Find or Require, whether or not the record has them; Finish compares
    // the record's own keys with this set.
    std::set<std::string> known;
    int failures = 0;
};

// True when the value lies in low to high, both ends included; otherwise reported with the span
// and its unit (" seconds").
bool CheckRange(RecordReader& reader, const char* key, double value, double low, double high, const char* unit = "")
{
    // Written as what is accepted, so a NaN would fail both comparisons and be reported. Taking
    // double loses nothing for the callers, since a double holds each 32-bit integer and each
    // float exactly.
    if (value >= low && value <= high)
    {
        return true;
    }
    reader.Fail(key, Number(value) + " is outside " + Number(low) + " to " + Number(high) + unit);
    return false;
}

// The overload is chosen by the type of the span constant, so whole and fractional settings are
// checked by the same call.
bool CheckSpan(RecordReader& reader, const char* key, double value, WholeSpan span)
{
    return CheckRange(reader, key, value, span.low, span.high);
}

bool CheckSpan(RecordReader& reader, const char* key, double value, NumberSpan span)
{
    return CheckRange(reader, key, value, span.low, span.high);
}

// The whole plan of a level is drawn at its start: in the worst draw every group gives its most
// platforms (c up to maxPlatform - 1, plus one).
void CheckPlanSize(RecordReader& reader, const std::vector<PlatformConfig>& groups)
{
    // Summed in 64 bits, so the number of groups in the table cannot overflow the total.
    std::int64_t worst = 0;
    for (const PlatformConfig& group : groups)
    {
        // With minPlatform 3 and maxPlatform 6 a group counts as max(3, 5) + 1 = 6 platforms. The
        // max matters when both are equal: 4 and 4 give max(4, 3) + 1 = 5, where maxPlatform alone
        // would count too few. Five groups of 0 to 100 come to exactly 500 and still pass.
        worst += std::max(group.MinPlatform(), group.MaxPlatform() - 1) + 1;
    }
    if (worst > MaxPlanPlatforms)
    {
        reader.Fail("listPlatformConfig", "the " + Whole(static_cast<std::int64_t>(groups.size())) +
                                              " groups can place up to " + Whole(worst) +
                                              " platforms in one level; at most " + Whole(MaxPlanPlatforms));
    }
}

// Both ends are included: 4 and 4 give "level 4", 4 and 6 give "levels 4 to 6".
std::string LevelSpan(std::int64_t first, std::int64_t last)
{
    return first == last ? "level " + Whole(first) : "levels " + Whole(first) + " to " + Whole(last);
}

// A group of the level table whose shape and size need a template in the pool's catalogue.
struct GroupUse
{
    // Where the group stands in the levels document. The template check runs after the platforms
    // document is read and still has to point back to the group.
    std::string pointer;
    PlatformType type;
    PlatformSize size;
};

// A value that is not an object gives the default pair, which the caller adds to its list all the
// same. The list is then not empty, so the level does not get a second complaint about having no
// colours.
PlatformColorsConfig ReadColorsConfig(JsonDocument& report, const json& value, const std::string& pointer)
{
    PlatformColorsConfig::Fields fields;
    if (IsRecord(report, value, pointer))
    {
        RecordReader reader(report, value, pointer);
        reader.Colour("platformColor", fields.platformColor);
        reader.Colour("platformInnerColor", fields.platformInnerColor);
        reader.Finish();
    }
    return PlatformColorsConfig(fields);
}

// Reads all fields first and checks them afterwards. The result is returned even when something
// was reported, so the level keeps one entry per entry of the table, and the caller has to go by
// the report to know whether the values are usable.
PlatformConfig ReadPlatformConfig(JsonDocument& report, const json& value, const std::string& pointer,
                                  std::vector<GroupUse>& uses)
{
    PlatformConfig::Fields f;
    if (!IsRecord(report, value, pointer))
    {
        return PlatformConfig(f);
    }
    RecordReader reader(report, value, pointer);
    // These flags are also true for an absent field, so the checks below run on defaults too: a
    // group that gives only maxPlatform is compared with the default minPlatform.
    const bool typeRead = reader.Type("platformType", f.platformType);
    const bool sizeRead = reader.Size("platformSize", f.platformSize);
    const bool minPlatformRead = reader.Int("minPlatform", f.minPlatform);
    const bool maxPlatformRead = reader.Int("maxPlatform", f.maxPlatform);
    const bool distanceRead = reader.Int("platformDistance", f.platformDistance);
    const bool minXRead = reader.Float("minXAxisDevitation", f.minXAxisDevitation);
    const bool maxXRead = reader.Float("maxXAxisDevitation", f.maxXAxisDevitation);
    const bool frequencyRead = reader.Float("movingPlatformFrequency", f.movingPlatformFrequency);
    const bool leftRead = reader.Float("movingLeftDistance", f.movingLeftDistance);
    const bool rightRead = reader.Float("movingRightDistance", f.movingRightDistance);
    const bool speedRead = reader.Float("movingSpeed", f.movingSpeed);
    // The result is not kept because no later check depends on the curve.
    reader.Curve("lerpType", f.lerpType);
    const bool coinFrequencyRead = reader.Float("coinFrequency", f.coinFrequency);
    const bool minCoinRead = reader.Int("minCoinNumber", f.minCoinNumber);
    const bool maxCoinRead = reader.Int("maxCoinNumber", f.maxCoinNumber);
    reader.Finish();
    // Noted even when other fields of the group are faulty, so a missing template is reported in
    // the same run. A shape or size that could not be read is left out, since the default would
    // ask for a template the designer never named.
    if (typeRead && sizeRead)
    {
        uses.push_back({pointer, f.platformType, f.platformSize});
    }

    // Each check runs only on values read as written, so one slip gives one line.
    const bool minPlatformInSpan =
        minPlatformRead && CheckSpan(reader, "minPlatform", f.minPlatform, PlatformCountSpan);
    const bool maxPlatformInSpan =
        maxPlatformRead && CheckSpan(reader, "maxPlatform", f.maxPlatform, PlatformCountSpan);
    // Compared only when both lie in their span, so a value that is far off gives one message and
    // not two. Equal values are allowed.
    if (minPlatformInSpan && maxPlatformInSpan && f.maxPlatform < f.minPlatform)
    {
        reader.Fail("maxPlatform", Whole(f.maxPlatform) + " is below minPlatform " + Whole(f.minPlatform));
    }
    if (distanceRead)
    {
        CheckSpan(reader, "platformDistance", f.platformDistance, PlatformDistanceSpan);
    }
    const bool minXInSpan = minXRead && CheckSpan(reader, "minXAxisDevitation", f.minXAxisDevitation, XDeviationSpan);
    const bool maxXInSpan = maxXRead && CheckSpan(reader, "maxXAxisDevitation", f.maxXAxisDevitation, XDeviationSpan);
    if (minXInSpan && maxXInSpan && f.maxXAxisDevitation < f.minXAxisDevitation)
    {
        reader.Fail("maxXAxisDevitation",
                    Number(f.maxXAxisDevitation) + " is below minXAxisDevitation " + Number(f.minXAxisDevitation));
    }
    const bool frequencyInSpan =
        frequencyRead && CheckSpan(reader, "movingPlatformFrequency", f.movingPlatformFrequency, ChanceSpan);
    const bool leftInSpan =
        leftRead && CheckSpan(reader, "movingLeftDistance", f.movingLeftDistance, SlideDistanceSpan);
    const bool rightInSpan =
        rightRead && CheckSpan(reader, "movingRightDistance", f.movingRightDistance, SlideDistanceSpan);
    const bool speedInSpan = speedRead && CheckSpan(reader, "movingSpeed", f.movingSpeed, SlideSpeedSpan);
    // A sliding platform needs a way to go and a speed to get there.
    if (frequencyInSpan && f.movingPlatformFrequency > 0.0f)
    {
        const std::string slides =
            "the group slides (movingPlatformFrequency " + Number(f.movingPlatformFrequency) + ")";
        if (speedInSpan && !(f.movingSpeed > 0.0f))
        {
            reader.Fail("movingSpeed", Number(f.movingSpeed) + " is not above 0, but " + slides);
        }
        // Both distances are known to be 0 or more at this point, so their sum is 0 exactly when
        // each of them is. One distance above 0 is enough to slide.
        if (leftInSpan && rightInSpan && f.movingLeftDistance + f.movingRightDistance == 0.0f)
        {
            reader.FailRecord(slides + " but movingLeftDistance and movingRightDistance are both 0");
        }
    }
    if (coinFrequencyRead)
    {
        CheckSpan(reader, "coinFrequency", f.coinFrequency, ChanceSpan);
    }
    const bool minCoinInSpan = minCoinRead && CheckSpan(reader, "minCoinNumber", f.minCoinNumber, CoinCountSpan);
    const bool maxCoinInSpan = maxCoinRead && CheckSpan(reader, "maxCoinNumber", f.maxCoinNumber, CoinCountSpan);
    if (minCoinInSpan && maxCoinInSpan && f.maxCoinNumber < f.minCoinNumber)
    {
        reader.Fail("maxCoinNumber", Whole(f.maxCoinNumber) + " is below minCoinNumber " + Whole(f.minCoinNumber));
    }
    return PlatformConfig(f);
}

// Reads the level table and checks that, in table order, the records serve every level from 1
// up without a gap or an overlap: the saved level only ever grows, and a level without a record
// would have no platform at all.
void ReadLevels(JsonDocument& report, const json& root, std::vector<LevelConfig>& levels, std::vector<GroupUse>& uses)
{
    if (!IsRecord(report, root, ""))
    {
        return;
    }
    RecordReader file(report, root, "");
    const json* table = file.List("levels");
    file.Finish();
    if (table == nullptr)
    {
        // A field of the wrong type has been reported by List, so the message is added only when
        // the field is absent.
        if (!file.Has("levels"))
        {
            report.AddProblem("/levels", "has no record; every level from 1 up needs one");
        }
        return;
    }
    if (table->empty())
    {
        report.AddProblem("/levels", "has no record; every level from 1 up needs one");
        return;
    }

    struct Range
    {
        // Stays false when the record is not an object, when an end could not be read, or when
        // maxLevel is not above minLevel. The chain check then treats the record as a hole of
        // unknown size.
        bool known = false;
        std::int32_t minLevel = 0;
        std::int32_t maxLevel = 0;
    };
    // Gets one entry per record of the table, faulty ones included, so that an index here is also
    // the index in the JSON pointer.
    std::vector<Range> ranges;

    for (std::size_t i = 0; i < table->size(); ++i)
    {
        const std::string pointer = "/levels/" + std::to_string(i);
        const json& value = (*table)[i];
        LevelConfig::Fields f;
        Range range;
        if (IsRecord(report, value, pointer))
        {
            // Taken from the document and not from the reader, because faults inside colours and
            // groups are counted by readers of their own. The comparison further down sees all of
            // them.
            const std::size_t problemsBefore = report.Problems().size();
            RecordReader reader(report, value, pointer);
            const bool minRead = reader.Int("minLevel", f.minLevel);
            const bool maxRead = reader.Int("maxLevel", f.maxLevel);
            reader.Colour("backgroundTopColor", f.backgroundTopColor);
            reader.Colour("backgroundBottomColor", f.backgroundBottomColor);
            reader.MusicClip("musicClip", f.musicClip);
            const bool jumpStepsRead = reader.Int("jumpSteps", f.jumpSteps);
            const json* colours = reader.List("listPlatformColorsConfig");
            if (colours != nullptr)
            {
                for (std::size_t c = 0; c < colours->size(); ++c)
                {
                    // The pointer is built by hand to carry the index, as in
                    // "/levels/2/listPlatformColorsConfig/0".
                    f.listPlatformColorsConfig.push_back(ReadColorsConfig(
                        report, (*colours)[c], reader.At("listPlatformColorsConfig") + "/" + std::to_string(c)));
                }
            }
            const json* groups = reader.List("listPlatformConfig");
            if (groups != nullptr)
            {
                for (std::size_t g = 0; g < groups->size(); ++g)
                {
                    f.listPlatformConfig.push_back(ReadPlatformConfig(
                        report, (*groups)[g], reader.At("listPlatformConfig") + "/" + std::to_string(g), uses));
                }
            }
            reader.Finish();

            // Since maxLevel is exclusive, 1 and 5 serve levels 1 to 4, while 5 and 5 serve none.
            if (minRead && maxRead && f.maxLevel <= f.minLevel)
            {
                reader.Fail("maxLevel", Whole(f.maxLevel) + " is not above minLevel " + Whole(f.minLevel) +
                                            ", so the record serves no level");
            }
            else if (minRead && maxRead)
            {
                range = {true, f.minLevel, f.maxLevel};
                // Every placed platform takes the current colour pair, and a level without a group
                // has nothing to land on. A list of the wrong kind has been reported already.
                if (f.listPlatformColorsConfig.empty() &&
                    (colours != nullptr || !reader.Has("listPlatformColorsConfig")))
                {
                    reader.Fail("listPlatformColorsConfig", "is empty; a level needs at least one colour pair");
                }
                // An absent list and an empty one both end here. Only a field of the wrong type is
                // left out.
                if (f.listPlatformConfig.empty() && (groups != nullptr || !reader.Has("listPlatformConfig")))
                {
                    reader.Fail("listPlatformConfig", "is empty; a level needs at least one platform group");
                }
            }
            // 0 is allowed and keeps the first colour pair for the whole level.
            if (jumpStepsRead)
            {
                CheckSpan(reader, "jumpSteps", f.jumpSteps, JumpStepsSpan);
            }
            // The plan is counted only when the whole record read without a fault, because the sum
            // relies on platform counts that are inside their span.
            if (groups != nullptr && report.Problems().size() == problemsBefore)
            {
                CheckPlanSize(reader, f.listPlatformConfig);
            }
        }
        // Faulty records are added as well, which keeps levels and ranges the same length and in
        // table order. The fields are moved from here, so nothing may read f afterwards.
        levels.emplace_back(std::move(f));
        ranges.push_back(range);
    }

    // Levels from 1 up to next - 1 are served so far; a record whose range could not be read
    // breaks the chain, and the next readable record starts it again without a complaint.
    std::int64_t next = 1;
    bool chainKnown = true;
    // Records for 1 to 5 and 5 to 2147483647 move next from 1 to 5 and on to EveryLevel, without a
    // message. If the second began at 7, it would leave levels 5 to 6 without a record; if it
    // began at 3, it would overlap the first, which serves up to level 4.
    for (std::size_t i = 0; i < ranges.size(); ++i)
    {
        const Range& range = ranges[i];
        if (!range.known)
        {
            chainKnown = false;
            continue;
        }
        const std::string at = "/levels/" + std::to_string(i) + "/minLevel";
        if (chainKnown && range.minLevel > next)
        {
            report.AddProblem(at, Whole(range.minLevel) + " leaves " + LevelSpan(next, range.minLevel - 1) +
                                      " without a record");
        }
        else if (chainKnown && range.minLevel < next)
        {
            // For the first record next is still 1, so being below it means a level under 1 and
            // not an overlap.
            report.AddProblem(at, i == 0 ? Whole(range.minLevel) + " is below 1; levels start at 1"
                                         : Whole(range.minLevel) + " overlaps the record before, which serves up to " +
                                               LevelSpan(next - 1, next - 1));
        }
        // Goes on from this record's end even after a gap or an overlap, so one wrong minLevel is
        // reported once and does not mark the records after it.
        next = range.maxLevel;
        chainKnown = true;
    }
    // Here next is the first level no record serves. A last record that ends at 50 serves up to
    // 49, so the message names 50 and up. ranges is not empty, because an empty table has returned
    // earlier.
    if (chainKnown && ranges.back().known && next != EveryLevel)
    {
        report.AddProblem("/levels/" + std::to_string(ranges.size() - 1) + "/maxLevel",
                          Whole(next) + " leaves every level from " + Whole(next) +
                              " up without a record; end the last record at " + std::to_string(EveryLevel));
    }
}

// Collects the templates that pass all checks; a faulty one is reported and left out. Each
// template goes through two stages: its fields must all be present and readable before their
// values are compared.
void ReadPlatforms(JsonDocument& report, const json& root, std::vector<DesignerData::PlatformTemplate>& platforms)
{
    if (!IsRecord(report, root, ""))
    {
        return;
    }
    RecordReader file(report, root, "");
    const json* list = file.List("platforms");
    file.Finish();
    // A field of the wrong type has its message from List already. An absent list and an empty one
    // share the message below.
    if (list == nullptr && file.Has("platforms"))
    {
        return;
    }
    if (list == nullptr || list->empty())
    {
        report.AddProblem("/platforms", "has no template; the pool needs one for every shape and size that levels use");
        return;
    }
    for (std::size_t i = 0; i < list->size(); ++i)
    {
        const std::string pointer = "/platforms/" + std::to_string(i);
        const json& value = (*list)[i];
        if (!IsRecord(report, value, pointer))
        {
            continue;
        }
        // A template has no sensible default shape or measure, so every field must be given.
        DesignerData::PlatformTemplate entry;
        RecordReader reader(report, value, pointer);
        if (reader.Require("platformType"))
        {
            reader.Type("platformType", entry.platformType);
        }
        if (reader.Require("platformSize"))
        {
            reader.Size("platformSize", entry.platformSize);
        }
        // Names and targets are paired by position, so the two arrays must keep the same order and
        // length. The loops' limit of 5 and the height test below depend on that order as well.
        const char* measures[] = {"bodyRadius", "bodyHeight", "innerRadius", "innerHeight", "centerRadius"};
        float* targets[] = {&entry.bodyRadius, &entry.bodyHeight, &entry.innerRadius, &entry.innerHeight,
                            &entry.centerRadius};
        for (int m = 0; m < 5; ++m)
        {
            if (reader.Require(measures[m]))
            {
                reader.Float(measures[m], *targets[m]);
            }
        }
        reader.Finish();
        // Stops before the comparisons when a field is absent or unreadable, since they would
        // judge defaults the designer never wrote.
        if (!reader.Clean())
        {
            continue;
        }
        for (int m = 0; m < 5; ++m)
        {
            // Positions 1 and 3 are bodyHeight and innerHeight; the other three are radii.
            const bool height = m == 1 || m == 3;
            CheckSpan(reader, measures[m], *targets[m], height ? HeightSpan : RadiusSpan);
        }
        // The inner part sits inside the body and the centre inside the inner part.
        if (entry.innerRadius >= entry.bodyRadius)
        {
            reader.Fail("innerRadius",
                        Number(entry.innerRadius) + " is not below bodyRadius " + Number(entry.bodyRadius));
        }
        if (entry.centerRadius >= entry.innerRadius)
        {
            reader.Fail("centerRadius",
                        Number(entry.centerRadius) + " is not below innerRadius " + Number(entry.innerRadius));
        }
        // Compares with the templates accepted so far, so the first good one of a shape and size
        // stays and later ones are reported. A template that was refused for another fault does
        // not count as the first.
        for (std::size_t j = 0; j < platforms.size(); ++j)
        {
            if (platforms[j].platformType == entry.platformType && platforms[j].platformSize == entry.platformSize)
            {
                reader.FailRecord(std::string("a second ") + PlatformTypeName(entry.platformType) + " " +
                                  PlatformSizeName(entry.platformSize) + " template; the pool only uses the first");
                break;
            }
        }
        // Asked a second time because the range, nesting and duplicate checks have added their
        // failures since the first test.
        if (reader.Clean())
        {
            platforms.push_back(entry);
        }
    }
}

// Fills the three sections of the file straight into data. An absent section or field keeps its
// default, and a value outside its span is reported but stays in data, so the settings count only
// when the document is clean.
void ReadIngame(JsonDocument& report, const json& root, DesignerData& data)
{
    if (!IsRecord(report, root, ""))
    {
        return;
    }
    RecordReader file(report, root, "");
    if (const json* manager = file.Record("ingameManager"))
    {
        DesignerData::IngameSettings& s = data.ingameManager;
        RecordReader reader(report, *manager, "/ingameManager");
        // 0 plays the saved level.
        if (reader.Int("testingLevel", s.testingLevel))
        {
            // Also runs when the field is absent, on the default, because Int returns true then.
            // The same holds for the other settings in this function.
            CheckSpan(reader, "testingLevel", s.testingLevel, TestingLevelSpan);
        }
        if (reader.Float("reviveWaitTime", s.reviveWaitTime))
        {
            CheckSpan(reader, "reviveWaitTime", s.reviveWaitTime, ReviveWaitSpan);
        }
        // Platforms are placed only as others are recycled below the camera: with too few at the
        // start the ball reaches the top one first and the level ends there.
        if (reader.Int("startPlatforms", s.startPlatforms))
        {
            CheckSpan(reader, "startPlatforms", s.startPlatforms, StartPlatformsSpan);
        }
        reader.Finish();
    }
    if (const json* player = file.Record("playerController"))
    {
        DesignerData::PlayerSettings& s = data.playerController;
        RecordReader reader(report, *player, "/playerController");
        if (reader.Float("thresholdSpeed", s.thresholdSpeed))
        {
            CheckSpan(reader, "thresholdSpeed", s.thresholdSpeed, ThresholdSpeedSpan);
        }
        if (reader.Float("swipeSmoothTime", s.swipeSmoothTime))
        {
            CheckSpan(reader, "swipeSmoothTime", s.swipeSmoothTime, SwipeSmoothSpan);
        }
        // Below 0, for the ball must fall; fast enough to land within a few seconds, slow enough
        // that one frame's fall cannot pass through a platform.
        if (reader.Float("fallDownVelocity", s.fallDownVelocity))
        {
            CheckSpan(reader, "fallDownVelocity", s.fallDownVelocity, FallDownSpan);
        }
        reader.Finish();
    }
    if (const json* camera = file.Record("cameraController"))
    {
        DesignerData::CameraSettings& s = data.cameraController;
        RecordReader reader(report, *camera, "/cameraController");
        if (reader.Float("smoothTime", s.smoothTime))
        {
            CheckSpan(reader, "smoothTime", s.smoothTime, CameraSmoothSpan);
        }
        reader.Finish();
    }
    // Comes after all three sections have been asked for; any earlier, the later ones would be
    // reported as unknown fields.
    file.Finish();
}

// A number of seconds, a count or a share that must lie in [low, high].
bool AllDigits(const std::string& text, std::size_t from, std::size_t to)
{
    // The range is half open, from included and to excluded. An empty range is refused, so an id
    // must have at least one digit wherever this is used.
    if (from >= to)
    {
        return false;
    }
    for (std::size_t i = from; i < to; ++i)
    {
        if (text[i] < '0' || text[i] > '9')
        {
            return false;
        }
    }
    return true;
}

// The primary network's ids: "ca-app-pub-<publisher digits>" then "~<digits>" for the
// application and "/<digits>" for an ad unit.
bool IsAdmobId(const std::string& text, char separator)
{
    const std::string prefix = "ca-app-pub-";
    // A text shorter than the prefix does not compare equal, so it is refused here as well.
    if (text.compare(0, prefix.size(), prefix) != 0)
    {
        return false;
    }
    // With '~' as separator, "ca-app-pub-12~34" has its prefix in positions 0 to 10 and the split
    // at 13, so the digits checked are 11 to 12 and 14 to 15. A second separator would fail as a
    // non-digit. Without any separator the test for npos ends the check before split + 1 can wrap
    // round to 0.
    const std::size_t split = text.find(separator, prefix.size());
    return split != std::string::npos && AllDigits(text, prefix.size(), split) &&
           AllDigits(text, split + 1, text.size());
}

// A placement id of the second network: letters, digits and underscores.
bool IsPlacementId(const std::string& text)
{
    if (text.empty())
    {
        return false;
    }
    for (char c : text)
    {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold for bytes outside ASCII.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
        {
            return false;
        }
    }
    return true;
}

void CheckAdmobId(RecordReader& reader, const char* key, const std::string& text, char separator, const char* what)
{
    if (!IsAdmobId(text, separator))
    {
        // The text is wrapped in a json value because Shown takes one, as it does for values
        // straight from the file.
        reader.Fail(key, JsonDocument::Shown(json(text)) + " is not " + what + " (ca-app-pub-<digits>" +
                             std::string(1, separator) + "<digits>)");
    }
}

// These tables hold the spellings accepted in ads.json. A new value of an enumeration can be
// chosen by a designer only once it has a row here. NONE exists for banners alone; the lists for
// the other two kinds of ad can be left empty instead.
const NameTable<BannerAdType> BannerAdTypeNames = {
    {"NONE", BannerAdType::NONE}, {"ADMOB", BannerAdType::ADMOB}, {"PLACEMENT", BannerAdType::PLACEMENT}};
const NameTable<InterstitialAdType> InterstitialAdTypeNames = {{"PLACEMENT", InterstitialAdType::PLACEMENT},
                                                               {"ADMOB", InterstitialAdType::ADMOB}};
const NameTable<RewardedAdType> RewardedAdTypeNames = {{"PLACEMENT", RewardedAdType::PLACEMENT},
                                                       {"ADMOB", RewardedAdType::ADMOB}};
const NameTable<IngameState> IngameStateNames = {{"Ingame_Playing", Ingame_Playing},
                                                 {"Ingame_Revive", Ingame_Revive},
                                                 {"Ingame_GameOver", Ingame_GameOver},
                                                 {"Ingame_CompletedLevel", Ingame_CompletedLevel}};
const NameTable<Engine::PrimaryAdNetwork::BannerPosition> PrimaryBannerPositionNames = {
    {"Top", Engine::PrimaryAdNetwork::BannerPosition::Top},
    {"Bottom", Engine::PrimaryAdNetwork::BannerPosition::Bottom},
    {"TopLeft", Engine::PrimaryAdNetwork::BannerPosition::TopLeft},
    {"TopRight", Engine::PrimaryAdNetwork::BannerPosition::TopRight},
    {"BottomLeft", Engine::PrimaryAdNetwork::BannerPosition::BottomLeft},
    {"BottomRight", Engine::PrimaryAdNetwork::BannerPosition::BottomRight},
    {"Center", Engine::PrimaryAdNetwork::BannerPosition::Center}};
// The two networks spell some positions differently: the middle of the upper edge is "Top" in the
// table above and "TopCenter" here, so a name that is valid in one section can be refused in the
// other.
const NameTable<Engine::SecondaryAdNetwork::BannerPosition> SecondaryBannerPositionNames = {
    {"TopLeft", Engine::SecondaryAdNetwork::BannerPosition::TopLeft},
    {"TopCenter", Engine::SecondaryAdNetwork::BannerPosition::TopCenter},
    {"TopRight", Engine::SecondaryAdNetwork::BannerPosition::TopRight},
    {"BottomLeft", Engine::SecondaryAdNetwork::BannerPosition::BottomLeft},
    {"BottomCenter", Engine::SecondaryAdNetwork::BannerPosition::BottomCenter},
    {"BottomRight", Engine::SecondaryAdNetwork::BannerPosition::BottomRight},
    {"Center", Engine::SecondaryAdNetwork::BannerPosition::Center}};

// Delays of the ads, in seconds: long enough for any pause a designer wants, short enough that
// an ad never seems lost.
constexpr double MaxAdDelay = 60.0;

void ReadInterstitialRules(JsonDocument& report, RecordReader& manager, std::vector<InterstitialAdConfig>& out)
{
    const json* list = manager.List("listShowInterstitialAdConfig");
    if (list == nullptr)
    {
        // Absent or of the wrong type: the rules already in out stay.
        return;
    }
    std::vector<InterstitialAdConfig> rules;
    for (std::size_t i = 0; i < list->size(); ++i)
    {
        const std::string pointer = manager.At("listShowInterstitialAdConfig") + "/" + std::to_string(i);
        if (!IsRecord(report, (*list)[i], pointer))
        {
            continue;
        }
        InterstitialAdConfig rule;
        RecordReader reader(report, (*list)[i], pointer);
        reader.Named("GameStateForShowingAd", rule.GameStateForShowingAd, IngameStateNames, "a level state");
        if (reader.Int("GameStateCountForShowingAd", rule.GameStateCountForShowingAd))
        {
            // The low end is 1 because the count says how many times the state comes round per ad;
            // 0 would have no meaning as such a count.
            CheckRange(reader, "GameStateCountForShowingAd", rule.GameStateCountForShowingAd, 1, 1000,
                       " (1 shows an ad every time)");
        }
        if (reader.Float("ShowAdDelay", rule.ShowAdDelay))
        {
            CheckRange(reader, "ShowAdDelay", rule.ShowAdDelay, 0, MaxAdDelay, " seconds");
        }
        reader.NamedList("ListInterstitialAdType", rule.ListInterstitialAdType, InterstitialAdTypeNames,
                         "an ad network (ADMOB or PLACEMENT)");
        reader.Finish();
        if (reader.Clean())
        {
            // A rule with any fault is left out, and the others are still read so that their
            // faults show up in the same run.
            rules.push_back(std::move(rule));
        }
    }
    // A list that is present replaces the rules in out, even when it is empty.
    out = std::move(rules);
}

// Expects record to be an object, which file.Record in ReadAds has checked. The section's pointer
// is fixed, so nested faults are reported below "/adManager".
void ReadAdManager(JsonDocument& report, const json& record, AdManager::Settings& s)
{
    RecordReader reader(report, record, "/adManager");
    reader.Named("bannerAdType", s.bannerAdType, BannerAdTypeNames, "a banner network (NONE, ADMOB or PLACEMENT)");
    if (reader.Float("showingBannerAdDelay", s.showingBannerAdDelay))
    {
        CheckRange(reader, "showingBannerAdDelay", s.showingBannerAdDelay, 0, MaxAdDelay, " seconds");
    }
    ReadInterstitialRules(report, reader, s.listShowInterstitialAdConfig);
    if (reader.Float("showingRewardedVideoAdDelay", s.showingRewardedVideoAdDelay))
    {
        CheckRange(reader, "showingRewardedVideoAdDelay", s.showingRewardedVideoAdDelay, 0, MaxAdDelay, " seconds");
    }
    reader.NamedList("listRewardedAdType", s.listRewardedAdType, RewardedAdTypeNames,
                     "an ad network (ADMOB or PLACEMENT)");
    // Kept so that the comparison with maxRewardedCoins is skipped when this value could not be
    // read. Equal values are allowed and give a fixed reward.
    const bool minRead = reader.Int("minRewardedCoins", s.minRewardedCoins);
    if (minRead)
    {
        CheckRange(reader, "minRewardedCoins", s.minRewardedCoins, 0, 1000000, " coins");
    }
    if (reader.Int("maxRewardedCoins", s.maxRewardedCoins))
    {
        CheckRange(reader, "maxRewardedCoins", s.maxRewardedCoins, 0, 1000000, " coins");
        if (minRead && s.maxRewardedCoins < s.minRewardedCoins)
        {
            reader.Fail("maxRewardedCoins",
                        Whole(s.maxRewardedCoins) + " is below minRewardedCoins " + Whole(s.minRewardedCoins));
        }
    }
    if (reader.Float("rewardDelay", s.rewardDelay))
    {
        CheckRange(reader, "rewardDelay", s.rewardDelay, 0, MaxAdDelay, " seconds");
    }
    reader.Finish();
}

void ReadAdmobController(JsonDocument& report, const json& record, AdmobController::Settings& s)
{
    RecordReader reader(report, record, "/admobController");
    // Ids left out stay empty: a game that does not use the network needs none.
    if (reader.Text("androidAdmobAppId", s.androidAdmobAppId) && reader.Has("androidAdmobAppId"))
    {
        CheckAdmobId(reader, "androidAdmobAppId", s.androidAdmobAppId, '~', "an application id");
    }
    // Pairs each key with the member it fills, so the three ad units share one loop. The pointers
    // refer into s.
    const std::pair<const char*, std::string*> units[] = {
        {"androidBannerId", &s.androidBannerId},
        {"androidInterstitialId", &s.androidInterstitialId},
        {"androidRewardedBaseVideoId", &s.androidRewardedBaseVideoId}};
    for (const auto& [key, target] : units)
    {
        if (reader.Text(key, *target) && reader.Has(key))
        {
            CheckAdmobId(reader, key, *target, '/', "an ad unit id");
        }
    }
    reader.Named("bannerPosition", s.bannerPosition, PrimaryBannerPositionNames, "a banner position");
    reader.Finish();
}

void ReadPlacementAdController(JsonDocument& report, const json& record, PlacementAdController::Settings& s)
{
    RecordReader reader(report, record, "/placementAdController");
    // There is no test with Has here, so the rule applies to the default as well as to a written
    // id. The placement ids below are treated the same way.
    if (reader.Text("placementGameID", s.placementGameID) && !AllDigits(s.placementGameID, 0, s.placementGameID.size()))
    {
        reader.Fail("placementGameID",
                    JsonDocument::Shown(json(s.placementGameID)) + " is not a game id (digits only)");
    }
    const std::pair<const char*, std::string*> placements[] = {
        {"bannerAdPlacementID", &s.bannerAdPlacementID},
        {"videoAdPlacementID", &s.videoAdPlacementID},
        {"rewardedVideoAdPlacementID", &s.rewardedVideoAdPlacementID}};
    for (const auto& [key, target] : placements)
    {
        if (reader.Text(key, *target) && !IsPlacementId(*target))
        {
            reader.Fail(key, JsonDocument::Shown(json(*target)) +
                                 " is not a placement id (letters, digits and underscores)");
        }
    }
    reader.Named("bannerPosition", s.bannerPosition, SecondaryBannerPositionNames, "a banner position");
    reader.Bool("enableTestMode", s.enableTestMode);
    reader.Finish();
}

// Reads the settings of either house network; the caller passes the pointer so that a fault names
// the right one.
void ReadHouseAdNetwork(JsonDocument& report, const json& record, const std::string& pointer,
                        HouseAdSettings::Network& s)
{
    if (!IsRecord(report, record, pointer))
    {
        return;
    }
    RecordReader reader(report, record, pointer);
    if (reader.Float("loadSeconds", s.loadSeconds))
    {
        CheckRange(reader, "loadSeconds", s.loadSeconds, 0, MaxAdDelay, " seconds");
    }
    if (reader.Float("fillRate", s.fillRate))
    {
        CheckSpan(reader, "fillRate", s.fillRate, ChanceSpan);
    }
    reader.Finish();
}

void ReadHouseAds(JsonDocument& report, const json& record, HouseAdSettings& s)
{
    RecordReader reader(report, record, "/houseAds");
    // Record gives nullptr for an absent section, which leaves that network with its defaults.
    if (const json* primary = reader.Record("primaryNetwork"))
    {
        ReadHouseAdNetwork(report, *primary, reader.At("primaryNetwork"), s.primaryNetwork);
    }
    if (const json* secondary = reader.Record("secondaryNetwork"))
    {
        ReadHouseAdNetwork(report, *secondary, reader.At("secondaryNetwork"), s.secondaryNetwork);
    }
    if (reader.Float("interstitialCloseDelay", s.interstitialCloseDelay))
    {
        CheckRange(reader, "interstitialCloseDelay", s.interstitialCloseDelay, 0, 30, " seconds");
    }
    if (reader.Float("rewardedVideoSeconds", s.rewardedVideoSeconds))
    {
        CheckRange(reader, "rewardedVideoSeconds", s.rewardedVideoSeconds, 1, 120, " seconds");
    }
    reader.Finish();
}

// Fills the sections that are present and leaves the others as they are. Values are stored before
// they are checked, which is why CheckAds passes a fresh DesignerData and not the loader's own.
void ReadAds(JsonDocument& report, const json& root, DesignerData& data)
{
    if (!IsRecord(report, root, ""))
    {
        return;
    }
    RecordReader file(report, root, "");
    if (const json* manager = file.Record("adManager"))
    {
        ReadAdManager(report, *manager, data.adManager);
    }
    if (const json* admob = file.Record("admobController"))
    {
        ReadAdmobController(report, *admob, data.admobController);
    }
    if (const json* placement = file.Record("placementAdController"))
    {
        ReadPlacementAdController(report, *placement, data.placementAdController);
    }
    if (const json* house = file.Record("houseAds"))
    {
        ReadHouseAds(report, *house, data.houseAds);
    }
    file.Finish();
}

} // namespace

// The platforms placed at the start stand at least startPlatforms times the closest spacing of
// any group high; the recycler must be able to take the lowest before the ball reaches the top.
void DesignerDataLoader::CheckStartColumn(JsonDocument& ingame) const
{
    // Starts at the largest spacing a group may have, so any group can lower it.
    std::int32_t closest = PlatformDistanceSpan.high;
    for (const LevelConfig& level : data.levels)
    {
        for (const PlatformConfig& group : level.ListPlatformConfig())
        {
            // The cast gives both arguments of std::min the same type, which the template needs to
            // deduce it.
            closest = std::min(closest, static_cast<std::int32_t>(group.PlatformDistance()));
        }
    }
    const std::int32_t start = data.ingameManager.startPlatforms;
    // Widened before the multiplication so the product cannot overflow. With the closest spacing
    // at 2, 4 platforms stand 8 high and are reported, while 5 reach 10 and pass. At a spacing of
    // 1 it takes 10 platforms.
    if (static_cast<std::int64_t>(start) * closest < MinStartColumn)
    {
        ingame.AddProblem("/ingameManager/startPlatforms",
                          Whole(start) + " platforms " + Whole(closest) + " apart (the closest platformDistance in " +
                              label + "/levels.json) stand " + Whole(static_cast<std::int64_t>(start) * closest) +
                              " high at the start; they must reach " + Whole(MinStartColumn) +
                              ", or the level ends before a platform is recycled");
    }
}

// The label is made from dataDir and not from folder, which has been moved from by then. Members
// are initialised in the order of their declaration, so dataDir has to be declared before label.
DesignerDataLoader::DesignerDataLoader(std::string folder) : dataDir(std::move(folder)), label(FolderLabel(dataDir)) {}

// Gives the last part of the folder's path, for use in messages: "assets/data/" becomes "data". It
// works on the text of the path where it can and turns to the current directory only when that
// text holds no usable name.
std::string DesignerDataLoader::FolderLabel(const std::string& folder)
{
    namespace fs = std::filesystem;
    fs::path path = fs::path(folder).lexically_normal();
    // A path that ends in a separator has an empty file name after normalising, so the parent is
    // the folder itself.
    if (!path.has_filename())
    {
        path = path.parent_path();
    }
    // "." and ".." name no folder by themselves. Run from /games/demo, "." becomes /games/demo/
    // once made absolute and normalised, then loses its trailing separator and yields "demo".
    if (path.empty() || path.filename() == "." || path.filename() == "..")
    {
        std::error_code error;
        // The overload with an error code reports failure without throwing. The path then stays as
        // it was and still gives a label.
        const fs::path absolute = fs::absolute(folder, error);
        if (!error)
        {
            path = absolute.lexically_normal();
            if (!path.has_filename())
            {
                path = path.parent_path();
            }
        }
    }
    const std::string name = path.filename().string();
    // The root directory has no file name, so the text passed in serves as the label.
    return name.empty() ? folder : name;
}

// Reads the whole folder and goes on after a faulty file, so that one run lists the faults of all
// of them. True means that no part reported a problem.
bool DesignerDataLoader::Load()
{
    std::error_code error;
    if (!std::filesystem::is_directory(dataDir, error))
    {
        // Clears what an earlier load left, so a wrong folder does not leave old data behind a
        // false result.
        data = DesignerData{};
        problems.assign(1, dataDir + ": is not a data folder");
        return false;
    }
    // The label goes into messages, while Path gives the place on disk to read from.
    JsonDocument levels(label + "/levels.json");
    JsonDocument platforms(label + "/platforms.json");
    JsonDocument ingame(label + "/ingame.json");
    levels.Load(Path("levels.json"));
    platforms.Load(Path("platforms.json"));
    ingame.Load(Path("ingame.json"));
    // Has to come before the other loaders, because it resets data and problems and would wipe out
    // what they add. Its result is not needed: the last line looks at problems, which by then
    // holds everything.
    Check(levels, platforms, ingame);
    CharacterDataLoader characters(dataDir);
    characters.Load();
    // Taken over whether or not the loader found faults; those are added to problems and make the
    // result false. Rewards and share settings follow the same pattern.
    data.characters = characters.Characters();
    problems.insert(problems.end(), characters.Problems().begin(), characters.Problems().end());
    RewardDataLoader rewards(dataDir);
    rewards.Load();
    data.dailyRewards = rewards.Items();
    problems.insert(problems.end(), rewards.Problems().begin(), rewards.Problems().end());
    ShareDataLoader share(dataDir);
    share.Load();
    data.share = share.Settings();
    problems.insert(problems.end(), share.Problems().begin(), share.Problems().end());
    // A folder without ads.json runs the game without ads.
    JsonDocument ads(label + "/ads.json");
    if (ads.LoadIfPresent(Path("ads.json")))
    {
        CheckAds(ads);
    }
    // Outside the branch above, so that a fault met while reading or parsing the file is passed on
    // too.
    problems.insert(problems.end(), ads.Problems().begin(), ads.Problems().end());
    return problems.empty();
}

// Replaces the ad settings alone and leaves levels, platforms and the rest of data in place. The
// problems of an earlier load are dropped, so the result speaks for this text only.
bool DesignerDataLoader::LoadAdsText(const std::string& text)
{
    problems.clear();
    JsonDocument ads(label + "/ads.json");
    if (ads.Parse(text))
    {
        CheckAds(ads);
    }
    problems = ads.Problems();
    return problems.empty();
}

void DesignerDataLoader::CheckAds(JsonDocument& ads)
{
    // A scratch copy, so settings that turn out faulty never touch data. It starts from the
    // defaults, which means that a section absent from the text goes back to its default and does
    // not keep its earlier value.
    DesignerData read;
    ReadAds(ads, ads.Root(), read);
    // Only settings without a fault are taken; the rest of the data keeps what it had.
    if (ads.Clean())
    {
        data.adManager = std::move(read.adManager);
        data.admobController = std::move(read.admobController);
        data.placementAdController = std::move(read.placementAdController);
        data.houseAds = read.houseAds;
    }
}

// Runs the same checks as Load on texts in memory, without looking at the folder. Check resets
// data first, so characters, rewards, share settings and ads are at their defaults afterwards.
bool DesignerDataLoader::LoadTexts(const std::string& levelsText, const std::string& platformsText,
                                   const std::string& ingameText)
{
    JsonDocument levels(label + "/levels.json");
    JsonDocument platforms(label + "/platforms.json");
    JsonDocument ingame(label + "/ingame.json");
    levels.Parse(levelsText);
    platforms.Parse(platformsText);
    ingame.Parse(ingameText);
    return Check(levels, platforms, ingame);
}

std::string DesignerDataLoader::Path(const char* fileName) const
{
    return (std::filesystem::path(dataDir) / fileName).string();
}

// Each document has read and parsed its file already; what went wrong there is in its problems.
bool DesignerDataLoader::Check(JsonDocument& levels, JsonDocument& platforms, JsonDocument& ingame)
{
    // Starts from defaults on each call, since the readers append to the lists in data and a
    // second load would otherwise add to the first.
    data = DesignerData{};
    problems.clear();

    // Filled while the levels are read and used after the platforms are, because the catalogue is
    // complete only then.
    std::vector<GroupUse> uses;
    bool platformsRead = false;
    if (levels.Parsed())
    {
        ReadLevels(levels, levels.Root(), data.levels, uses);
    }
    if (platforms.Parsed())
    {
        ReadPlatforms(platforms, platforms.Root(), data.platforms);
        platformsRead = platforms.Clean();
    }
    if (ingame.Parsed())
    {
        ReadIngame(ingame, ingame.Root(), data);
    }

    // Has to run before the template check below: a missing template is written to the levels
    // document, which would no longer be clean, and a start column that is too low would go
    // unreported. The Parsed tests make sure that there are values to compare.
    if (levels.Clean() && ingame.Clean() && levels.Parsed() && ingame.Parsed())
    {
        CheckStartColumn(ingame);
    }

    // Only a catalogue read without a fault can tell which templates are missing.
    if (platformsRead)
    {
        for (const GroupUse& use : uses)
        {
            if (data.FindPlatformTemplate(use.type, use.size) == nullptr)
            {
                // Reported once per group, so a template that three groups need gives three lines,
                // each pointing to its own group.
                levels.AddProblem(use.pointer, std::string("no ") + PlatformTypeName(use.type) + " " +
                                                   PlatformSizeName(use.size) + " template in " + platforms.Label());
            }
        }
    }

    // Comes last because the checks across documents add to these lists. The order is fixed, with
    // levels first, then platforms, then level settings, whichever check found the fault.
    for (const JsonDocument* document : {&levels, &platforms, &ingame})
    {
        problems.insert(problems.end(), document->Problems().begin(), document->Problems().end());
    }
    return problems.empty();
}

} // namespace Lumora

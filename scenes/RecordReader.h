#pragma once

#include "engine/Color.h"
#include "engine/EnumNames.h"
#include "gameplay/SoundClip.h"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace Lumora
{

class JsonDocument;

// Reads the fields of one record of a designer data file. A field that is absent keeps its
// default; a field that is present must have the right type and is reported otherwise. Each read
// is true unless it reported a problem, so checks across fields run only on values read as
// written. Fields nobody asked for are reported by Finish, so a misspelt field name never goes
// unnoticed. Every loader reads through it, so a value has the same reading and the same words
// in every file.
class RecordReader
{
  public:
    RecordReader(JsonDocument& fileReport, const nlohmann::json& record, std::string recordPointer);

    // True for an object; otherwise reported at `pointer` ("5 is not an object").
    static bool IsRecord(JsonDocument& report, const nlohmann::json& value, const std::string& pointer);
    // Whole numbers in full (2147483646, not 2.14748e+09), others as short as they read.
    static std::string Number(double value);

    std::string At(const char* key) const { return pointer + "/" + key; }
    const std::string& Pointer() const { return pointer; }
    bool Has(const char* key) const { return object.contains(key); }

    void Fail(const char* key, const std::string& reason);
    void FailRecord(const std::string& reason);
    bool Clean() const { return failures == 0; }

    // Reports the field as missing when it is absent.
    bool Require(const char* key);
    // The field as written, for a check of its own; nullptr when absent.
    const nlohmann::json* Value(const char* key) { return Find(key); }

    bool Int(const char* key, std::int32_t& out);
    bool Float(const char* key, float& out);
    bool Colour(const char* key, Engine::Color& out);
    // A clip by name; null, like an absent field, means no clip.
    bool MusicClip(const char* key, SoundClip& out);
    bool Bool(const char* key, bool& out);
    bool Text(const char* key, std::string& out);

    // An enumeration written by one of its names; `what` says what it names ("a platform type").
    template <class T, std::size_t N>
    bool Named(const char* key, T& out, const Engine::EnumName<T> (&names)[N], const std::string& what)
    {
        const nlohmann::json* value = Find(key);
        if (value == nullptr || FromName(*value, names, out))
        {
            return true;
        }
        NotA(At(key), *value, what);
        return false;
    }

    // A list of such names; the entries that are not one are reported each at its place.
    template <class T, std::size_t N>
    bool NamedList(const char* key, std::vector<T>& out, const Engine::EnumName<T> (&names)[N], const std::string& what)
    {
        const nlohmann::json* list = List(key);
        if (list == nullptr)
        {
            return !Has(key);
        }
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
            NotA(At(key) + "/" + std::to_string(i), (*list)[i], what);
            clean = false;
        }
        if (clean)
        {
            out = std::move(read);
        }
        return clean;
    }

    // True when the value lies in low to high, both ends included; otherwise reported with the
    // span and its unit (" seconds").
    bool InRange(const char* key, double value, double low, double high, const char* unit = "");

    // The list under key, or nullptr when it is absent or not a list (reported).
    const nlohmann::json* List(const char* key);
    // The record under key, or nullptr when it is absent or not an object (reported).
    const nlohmann::json* Record(const char* key);

    // Reports every field of the record that no read asked for.
    void Finish();

  private:
    const nlohmann::json* Find(const char* key);
    template <class T, std::size_t N>
    static bool FromName(const nlohmann::json& value, const Engine::EnumName<T> (&names)[N], T& out)
    {
        return value.is_string() && Engine::FromName(names, value.get_ref<const std::string&>(), out);
    }
    // "<value> is not <what>" at `at`.
    void NotA(const std::string& at, const nlohmann::json& value, const std::string& what);

    JsonDocument& report;
    const nlohmann::json& object;
    std::string pointer;
    std::set<std::string> known;
    int failures = 0;
};

} // namespace Lumora

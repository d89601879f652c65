#include "scenes/JsonDocument.h"

#include "engine/StoredFile.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <utility>

namespace Lumora
{

namespace
{

using nlohmann::json;

// Designer data is a few records deep; anything deeper is a slip or an attack, and refusing it
// while scanning keeps every later walk of the values (copies, messages) shallow.
constexpr std::size_t MaxNesting = 64;

// Far beyond any designer file; a bigger one is not designer data.
constexpr std::size_t MaxFileBytes = 64u * 1024u * 1024u;

// How many characters of a value a problem line shows.
constexpr std::size_t ExcerptLength = 40;

// "line L, column C" of the byte at `offset`, counted as the parser counts them.
std::string PlaceOf(const std::string& text, std::size_t offset)
{
    std::size_t line = 1;
    std::size_t column = 0;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
    {
        if (text[i] == '\n')
        {
            ++line;
            column = 0;
        }
        else
        {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column + 1);
}

// The offset of the bracket that opens one level too many, or npos. Brackets inside strings do
// not count; the text need not be valid JSON (the parser reports that afterwards).
std::size_t TooDeepAt(const std::string& text)
{
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (inString)
        {
            if (c == '\\')
            {
                ++i;
            }
            else if (c == '"')
            {
                inString = false;
            }
        }
        else if (c == '"')
        {
            inString = true;
        }
        else if (c == '[' || c == '{')
        {
            if (++depth > MaxNesting)
            {
                return i;
            }
        }
        else if ((c == ']' || c == '}') && depth > 0)
        {
            --depth;
        }
    }
    return std::string::npos;
}

// Finds where the parser stopped for an error that carries no place of its own (a number beyond
// the range of a double): a second pass, of events only, hears the lexer's position.
class ErrorLocator : public nlohmann::json_sax<json>
{
  public:
    // Where the offending token starts; the lexer's count stands just past it.
    std::size_t offset = 0;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception&) override
    {
        offset = position >= token.size() ? position - token.size() : 0;
        return false;
    }
};

std::size_t ErrorOffset(const std::string& text)
{
    ErrorLocator locator;
    json::sax_parse(text, &locator);
    return locator.offset;
}

// Appends the start of `value` to out, stopping once out is longer than `limit`: every level of
// nesting adds a character first, so the recursion can never go deeper than the limit.
void AppendExcerpt(const json& value, std::string& out, std::size_t limit)
{
    if (out.size() > limit)
    {
        return;
    }
    if (value.is_object() || value.is_array())
    {
        const bool isObject = value.is_object();
        out += isObject ? '{' : '[';
        bool first = true;
        for (auto it = value.begin(); it != value.end() && out.size() <= limit; ++it)
        {
            if (!first)
            {
                out += ',';
            }
            first = false;
            if (isObject)
            {
                out += json(it.key()).dump(-1, ' ', true) + ':';
            }
            AppendExcerpt(*it, out, limit);
        }
        out += isObject ? '}' : ']';
        return;
    }
    out += value.dump(-1, ' ', true);
}

} // namespace

JsonDocument::JsonDocument(std::string fileLabel) : label(std::move(fileLabel)) {}

bool JsonDocument::Load(const std::string& path)
{
    std::string text;
    std::string reason;
    switch (Engine::StoredFile::Read(path, MaxFileBytes, text, reason))
    {
    case Engine::StoredFile::ReadResult::Read:
        return Parse(text);
    case Engine::StoredFile::ReadResult::Missing:
        reason = std::strerror(ENOENT);
        break;
    case Engine::StoredFile::ReadResult::Failed:
        break;
    }
    AddProblem("", "cannot be read (" + reason + ")");
    return false;
}

bool JsonDocument::LoadIfPresent(const std::string& path)
{
    // Only nothing at all at the path counts as absent: a link that leads nowhere, or in a loop,
    // is a slip to report.
    std::error_code error;
    if (std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::not_found)
    {
        return false;
    }
    return Load(path);
}

bool JsonDocument::Parse(const std::string& text)
{
    root = json();
    parsed = false;

    // The place of the value being parsed: one frame for each object or list that holds it.
    struct Frame
    {
        bool isArray = false;
        std::size_t index = 0;
        std::string key;
        std::set<std::string> keys;
    };
    std::vector<Frame> frames;
    std::vector<std::string> repeated;

    auto pathOfCurrent = [&frames]()
    {
        std::string path;
        for (const Frame& frame : frames)
        {
            path += "/" + (frame.isArray ? std::to_string(frame.index) : PointerStep(frame.key));
        }
        return path;
    };
    auto elementDone = [&frames]()
    {
        if (!frames.empty() && frames.back().isArray)
        {
            ++frames.back().index;
        }
    };
    json::parser_callback_t callback = [&](int, json::parse_event_t event, json& value)
    {
        switch (event)
        {
        case json::parse_event_t::object_start:
            frames.push_back(Frame{});
            break;
        case json::parse_event_t::array_start:
            frames.push_back(Frame{true, 0, {}, {}});
            break;
        case json::parse_event_t::key:
            frames.back().key = value.get<std::string>();
            if (!frames.back().keys.insert(frames.back().key).second)
            {
                repeated.push_back(pathOfCurrent());
            }
            break;
        case json::parse_event_t::object_end:
        case json::parse_event_t::array_end:
            frames.pop_back();
            elementDone();
            break;
        case json::parse_event_t::value:
            elementDone();
            break;
        }
        return true;
    };

    const std::size_t tooDeep = TooDeepAt(text);
    if (tooDeep != std::string::npos)
    {
        AddProblem("", PlaceOf(text, tooDeep) + ": nested more than " + std::to_string(MaxNesting) +
                           " lists or objects deep");
        return false;
    }
    try
    {
        root = json::parse(text, callback);
    }
    catch (const json::parse_error& error)
    {
        // The parser's own text reads "[json.exception...] parse error at line L, column C: detail".
        const std::string what = error.what();
        const std::string marker = "parse error at ";
        const std::size_t at = what.find(marker);
        std::string where = "at byte " + std::to_string(error.byte);
        std::string detail = what;
        if (at != std::string::npos)
        {
            const std::size_t colon = what.find(": ", at);
            if (colon != std::string::npos)
            {
                where = what.substr(at + marker.size(), colon - at - marker.size());
                detail = what.substr(colon + 2);
            }
        }
        root = json();
        AddProblem("", where + ": malformed JSON (" + detail + ")");
        return false;
    }
    catch (const json::exception& error)
    {
        // A number beyond the range of a double, for one: the parser gives no place for it.
        const std::string what = error.what();
        const std::size_t bracket = what.find("] ");
        root = json();
        AddProblem("", PlaceOf(text, ErrorOffset(text)) + ": " +
                           (bracket == std::string::npos ? what : what.substr(bracket + 2)));
        return false;
    }
    for (const std::string& path : repeated)
    {
        AddProblem(path, "given twice; only one value may be given");
    }
    parsed = true;
    return true;
}

void JsonDocument::AddProblem(const std::string& pointer, const std::string& reason)
{
    problems.push_back(pointer.empty() ? label + ": " + reason : label + ": " + pointer + ": " + reason);
}

std::string JsonDocument::Shown(const json& value)
{
    std::string text;
    AppendExcerpt(value, text, ExcerptLength);
    if (text.size() > ExcerptLength)
    {
        text = text.substr(0, ExcerptLength - 3) + "...";
    }
    return text;
}

std::string JsonDocument::PointerStep(const std::string& key)
{
    std::string step;
    for (char c : key)
    {
        if (c == '~')
        {
            step += "~0";
        }
        else if (c == '/')
        {
            step += "~1";
        }
        else
        {
            step += c;
        }
    }
    return step;
}

bool JsonDocument::ToColour(const json& value, Engine::Color& out)
{
    if (!value.is_string())
    {
        return false;
    }
    const std::string& text = value.get_ref<const std::string&>();
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
    {
        return false;
    }
    for (std::size_t i = 1; i < text.size(); ++i)
    {
        if (std::isxdigit(static_cast<unsigned char>(text[i])) == 0)
        {
            return false;
        }
    }
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i)
    {
        channels[i] = static_cast<float>(std::stoul(text.substr(1 + i * 2, 2), nullptr, 16)) / 255.0f;
    }
    out = Engine::Color(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

} // namespace Lumora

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

// Far beyond any designer file (the shipped level table is some 25 KB); a bigger one is not
// designer data, and reading it whole could take the machine's memory.
constexpr std::size_t MaxFileBytes = 2u * 1024u * 1024u;

// How many characters of a value a problem line shows.
constexpr std::size_t ExcerptLength = 40;

// The parser quotes what it last read, which can be most of the file.
std::string Shortened(const std::string& detail)
{
    constexpr std::size_t Longest = 160;
    return detail.size() <= Longest ? detail : detail.substr(0, Longest - 3) + "...";
}

// The length of the well-formed UTF-8 sequence at `at` (1 to 4), or 0 when its bytes are not one.
std::size_t Utf8Length(const std::string& text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf)
    {
        length = 2;
    }
    else if (lead >= 0xe0 && lead <= 0xef)
    {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;  // no overlong forms
        high = lead == 0xed ? 0x9f : 0xbf; // no surrogates
    }
    else if (lead >= 0xf0 && lead <= 0xf4)
    {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    }
    if (length == 0 || at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high)
    {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i)
    {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xbf)
        {
            return 0;
        }
    }
    return length;
}

// A problem line as a terminal shows it faithfully: well-formed UTF-8 as it is, and every byte
// that is not, or is a control character, as \xNN.
std::string Printable(const std::string& line)
{
    std::string shown;
    shown.reserve(line.size());
    for (std::size_t i = 0; i < line.size();)
    {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        const std::size_t length = c < 0x80 ? (c >= 0x20 && c != 0x7f ? 1 : 0) : Utf8Length(line, i);
        if (length == 0)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            shown += escaped;
            ++i;
            continue;
        }
        shown.append(line, i, length);
        i += length;
    }
    return shown;
}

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

// One pass over the events of the text, before the values are built: it finds every field that
// an object gives twice (the parser alone would keep the last one silently) and says where the
// text stops being JSON. Building the values with the parser's own callback instead walks each
// list again at the end of every object in it, which never ends for a list of 150,000 groups.
class FieldChecker : public nlohmann::json_sax<json>
{
  public:
    explicit FieldChecker(const std::string& source) : text(source) {}

    // Pointers to the fields given twice, and the problem that stopped the pass.
    std::vector<std::string> repeated;
    std::string problem;

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override
    {
        frames.push_back(Frame{});
        return true;
    }
    bool key(string_t& name) override
    {
        frames.back().key = name;
        if (!frames.back().keys.insert(name).second)
        {
            repeated.push_back(PathOfCurrent());
        }
        return true;
    }
    bool end_object() override { return End(); }
    bool start_array(std::size_t) override
    {
        frames.push_back(Frame{true, 0, {}, {}});
        return true;
    }
    bool end_array() override { return End(); }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& error) override
    {
        const std::string what = error.what();
        const std::string marker = "parse error at ";
        const std::size_t at = what.find(marker);
        const std::size_t colon = at == std::string::npos ? at : what.find(": ", at);
        if (colon != std::string::npos)
        {
            // "[json.exception...] parse error at line L, column C: detail"
            problem = what.substr(at + marker.size(), colon - at - marker.size()) + ": malformed JSON (" +
                      Shortened(what.substr(colon + 2)) + ")";
            return false;
        }
        // A number beyond the range of a double, for one, comes without a place; the lexer's
        // count stands just past the offending token.
        const std::size_t bracket = what.find("] ");
        problem = PlaceOf(text, position >= token.size() ? position - token.size() : 0) + ": " +
                  Shortened(bracket == std::string::npos ? what : what.substr(bracket + 2));
        return false;
    }

  private:
    // The place of the value being read: one frame for each object or list that holds it.
    struct Frame
    {
        bool isArray = false;
        std::size_t index = 0;
        std::string key;
        std::set<std::string> keys;
    };

    bool Value()
    {
        if (!frames.empty() && frames.back().isArray)
        {
            ++frames.back().index;
        }
        return true;
    }
    bool End()
    {
        frames.pop_back();
        return Value();
    }
    std::string PathOfCurrent() const
    {
        std::string path;
        for (const Frame& frame : frames)
        {
            path += "/" + (frame.isArray ? std::to_string(frame.index) : JsonDocument::PointerStep(frame.key));
        }
        return path;
    }

    const std::string& text;
    std::vector<Frame> frames;
};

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
    const std::size_t tooDeep = TooDeepAt(text);
    if (tooDeep != std::string::npos)
    {
        AddProblem("", PlaceOf(text, tooDeep) + ": nested more than " + std::to_string(MaxNesting) +
                           " lists or objects deep");
        return false;
    }
    FieldChecker checker(text);
    if (!json::sax_parse(text, &checker))
    {
        AddProblem("", checker.problem);
        return false;
    }
    // The text is well-formed JSON by now, so building its values cannot fail.
    root = json::parse(text);
    for (const std::string& path : checker.repeated)
    {
        AddProblem(path, "given twice; only one value may be given");
    }
    parsed = true;
    return true;
}

void JsonDocument::AddProblem(const std::string& pointer, const std::string& reason)
{
    problems.push_back(Printable(pointer.empty() ? label + ": " + reason : label + ": " + pointer + ": " + reason));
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
    // A misspelt name may be any length; the line shows its start.
    if (step.size() > ExcerptLength)
    {
        step = step.substr(0, ExcerptLength - 3) + "...";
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

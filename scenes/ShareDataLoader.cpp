#include "scenes/ShareDataLoader.h"

#include "scenes/DesignerDataLoader.h"
#include "scenes/JsonDocument.h"
#include "scenes/RecordReader.h"

#include <cctype>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <utility>

namespace Lumora
{

namespace
{

using nlohmann::json;

enum class FieldKind
{
    Text,
    // Opened in the browser as it is: the store page of the rate button and the share message.
    Address,
    // Like Address, but may be empty (the Facebook post then has no picture).
    AddressOrEmpty,
    // The game appends "?..." with its own parameters, so the address must not carry any.
    BaseAddress,
    AppId,
};

// One row of the table in Check. `target` points into the loader's own settings, so a row is valid
// only while the loader lives.
struct Field
{
    const char* key;
    std::string* target;
    FieldKind kind;
};

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    std::size_t i = 0;
    for (; prefix[i] != '\0'; ++i)
    {
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
        {
            return false;
        }
    }
    return true;
}

// An http or https address with a host and no blank or control character: anything else, a
// "file:" or "javascript:" address among them, is not handed to the browser.
bool IsWebAddress(const std::string& text)
{
    std::size_t hostStart = 0;
    if (StartsWithNoCase(text, "https://"))
    {
        hostStart = 8;
    }
    else if (StartsWithNoCase(text, "http://"))
    {
        hostStart = 7;
    }
    else
    {
        return false;
    }
    for (char c : text)
    {
        // Without the cast, bytes of 0x80 and above would be negative where char is signed and
        // would count as control characters.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f)
        {
            return false;
        }
    }
    const std::size_t hostEnd = text.find_first_of("/?#", hostStart);
    return (hostEnd == std::string::npos ? text.size() : hostEnd) > hostStart;
}

bool IsAppId(const std::string& text)
{
    // The loop below would accept an empty text, so it is turned down here.
    if (text.empty())
    {
        return false;
    }
    for (char c : text)
    {
        if (c < '0' || c > '9')
        {
            return false;
        }
    }
    return true;
}

// Why the value does not fit the field; empty when it does.
std::string Mismatch(const std::string& text, FieldKind kind)
{
    const std::string shown = JsonDocument::Shown(json(text));
    switch (kind)
    {
    case FieldKind::Text:
        return "";
    // Only an empty text is settled here; anything else falls through to the address checks.
    case FieldKind::AddressOrEmpty:
        if (text.empty())
        {
            return "";
        }
        [[fallthrough]];
    case FieldKind::Address:
    case FieldKind::BaseAddress:
        if (!IsWebAddress(text))
        {
            return shown + " is not a web address (write it with https:// or http://)";
        }
        if (kind == FieldKind::BaseAddress && text.find_first_of("?#") != std::string::npos)
        {
            return shown + " has a query or fragment; the game adds its own parameters after the address";
        }
        return "";
    case FieldKind::AppId:
        return IsAppId(text) ? "" : shown + " is not an application id (digits only)";
    }
    return "";
}

} // namespace

ShareDataLoader::ShareDataLoader(std::string folder)
    : dataDir(std::move(folder)), label(DesignerDataLoader::FolderLabel(dataDir) + "/" + FileName)
{
}

bool ShareDataLoader::Load()
{
    settings = ShareManager::Settings{};
    problems.clear();
    // A folder without share.json keeps the service's defaults.
    JsonDocument document(label);
    // False means either no file, which leaves no problem and so ends as success with the
    // defaults, or a file that failed, whose problem Finish picks up.
    if (document.LoadIfPresent((std::filesystem::path(dataDir) / FileName).string()))
    {
        Check(document);
    }
    return Finish(document);
}

bool ShareDataLoader::LoadText(const std::string& text)
{
    settings = ShareManager::Settings{};
    problems.clear();
    JsonDocument document(label);
    if (document.Parse(text))
    {
        Check(document);
    }
    return Finish(document);
}

bool ShareDataLoader::Finish(const JsonDocument& document)
{
    problems = document.Problems();
    if (!problems.empty())
    {
        settings = ShareManager::Settings{};
        return false;
    }
    return true;
}

void ShareDataLoader::Check(JsonDocument& document)
{
    const json& root = document.Root();
    if (!RecordReader::IsRecord(document, root, ""))
    {
        return;
    }
    const Field fields[] = {
        {"shareText", &settings.shareText, FieldKind::Text},
        {"shareSubject", &settings.shareSubject, FieldKind::Text},
        {"appUrl", &settings.appUrl, FieldKind::Address},
        {"titterAddress", &settings.titterAddress, FieldKind::BaseAddress},
        {"textToDisplay", &settings.textToDisplay, FieldKind::Text},
        {"tweetLanguage", &settings.tweetLanguage, FieldKind::Text},
        {"facebookFeedAddress", &settings.facebookFeedAddress, FieldKind::BaseAddress},
        {"fbAppID", &settings.fbAppID, FieldKind::AppId},
        {"caption", &settings.caption, FieldKind::Text},
        {"pictureUrl", &settings.pictureUrl, FieldKind::AddressOrEmpty},
        {"description", &settings.description, FieldKind::Text},
    };
    RecordReader reader(document, root, "");
    for (const Field& field : fields)
    {
        std::string text;
        if (!reader.Text(field.key, text) || !reader.Has(field.key))
        {
            continue;
        }
        const std::string mismatch = Mismatch(text, field.kind);
        if (!mismatch.empty())
        {
            reader.Fail(field.key, mismatch);
            continue;
        }
        *field.target = text;
    }
    reader.Finish();
}

} // namespace Lumora

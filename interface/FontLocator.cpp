/*
 * Picks a regular and a bold font file by probing the file system, and words the message for the
 * player when LUMORA_FONT cannot be used or nothing is found. The two-argument Locate gathers the
 * real environment and paths for the longer one, which tries its sources in order and stops at the
 * first usable regular font. Folders are walked by SearchFolder, single paths are tested by
 * IsReadableFile, and a hit goes through BoldPartner to get its bold file. Nothing is cached: a
 * new call looks at the disk again.
 */
#include "interface/FontLocator.h"

#include "engine/ProgramFolder.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace Lumora
{

namespace fs = std::filesystem;

namespace
{

// Tests the type before opening, because on Linux a stream can open a folder for reading, and
// LUMORA_FONT may name one. The opening then shows whether this process may read the file; its
// contents are not checked, so a damaged font still passes.
bool IsReadableFile(const std::string& path)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
    {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    return static_cast<bool>(in);
}

std::string Lower(std::string text)
{
    // std::tolower is undefined for negative values other than EOF, so a char with its high bit
    // set has to go through unsigned char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool HasFontExtension(const fs::path& path)
{
    // .TTF counts as well as .ttf; font collections (.ttc) are left out.
    const std::string ext = Lower(path.extension().string());
    return ext == ".ttf" || ext == ".otf";
}

// Families whose regular face reads well on buttons, best first.
constexpr const char* PreferredStems[] = {"dejavusans",     "liberationsans-regular", "notosans-regular",
                                          "freesans",       "opensans-regular",       "roboto-regular",
                                          "ubuntu-regular", "cantarell-regular",      "arial"};

// Slanted, monospaced, serif, condensed or thin faces would look odd as the only font of a game.
bool IsPlainSans(const std::string& lowerStem)
{
    static constexpr const char* Unwanted[] = {"mono",      "serif", "italic", "oblique", "bold",   "light",
                                               "condensed", "thin",  "black",  "math",    "symbol", "emoji"};
    // The words match anywhere in the name, so "dejavusans-bold" falls to "bold" and
    // "notosansmono-regular" to "mono".
    for (const char* word : Unwanted)
    {
        if (lowerStem.find(word) != std::string::npos)
        {
            return false;
        }
    }
    return true;
}

// The best plain sans font below `folder`, or empty.
std::string SearchFolder(const std::string& folder)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
    {
        return {};
    }
    std::vector<fs::path> candidates;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    // An error while listing ends the walk, and the files gathered so far still compete.
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    {
        const fs::path& path = it->path();
        if (HasFontExtension(path) && it->is_regular_file(ec))
        {
            candidates.push_back(path);
        }
    }
    // Directory order differs between machines; sorting makes the choice the same everywhere.
    std::sort(candidates.begin(), candidates.end());
    // The stem is the outer loop, so a better family wins wherever it lies: DejaVuSans.ttf is
    // taken before an Arial.ttf that sorts ahead of it. The whole stem must match, which keeps
    // DejaVuSans-Bold.ttf out.
    for (const char* stem : PreferredStems)
    {
        for (const fs::path& path : candidates)
        {
            if (Lower(path.stem().string()) == stem && IsReadableFile(path.string()))
            {
                return path.string();
            }
        }
    }
    for (const fs::path& path : candidates)
    {
        if (IsPlainSans(Lower(path.stem().string())) && IsReadableFile(path.string()))
        {
            return path.string();
        }
    }
    return {};
}

} // namespace

std::vector<std::string> FontLocator::KnownFiles()
{
    return {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",   // Debian, Ubuntu
        "/usr/share/fonts/TTF/DejaVuSans.ttf",               // Arch
        "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans.ttf", // Fedora
        "/usr/share/fonts/dejavu/DejaVuSans.ttf",            // openSUSE, older Fedora
        "/usr/local/share/fonts/dejavu/DejaVuSans.ttf",      // FreeBSD
        "/usr/local/share/fonts/DejaVuSans.ttf",
    };
}

std::vector<std::string> FontLocator::SearchFolders()
{
    std::vector<std::string> folders = {"/usr/share/fonts", "/usr/local/share/fonts"};
    // XDG_DATA_HOME replaces ~/.local/share rather than adding to it; an empty variable counts as
    // unset.
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome != nullptr && *dataHome != '\0')
    {
        folders.push_back(std::string(dataHome) + "/fonts");
    }
    else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    {
        folders.push_back(std::string(home) + "/.local/share/fonts");
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    {
        folders.push_back(std::string(home) + "/.fonts");
    }
    return folders;
}

std::string FontLocator::MissingFontMessage()
{
    return "No font was found for the game's text. Install the DejaVu fonts with "
           "\"sudo apt-get install fonts-dejavu-core\" (package fonts-dejavu-core), or set LUMORA_FONT to a .ttf "
           "file.";
}

std::string FontLocator::BoldPartner(const std::string& regular)
{
    const fs::path path(regular);
    const std::string stem = path.stem().string();
    const std::string ext = path.extension().string();
    std::vector<std::string> names = {stem + "-Bold", stem + "Bold", stem + "bd", stem + "-B"};
    // A weight word at the end is replaced: "Roboto-Regular" gives the base "Roboto" and the name
    // "Roboto-Bold". The stem must be longer than the word, so that a base is left and the
    // subtraction cannot wrap.
    for (const char* regularWord : {"-Regular", "Regular", "-R", "-Book"})
    {
        const std::string word(regularWord);
        if (stem.size() > word.size() && stem.compare(stem.size() - word.size(), word.size(), word) == 0)
        {
            const std::string base = stem.substr(0, stem.size() - word.size());
            names.push_back(base + (word[0] == '-' ? "-Bold" : "Bold"));
            names.push_back(base + (word[0] == '-' ? "-B" : "B"));
        }
    }
    // The first readable name wins, so appended forms such as "DejaVuSans-Bold" come before
    // replaced ones. The extension is kept: a .ttf font gets no .otf partner.
    for (const std::string& name : names)
    {
        const fs::path candidate = path.parent_path() / (name + ext);
        if (IsReadableFile(candidate.string()))
        {
            return candidate.string();
        }
    }
    return regular;
}

bool FontLocator::Locate(const char* envValue, const std::vector<std::string>& knownFiles,
                         const std::vector<std::string>& searchFolders, FontFiles& out, std::string& message)
{
    // Cleared first, since a message left after true means that LUMORA_FONT was passed over.
    message.clear();
    auto found = [&out](const std::string& regular)
    {
        out.regular = regular;
        out.bold = BoldPartner(regular);
        return true;
    };

    if (envValue != nullptr && *envValue != '\0')
    {
        const std::string value(envValue);
        std::error_code ec;
        if (IsReadableFile(value))
        {
            return found(value);
        }
        if (fs::is_directory(value, ec))
        {
            if (const std::string inFolder = SearchFolder(value); !inFolder.empty())
            {
                return found(inFolder);
            }
            message = "LUMORA_FONT names the folder \"" + value + "\", which holds no usable font; using another font.";
        }
        else
        {
            message = "LUMORA_FONT names \"" + value + "\", which cannot be read; using another font.";
        }
    }

    for (const std::string& path : knownFiles)
    {
        if (IsReadableFile(path))
        {
            return found(path);
        }
    }
    for (const std::string& folder : searchFolders)
    {
        if (const std::string path = SearchFolder(folder); !path.empty())
        {
            return found(path);
        }
    }
    // Keeps the complaint about LUMORA_FONT, if any, in front of the install hint.
    message = (message.empty() ? "" : message + " ") + MissingFontMessage();
    return false;
}

std::vector<std::string> FontLocator::GameFontFiles()
{
#ifdef LUMORA_FONTS_BESIDE_PROGRAM
    if (const fs::path folder =
            Engine::ProgramFolder::Beside(Engine::ProgramFolder::Find(), LUMORA_FONTS_BESIDE_PROGRAM);
        !folder.empty())
    {
        // The path is returned untested; Locate passes over it when it cannot be read.
        return {(folder / "DejaVuSans.ttf").string()};
    }
#endif
    return {};
}

bool FontLocator::Locate(FontFiles& out, std::string& message)
{
    // The shipped font goes first, so it beats a system copy of DejaVu Sans, but not a usable
    // LUMORA_FONT.
    std::vector<std::string> known = GameFontFiles();
    for (std::string& path : KnownFiles())
    {
        known.push_back(std::move(path));
    }
    return Locate(std::getenv("LUMORA_FONT"), known, SearchFolders(), out, message);
}

} // namespace Lumora

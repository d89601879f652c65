#pragma once

#include <string>
#include <vector>

namespace Lumora
{

// The two font files the interface is drawn with. The bold file is the regular one when the
// family has no bold beside it.
struct FontFiles
{
    std::string regular;
    std::string bold;
};

// Finds the font of the interface without asking fontconfig:
// 1. the file (or folder of fonts) named by the LUMORA_FONT environment variable;
// 2. the fonts an installed game ships beside its program (share/lumora/fonts), then DejaVu Sans
//    where the distributions install it (Debian's fonts-dejavu-core and others);
// 3. any plain sans-serif TrueType file under the system and user font folders.
class FontLocator
{
  public:
    // The order above, with the real environment. `message` tells of an unusable LUMORA_FONT
    // (the search then goes on) or, when false is returned, that no font was found and how to
    // install one.
    static bool Locate(FontFiles& out, std::string& message);

    // The same search with its inputs given: `envValue` (may be null) as LUMORA_FONT, the paths
    // to try as regular fonts, and the folders to search last.
    static bool Locate(const char* envValue, const std::vector<std::string>& knownFiles,
                       const std::vector<std::string>& searchFolders, FontFiles& out, std::string& message);

    // The font an installed game ships beside its program; none in the build folder.
    static std::vector<std::string> GameFontFiles();
    // Where DejaVu Sans lives on the common distributions.
    static std::vector<std::string> KnownFiles();
    // The system and user font folders.
    static std::vector<std::string> SearchFolders();

    // What to tell the player when no font can be used.
    static std::string MissingFontMessage();

    // The bold file of the same family next to `regular`, or `regular` itself.
    static std::string BoldPartner(const std::string& regular);
};

} // namespace Lumora

// Any bytes as any one of the designer data files: the loader reports problems and never
// crashes, hangs or writes a line longer than a short excerpt allows.
#include "scenes/CharacterDataLoader.h"
#include "scenes/DesignerDataLoader.h"
#include "scenes/RewardDataLoader.h"
#include "scenes/ShareDataLoader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

const char* const Levels = R"({"levels": [{"minLevel": 1, "maxLevel": 2147483647,
    "listPlatformColorsConfig": [{"platformColor": "#FF0000"}],
    "listPlatformConfig": [{"platformType": "SQUARE", "platformSize": "SMALL", "minPlatform": 3, "maxPlatform": 5}]}]})";
const char* const Platforms = R"({"platforms": [{"platformType": "SQUARE", "platformSize": "SMALL", "bodyRadius": 1.1,
    "bodyHeight": 0.5, "innerRadius": 0.88, "innerHeight": 0.52, "centerRadius": 0.33}]})";
const char* const Ingame = R"({"ingameManager": {"startPlatforms": 10}})";

// A problem line names a file and a field and shows at most a short excerpt of a value.
void CheckLines(const std::vector<std::string>& problems)
{
    for (const std::string& line : problems)
    {
        if (line.empty() || line.size() > 1024)
        {
            __builtin_trap();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    Lumora::DesignerDataLoader loader("data");
    // The first byte picks the file the rest stands for, so one corpus reaches every reader.
    const int which = size > 0 ? bytes[0] % 6 : 0;
    const std::string rest = size > 0 ? text.substr(1) : text;
    switch (which)
    {
    case 0:
        loader.LoadTexts(rest, Platforms, Ingame);
        CheckLines(loader.Problems());
        break;
    case 1:
        loader.LoadTexts(Levels, rest, Ingame);
        CheckLines(loader.Problems());
        break;
    case 2:
        loader.LoadTexts(Levels, Platforms, rest);
        CheckLines(loader.Problems());
        break;
    case 3:
    {
        Lumora::CharacterDataLoader characters("data");
        characters.LoadText(rest);
        CheckLines(characters.Problems());
        break;
    }
    case 4:
    {
        Lumora::RewardDataLoader rewards("data");
        rewards.LoadText(rest);
        CheckLines(rewards.Problems());
        break;
    }
    default:
    {
        Lumora::ShareDataLoader share("data");
        share.LoadText(rest);
        CheckLines(share.Problems());
        break;
    }
    }
    return 0;
}

#include "scenes/DesignerDataLoader.h"

#include "gameplay/LerpTypeNames.h"
#include "scenes/AdDataLoader.h"
#include "scenes/CharacterDataLoader.h"
#include "scenes/JsonDocument.h"
#include "scenes/RecordReader.h"
#include "scenes/RewardDataLoader.h"
#include "scenes/ShareDataLoader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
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
    std::int32_t low;
    std::int32_t high;
};
struct NumberSpan
{
    float low;
    float high;
};
constexpr WholeSpan PlatformCountSpan{0, 100};
constexpr WholeSpan PlatformDistanceSpan{1, 10};
constexpr NumberSpan XDeviationSpan{-3.0f, 3.0f};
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
constexpr NumberSpan FallDownSpan{-90.0f, -5.0f};
constexpr NumberSpan CameraSmoothSpan{0.01f, 2.0f};
// A level's plan is drawn whole at its start: this many platforms at most, in the worst draw.
constexpr std::int64_t MaxPlanPlatforms = 500;
// The recycler rides 11.5 units below the camera: the platforms placed at the start must stand
// this high, or the ball reaches the top one before any platform has been recycled and the level
// ends after a few jumps.
constexpr std::int64_t MinStartColumn = 10;

std::string Whole(std::int64_t value) { return std::to_string(value); }

bool CheckSpan(RecordReader& reader, const char* key, double value, WholeSpan span)
{
    return reader.InRange(key, value, span.low, span.high);
}

bool CheckSpan(RecordReader& reader, const char* key, double value, NumberSpan span)
{
    return reader.InRange(key, value, span.low, span.high);
}

// The whole plan of a level is drawn at its start: in the worst draw every group gives its most
// platforms (c up to maxPlatform - 1, plus one).
void CheckPlanSize(RecordReader& reader, const std::vector<PlatformConfig>& groups)
{
    std::int64_t worst = 0;
    for (const PlatformConfig& group : groups)
    {
        worst += std::max(group.MinPlatform(), group.MaxPlatform() - 1) + 1;
    }
    if (worst > MaxPlanPlatforms)
    {
        reader.Fail("listPlatformConfig", "the " + Whole(static_cast<std::int64_t>(groups.size())) +
                                              " groups can place up to " + Whole(worst) +
                                              " platforms in one level; at most " + Whole(MaxPlanPlatforms));
    }
}

std::string LevelSpan(std::int64_t first, std::int64_t last)
{
    return first == last ? "level " + Whole(first) : "levels " + Whole(first) + " to " + Whole(last);
}

// A group of the level table whose shape and size need a template in the pool's catalogue.
struct GroupUse
{
    std::string pointer;
    PlatformType type;
    PlatformSize size;
};

PlatformColorsConfig ReadColorsConfig(JsonDocument& report, const json& value, const std::string& pointer)
{
    PlatformColorsConfig::Fields fields;
    if (RecordReader::IsRecord(report, value, pointer))
    {
        RecordReader reader(report, value, pointer);
        reader.Colour("platformColor", fields.platformColor);
        reader.Colour("platformInnerColor", fields.platformInnerColor);
        reader.Finish();
    }
    return PlatformColorsConfig(fields);
}

PlatformConfig ReadPlatformConfig(JsonDocument& report, const json& value, const std::string& pointer,
                                  std::vector<GroupUse>& uses)
{
    PlatformConfig::Fields f;
    if (!RecordReader::IsRecord(report, value, pointer))
    {
        return PlatformConfig(f);
    }
    RecordReader reader(report, value, pointer);
    const bool typeRead = reader.Named("platformType", f.platformType, PlatformTypeNames, "a platform type");
    const bool sizeRead = reader.Named("platformSize", f.platformSize, PlatformSizeNames, "a platform size");
    const bool minPlatformRead = reader.Int("minPlatform", f.minPlatform);
    const bool maxPlatformRead = reader.Int("maxPlatform", f.maxPlatform);
    const bool distanceRead = reader.Int("platformDistance", f.platformDistance);
    const bool minXRead = reader.Float("minXAxisDevitation", f.minXAxisDevitation);
    const bool maxXRead = reader.Float("maxXAxisDevitation", f.maxXAxisDevitation);
    const bool frequencyRead = reader.Float("movingPlatformFrequency", f.movingPlatformFrequency);
    const bool leftRead = reader.Float("movingLeftDistance", f.movingLeftDistance);
    const bool rightRead = reader.Float("movingRightDistance", f.movingRightDistance);
    const bool speedRead = reader.Float("movingSpeed", f.movingSpeed);
    reader.Named("lerpType", f.lerpType, LerpTypeNames, "an easing curve");
    const bool coinFrequencyRead = reader.Float("coinFrequency", f.coinFrequency);
    const bool minCoinRead = reader.Int("minCoinNumber", f.minCoinNumber);
    const bool maxCoinRead = reader.Int("maxCoinNumber", f.maxCoinNumber);
    reader.Finish();
    if (typeRead && sizeRead)
    {
        uses.push_back({pointer, f.platformType, f.platformSize});
    }

    // Each check runs only on values read as written, so one slip gives one line.
    const bool minPlatformInSpan =
        minPlatformRead && CheckSpan(reader, "minPlatform", f.minPlatform, PlatformCountSpan);
    const bool maxPlatformInSpan =
        maxPlatformRead && CheckSpan(reader, "maxPlatform", f.maxPlatform, PlatformCountSpan);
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
        reader.Fail("maxXAxisDevitation", RecordReader::Number(f.maxXAxisDevitation) + " is below minXAxisDevitation " +
                                              RecordReader::Number(f.minXAxisDevitation));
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
            "the group slides (movingPlatformFrequency " + RecordReader::Number(f.movingPlatformFrequency) + ")";
        if (speedInSpan && !(f.movingSpeed > 0.0f))
        {
            reader.Fail("movingSpeed", RecordReader::Number(f.movingSpeed) + " is not above 0, but " + slides);
        }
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
    if (!RecordReader::IsRecord(report, root, ""))
    {
        return;
    }
    RecordReader file(report, root, "");
    const json* table = file.List("levels");
    file.Finish();
    if (table == nullptr)
    {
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
        bool known = false;
        std::int32_t minLevel = 0;
        std::int32_t maxLevel = 0;
    };
    std::vector<Range> ranges;

    for (std::size_t i = 0; i < table->size(); ++i)
    {
        const std::string pointer = "/levels/" + std::to_string(i);
        const json& value = (*table)[i];
        LevelConfig::Fields f;
        Range range;
        if (RecordReader::IsRecord(report, value, pointer))
        {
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
            if (groups != nullptr && report.Problems().size() == problemsBefore)
            {
                CheckPlanSize(reader, f.listPlatformConfig);
            }
        }
        levels.emplace_back(std::move(f));
        ranges.push_back(range);
    }

    // Levels from 1 up to next - 1 are served so far; a record whose range could not be read
    // breaks the chain, and the next readable record starts it again without a complaint.
    std::int64_t next = 1;
    bool chainKnown = true;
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
            report.AddProblem(at, i == 0 ? Whole(range.minLevel) + " is below 1; levels start at 1"
                                         : Whole(range.minLevel) + " overlaps the record before, which serves up to " +
                                               LevelSpan(next - 1, next - 1));
        }
        next = range.maxLevel;
        chainKnown = true;
    }
    if (chainKnown && ranges.back().known && next != EveryLevel)
    {
        report.AddProblem("/levels/" + std::to_string(ranges.size() - 1) + "/maxLevel",
                          Whole(next) + " leaves every level from " + Whole(next) +
                              " up without a record; end the last record at " + std::to_string(EveryLevel));
    }
}

void ReadPlatforms(JsonDocument& report, const json& root, std::vector<DesignerData::PlatformTemplate>& platforms)
{
    if (!RecordReader::IsRecord(report, root, ""))
    {
        return;
    }
    RecordReader file(report, root, "");
    const json* list = file.List("platforms");
    file.Finish();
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
        if (!RecordReader::IsRecord(report, value, pointer))
        {
            continue;
        }
        // A template has no sensible default shape or measure, so every field must be given.
        DesignerData::PlatformTemplate entry;
        RecordReader reader(report, value, pointer);
        if (reader.Require("platformType"))
        {
            reader.Named("platformType", entry.platformType, PlatformTypeNames, "a platform type");
        }
        if (reader.Require("platformSize"))
        {
            reader.Named("platformSize", entry.platformSize, PlatformSizeNames, "a platform size");
        }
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
        if (!reader.Clean())
        {
            continue;
        }
        for (int m = 0; m < 5; ++m)
        {
            const bool height = m == 1 || m == 3;
            CheckSpan(reader, measures[m], *targets[m], height ? HeightSpan : RadiusSpan);
        }
        // The inner part sits inside the body and the centre inside the inner part.
        if (entry.innerRadius >= entry.bodyRadius)
        {
            reader.Fail("innerRadius", RecordReader::Number(entry.innerRadius) + " is not below bodyRadius " +
                                           RecordReader::Number(entry.bodyRadius));
        }
        if (entry.centerRadius >= entry.innerRadius)
        {
            reader.Fail("centerRadius", RecordReader::Number(entry.centerRadius) + " is not below innerRadius " +
                                            RecordReader::Number(entry.innerRadius));
        }
        for (std::size_t j = 0; j < platforms.size(); ++j)
        {
            if (platforms[j].platformType == entry.platformType && platforms[j].platformSize == entry.platformSize)
            {
                reader.FailRecord(std::string("a second ") + Engine::NameOf(PlatformTypeNames, entry.platformType) +
                                  " " + Engine::NameOf(PlatformSizeNames, entry.platformSize) +
                                  " template; the pool only uses the first");
                break;
            }
        }
        if (reader.Clean())
        {
            platforms.push_back(entry);
        }
    }
}

void ReadIngame(JsonDocument& report, const json& root, DesignerData& data)
{
    if (!RecordReader::IsRecord(report, root, ""))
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
    file.Finish();
}

} // namespace

// The platforms placed at the start stand at least startPlatforms times the closest spacing of
// any group high; the recycler must be able to take the lowest before the ball reaches the top.
void DesignerDataLoader::CheckStartColumn(JsonDocument& ingame) const
{
    std::int32_t closest = PlatformDistanceSpan.high;
    for (const LevelConfig& level : data.levels)
    {
        for (const PlatformConfig& group : level.ListPlatformConfig())
        {
            closest = std::min(closest, static_cast<std::int32_t>(group.PlatformDistance()));
        }
    }
    const std::int32_t start = data.ingameManager.startPlatforms;
    if (static_cast<std::int64_t>(start) * closest < MinStartColumn)
    {
        ingame.AddProblem("/ingameManager/startPlatforms",
                          Whole(start) + " platforms " + Whole(closest) + " apart (the closest platformDistance in " +
                              label + "/levels.json) stand " + Whole(static_cast<std::int64_t>(start) * closest) +
                              " high at the start; they must reach " + Whole(MinStartColumn) +
                              ", or the level ends before a platform is recycled");
    }
}

DesignerDataLoader::DesignerDataLoader(std::string folder) : dataDir(std::move(folder)), label(FolderLabel(dataDir)) {}

std::string DesignerDataLoader::FolderLabel(const std::string& folder)
{
    namespace fs = std::filesystem;
    fs::path path = fs::path(folder).lexically_normal();
    if (!path.has_filename())
    {
        path = path.parent_path();
    }
    if (path.empty() || path.filename() == "." || path.filename() == "..")
    {
        std::error_code error;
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
    return name.empty() ? folder : name;
}

bool DesignerDataLoader::Load()
{
    std::error_code error;
    if (!std::filesystem::is_directory(dataDir, error))
    {
        data = DesignerData{};
        problems.assign(1, dataDir + ": is not a data folder");
        return false;
    }
    JsonDocument levels(label + "/levels.json");
    JsonDocument platforms(label + "/platforms.json");
    JsonDocument ingame(label + "/ingame.json");
    levels.Load(Path("levels.json"));
    platforms.Load(Path("platforms.json"));
    ingame.Load(Path("ingame.json"));
    Check(levels, platforms, ingame);
    CharacterDataLoader characters(dataDir);
    characters.Load();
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
    AdDataLoader ads(dataDir);
    ads.Load();
    data.adManager = ads.Ads().adManager;
    data.admobController = ads.Ads().admobController;
    data.placementAdController = ads.Ads().placementAdController;
    data.houseAds = ads.Ads().houseAds;
    problems.insert(problems.end(), ads.Problems().begin(), ads.Problems().end());
    return problems.empty();
}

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
    data = DesignerData{};
    problems.clear();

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
                levels.AddProblem(use.pointer, std::string("no ") + Engine::NameOf(PlatformTypeNames, use.type) + " " +
                                                   Engine::NameOf(PlatformSizeNames, use.size) + " template in " +
                                                   platforms.Label());
            }
        }
    }

    for (const JsonDocument* document : {&levels, &platforms, &ingame})
    {
        problems.insert(problems.end(), document->Problems().begin(), document->Problems().end());
    }
    return problems.empty();
}

} // namespace Lumora

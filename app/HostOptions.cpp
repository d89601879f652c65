/*
 * Turns the command line into a HostOptions value, collecting a message for each problem instead
 * of stopping at the first. One pass over the arguments splits each option from its value, hands
 * numbers and sizes to the strict parsers at the top, and stores the result. Checks that involve
 * two options wait until the pass is over, so the order of options on the command line does not
 * matter to them. The options are complete only when Parse returns true; after false they may be
 * partly filled.
 */
#include "app/HostOptions.h"

#include "app/PlayerSkill.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <utility>

namespace Lumora
{

namespace
{

// Widened to the parser's unsigned 64-bit type, so the range tests compare like with like.
constexpr std::uint64_t MinWindowSide = HostOptions::MinWindowSide;
constexpr std::uint64_t MaxWindowSide = HostOptions::MaxWindowSide;

// Digits only, so "12abc", "-3", " 7" and "" are all refused.
bool ParseDigits(const std::string& text, std::uint64_t maxValue, std::uint64_t& out)
{
    // The largest 64-bit value, 18446744073709551615, has 20 digits, so longer text is refused,
    // even when it is only padded with leading zeros.
    if (text.empty() || text.size() > 20)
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
    // strtoull leaves errno alone on success, so an old ERANGE would look like an overflow here.
    // The test is needed besides maxValue: 99999999999999999999 has 20 digits and comes back
    // clamped to the largest value, which the limit used for --seed would let through.
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value > maxValue)
    {
        return false;
    }
    out = value;
    return true;
}

// Accepts 1 to 2147483647 and leaves `out` as it was on failure. Zero is refused because a count
// of 0 in the options means no limit to GameSession::Finished.
bool ParseCount(const std::string& text, std::int32_t& out)
{
    std::uint64_t value = 0;
    if (!ParseDigits(text, static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()), value) || value == 0)
    {
        return false;
    }
    out = static_cast<std::int32_t>(value);
    return true;
}

// Splits at the first 'x': "540x960" gives 540 and 960, while "540x960x2" fails because "960x2" is
// not all digits. Both sides are checked before either output is written, so a refused size leaves
// width and height as they were.
bool ParseSize(const std::string& text, std::int32_t& width, std::int32_t& height, std::string& reason)
{
    const std::size_t x = text.find('x');
    std::uint64_t w = 0;
    std::uint64_t h = 0;
    // The limit here is a hundred times the real one, so a size that is merely too large gets the
    // range message below rather than being called malformed.
    if (x == std::string::npos || !ParseDigits(text.substr(0, x), MaxWindowSide * 100, w) ||
        !ParseDigits(text.substr(x + 1), MaxWindowSide * 100, h))
    {
        reason = "\"" + text + "\" is not a window size; write WxH, e.g. 540x960";
        return false;
    }
    const auto inRange = [](std::uint64_t side) { return side >= MinWindowSide && side <= MaxWindowSide; };
    if (!inRange(w) || !inRange(h))
    {
        reason = text + " is out of range; each side must be from " + std::to_string(MinWindowSide) + " to " +
                 std::to_string(MaxWindowSide);
        return false;
    }
    width = static_cast<std::int32_t>(w);
    height = static_cast<std::int32_t>(h);
    return true;
}

} // namespace

bool HostOptions::Parse(const std::vector<std::string>& args, HostOptions& options, std::vector<std::string>& errors)
{
    // The caller's list may already hold messages; only those added from here on decide the
    // result.
    const std::size_t errorsBefore = errors.size();
    options = HostOptions{};
    std::string checkDataDir;
    std::string dataOption;
    bool sizeGiven = false;
    // An option with a value is given once: which of two --frames counts would be a guess.
    std::vector<std::string> seen;
    // Reports a repeat but does not stop the parsing of that option: its value is still consumed,
    // so it is not reported again as a stray argument.
    const auto once = [&](const std::string& name)
    {
        if (std::find(seen.begin(), seen.end(), name) != seen.end())
        {
            errors.push_back(name + " is given twice; give it once");
            return false;
        }
        seen.push_back(name);
        return true;
    };

    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        // rfind with position 0 tests the prefix only. A bare "--" is refused as well, since there
        // are no positional arguments for it to introduce.
        if (arg.rfind("--", 0) != 0 || arg == "--")
        {
            errors.push_back("unexpected argument \"" + arg + "\"");
            continue;
        }
        std::string name = arg;
        std::string value;
        bool hasValue = false;
        // Only the first '=' separates, so "--data=a=b" names the folder "a=b". This form also
        // allows a value that itself begins with "--".
        const std::size_t equals = arg.find('=');
        if (equals != std::string::npos)
        {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            hasValue = true;
        }

        // Options without a value.
        bool* flag = nullptr;
        if (name == "--headless")
        {
            flag = &options.headless;
        }
        else if (name == "--autoplay")
        {
            flag = &options.autoplay;
        }
        else if (name == "--watch-data")
        {
            flag = &options.watchData;
        }
        else if (name == "--help")
        {
            flag = &options.help;
        }
        else if (name == "--version")
        {
            flag = &options.version;
        }
        // Flags are finished here and never reach the repeat check, so giving one twice is
        // harmless.
        if (flag != nullptr)
        {
            if (hasValue)
            {
                errors.push_back(name + " takes no value");
            }
            *flag = true;
            continue;
        }

        // The folder after --check-data may be left out; the next option then follows at once.
        if (name == "--check-data")
        {
            once(name);
            options.checkData = true;
            // Stepping `i` past the folder keeps the loop from reading it as an argument of its
            // own. With "--check-data --data DIR" nothing is taken here, and DIR arrives through
            // --data.
            if (!hasValue && i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0)
            {
                value = args[++i];
                hasValue = true;
            }
            // Only an explicitly empty folder, as in "--check-data=", is an error; leaving it out
            // is allowed.
            if (hasValue && value.empty())
            {
                errors.push_back("--check-data needs a folder name after it, or nothing");
            }
            checkDataDir = value;
            continue;
        }

        // A name added to this list also needs its own branch below, because the last branch takes
        // whatever is left as the screenshot file.
        const bool known = name == "--frames" || name == "--levels" || name == "--seed" || name == "--data" ||
                           name == "--save-dir" || name == "--trace" || name == "--screenshot" || name == "--size" ||
                           name == "--record" || name == "--replay" || name == "--skill";
        if (!known)
        {
            errors.push_back("unknown option " + name);
            continue;
        }
        once(name);
        // A value that looks like the next option means the value was forgotten.
        if (!hasValue)
        {
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0)
            {
                value = args[++i];
                hasValue = true;
            }
        }
        // Also catches "--frames=" and an empty argument after the option, so the branches below
        // can rely on a value that is not empty.
        if (!hasValue || value.empty())
        {
            const bool isNumber = name == "--frames" || name == "--levels" || name == "--seed";
            const bool isFolder = name == "--data" || name == "--save-dir";
            errors.push_back(name + " needs " +
                             (isNumber            ? "a number"
                              : isFolder          ? "a folder"
                              : name == "--size"  ? "WxH"
                              : name == "--skill" ? "a skill tier (" + PlayerSkill::TierNames() + ")"
                                                  : "a file name"));
            continue;
        }

        if (name == "--frames" || name == "--levels")
        {
            std::int32_t& target = name == "--frames" ? options.frames : options.levels;
            if (!ParseCount(value, target))
            {
                errors.push_back(name + ": \"" + value + "\" is not a whole number from 1 to 2147483647");
            }
        }
        else if (name == "--seed")
        {
            if (ParseDigits(value, std::numeric_limits<std::uint64_t>::max(), options.seed))
            {
                // Zero is a valid seed, so a separate flag tells a given seed from none; without
                // it GameSession draws one from the clock.
                options.hasSeed = true;
            }
            else
            {
                errors.push_back("--seed: \"" + value + "\" is not a whole number from 0 to 18446744073709551615");
            }
        }
        else if (name == "--size")
        {
            std::string reason;
            if (!ParseSize(value, options.width, options.height, reason))
            {
                errors.push_back("--size: " + reason);
            }
            // Set even when the size was refused, so a clash with --replay is reported in the same
            // run. The stored size could not show this, as the default may also be given
            // explicitly.
            sizeGiven = true;
        }
        else if (name == "--data")
        {
            dataOption = value;
        }
        else if (name == "--save-dir")
        {
            options.saveDir = value;
        }
        else if (name == "--trace")
        {
            options.traceFile = value;
        }
        else if (name == "--record")
        {
            options.recordFile = value;
        }
        else if (name == "--replay")
        {
            options.replayFile = value;
        }
        else if (name == "--skill")
        {
            // Only the name is kept; GameSession looks the tier up again when it sets up the
            // built-in player.
            if (PlayerSkill::Named(value))
            {
                options.skill = value;
            }
            else
            {
                errors.push_back("--skill: \"" + value + "\" is not a skill tier; the tiers are " +
                                 PlayerSkill::TierNames());
            }
        }
        else
        {
            options.screenshotFile = value;
        }
    }

    // "--check-data DIR" is a short form of "--check-data --data DIR".
    if (!checkDataDir.empty() && !dataOption.empty() && checkDataDir != dataOption)
    {
        // The names are compared as text, so "data" and "data/" count as different folders.
        errors.push_back("--check-data " + checkDataDir + " and --data " + dataOption + " name different folders");
    }
    // When both are given they agree by now or an error is recorded. When neither is, the empty
    // name makes GameSession::DataFolder use the installed data.
    options.dataDir = !checkDataDir.empty() ? checkDataDir : dataOption;

    // A headless run draws no frame, so there would be nothing to capture.
    if (!options.screenshotFile.empty() && options.headless)
    {
        errors.push_back("--screenshot needs drawn frames, but --headless draws none; without a display, run with "
                         "SDL_VIDEODRIVER=offscreen instead of --headless");
    }
    // The data folder is watched by the window's game, and a recording must play on the data
    // it was made with.
    if (options.watchData && options.headless)
    {
        errors.push_back("--watch-data is for the game in a window; leave out --headless");
    }
    if (options.watchData && !options.recordFile.empty())
    {
        errors.push_back("--record plays back only on the data it was made with; leave out --watch-data");
    }
    // A recording holds the seed, the screen and every input of its run.
    if (!options.replayFile.empty())
    {
        // Each pair deduces to a bool and a const char pointer, which lets the list have one
        // element type despite names of different lengths. Each clash gets its own message, so all
        // the options to leave out are named at once.
        for (const auto& [given, name] :
             {std::pair{options.autoplay, "--autoplay"}, std::pair{options.hasSeed, "--seed"},
              std::pair{sizeGiven, "--size"}, std::pair{!options.recordFile.empty(), "--record"},
              std::pair{!options.skill.empty(), "--skill"}, std::pair{options.watchData, "--watch-data"}})
        {
            if (given)
            {
                errors.push_back(std::string("--replay plays the seed, the screen size and the input of its recording; "
                                             "leave out ") +
                                 name);
            }
        }
    }
    return errors.size() == errorsBefore;
}

// Returns a string literal, valid for the whole program. The default size and the skill tiers are
// written out by hand here and must be changed along with the values they describe.
const char* HostOptions::Usage()
{
    return "Usage: lumora [options]\n"
           "Opens the game at the title screen.\n"
           "\n"
           "  --headless            no window, no audio device; fixed 1/60 s step, as fast as it runs\n"
           "  --autoplay            the built-in player taps through screens and steers by dragging\n"
           "  --frames N            quit after N frames\n"
           "  --levels N            quit after N level runs have ended\n"
           "  --seed N              seed every random draw (same seed, same inputs: same run)\n"
           "  --data DIR            designer data folder (default: the installed data)\n"
           "  --save-dir DIR        stored settings and screenshot (default: $XDG_DATA_HOME/lumora)\n"
           "  --trace FILE          one JSON line per game event, to a file (or /dev/stdout, /dev/stderr);\n"
           "                        a named pipe, device or folder is refused\n"
           "  --screenshot FILE     PNG of the last drawn frame at exit\n"
           "  --size WxH            window size (default 540x960)\n"
           "  --record FILE         write every input of the run to FILE, to replay it\n"
           "  --replay FILE         play a recorded run again, headless or in the window\n"
           "  --skill TIER          how well the built-in player steers: novice, casual or expert (default)\n"
           "  --watch-data          take edits of the data folder at the next level start (F5 restarts the level)\n"
           "  --balance ...         play levels with every skill tier and write a report (lumora --balance --help)\n"
           "  --check-data [DIR]    validate designer data and exit\n"

           "  --help                show this text\n"
           "  --version             show the version\n"
           "An option with a value is given at most once.\n";
}

} // namespace Lumora

/*
 * Pins down how HostOptions::Parse turns a list of arguments into option fields and error texts.
 * Two tables drive it: one pairs accepted arguments with a check of the fields they set, the other
 * pairs refused arguments with their exact messages. Each row gets its own options and errors, so
 * no row depends on another. A change to a message, a default or a range in the parser needs the
 * matching row here changed too.
 */
#include "app/HostOptions.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using Lumora::HostOptions;

namespace
{

// Ends each entry with a newline, so two lists compare as one string and a failure prints one
// message per line.
std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
    {
        text += line + "\n";
    }
    return text;
}

TEST(HostOptions, NoArgumentsOpenTheWindowWithDefaults)
{
    HostOptions options;
    // A stale value put in before the call: a parser that wrote only the options it met would
    // leave 99 here and fail the check for 0 below.
    options.frames = 99;
    std::vector<std::string> errors;
    ASSERT_TRUE(HostOptions::Parse({}, options, errors));
    EXPECT_FALSE(options.headless);
    EXPECT_FALSE(options.autoplay);
    EXPECT_EQ(options.frames, 0);
    EXPECT_EQ(options.levels, 0);
    EXPECT_FALSE(options.hasSeed);
    EXPECT_TRUE(options.dataDir.empty());
    EXPECT_TRUE(options.saveDir.empty());
    EXPECT_EQ(options.width, 540);
    EXPECT_EQ(options.height, 960);
    EXPECT_FALSE(options.checkData);
    EXPECT_FALSE(options.help);
    EXPECT_FALSE(options.version);
}

// The check looks at just the fields its arguments concern, so a side effect on another field goes
// unseen.
struct GoodCase
{
    std::vector<std::string> args;
    std::function<void(const HostOptions&)> check;
};

TEST(HostOptions, ReadsEveryOption)
{
    const GoodCase cases[] = {
        {{"--headless", "--autoplay", "--frames", "600", "--seed", "42"},
         [](const HostOptions& o)
         {
             EXPECT_TRUE(o.headless);
             EXPECT_TRUE(o.autoplay);
             EXPECT_EQ(o.frames, 600);
             EXPECT_TRUE(o.hasSeed);
             EXPECT_EQ(o.seed, 42u);
         }},
        {{"--frames=10", "--levels=3"},
         [](const HostOptions& o)
         {
             EXPECT_EQ(o.frames, 10);
             EXPECT_EQ(o.levels, 3);
         }},
        {{"--seed", "0"},
         [](const HostOptions& o)
         {
             // Zero is a real seed, so the seed's value can't tell whether one was given; hasSeed
             // carries that.
             EXPECT_TRUE(o.hasSeed);
             EXPECT_EQ(o.seed, 0u);
         }},
        {{"--seed", "18446744073709551615"}, [](const HostOptions& o) { EXPECT_EQ(o.seed, 18446744073709551615u); }},
        {{"--frames", "2147483647"}, [](const HostOptions& o) { EXPECT_EQ(o.frames, 2147483647); }},
        {{"--size", "720x1280"},
         [](const HostOptions& o)
         {
             // The number before the x is the width, the one after it the height; unequal sides
             // make a swap show.
             EXPECT_EQ(o.width, 720);
             EXPECT_EQ(o.height, 1280);
         }},
        {{"--data", "levels", "--save-dir", "save", "--trace", "run.jsonl", "--screenshot", "end.png"},
         [](const HostOptions& o)
         {
             EXPECT_EQ(o.dataDir, "levels");
             EXPECT_EQ(o.saveDir, "save");
             EXPECT_EQ(o.traceFile, "run.jsonl");
             EXPECT_EQ(o.screenshotFile, "end.png");
         }},
        {{"--record", "run.recording"}, [](const HostOptions& o) { EXPECT_EQ(o.recordFile, "run.recording"); }},
        {{"--headless", "--replay=run.recording"},
         [](const HostOptions& o)
         {
             EXPECT_EQ(o.replayFile, "run.recording");
             EXPECT_TRUE(o.headless);
         }},
        {{"--check-data"},
         [](const HostOptions& o)
         {
             EXPECT_TRUE(o.checkData);
             EXPECT_TRUE(o.dataDir.empty());
         }},
        {{"--check-data", "mydata"},
         [](const HostOptions& o)
         {
             EXPECT_TRUE(o.checkData);
             // The optional folder lands in the field that --data also fills, which is why naming
             // both is accepted only when they agree.
             EXPECT_EQ(o.dataDir, "mydata");
         }},
        {{"--check-data", "--headless"},
         [](const HostOptions& o)
         {
             // An argument that begins with dashes is the next option and not the folder, so
             // --headless must still take effect.
             EXPECT_TRUE(o.checkData);
             EXPECT_TRUE(o.headless);
             EXPECT_TRUE(o.dataDir.empty());
         }},
        {{"--data", "mydata", "--check-data"}, [](const HostOptions& o) { EXPECT_EQ(o.dataDir, "mydata"); }},
        {{"--check-data", "mydata", "--data", "mydata"}, [](const HostOptions& o) { EXPECT_EQ(o.dataDir, "mydata"); }},
        {{"--help"}, [](const HostOptions& o) { EXPECT_TRUE(o.help); }},
        {{"--version"}, [](const HostOptions& o) { EXPECT_TRUE(o.version); }},
    };
    for (const GoodCase& good : cases)
    {
        HostOptions options;
        std::vector<std::string> errors;
        std::string shown;
        for (const std::string& arg : good.args)
        {
            shown += arg + " ";
        }
        // EXPECT lets the remaining rows run after a refusal; the check then works on whatever
        // Parse left in the options.
        EXPECT_TRUE(HostOptions::Parse(good.args, options, errors)) << shown << "\n" << Lines(errors);
        good.check(options);
    }
}

// The messages are the full list in order, not a selection.
struct BadCase
{
    std::vector<std::string> args;
    std::vector<std::string> expected;
};

TEST(HostOptions, ExplainsEveryBadArgument)
{
    // The number rows sit on the edges: 2147483648 is one above the largest frame count and
    // 18446744073709551616 one above the largest 64-bit seed, while the good table holds the
    // largest accepted value of each. Zero is refused for --frames but accepted for --seed.
    const BadCase cases[] = {
        {{"--frames", "abc"}, {"--frames: \"abc\" is not a whole number from 1 to 2147483647"}},
        {{"--frames", "0"}, {"--frames: \"0\" is not a whole number from 1 to 2147483647"}},
        {{"--frames", "-5"}, {"--frames: \"-5\" is not a whole number from 1 to 2147483647"}},
        {{"--frames", "2147483648"}, {"--frames: \"2147483648\" is not a whole number from 1 to 2147483647"}},
        {{"--levels", "3x"}, {"--levels: \"3x\" is not a whole number from 1 to 2147483647"}},
        {{"--frames"}, {"--frames needs a number"}},
        {{"--frames="}, {"--frames needs a number"}},
        {{"--seed", "-1"}, {"--seed: \"-1\" is not a whole number from 0 to 18446744073709551615"}},
        {{"--seed", "18446744073709551616"},
         {"--seed: \"18446744073709551616\" is not a whole number from 0 to 18446744073709551615"}},
        {{"--data", "--headless"}, {"--data needs a folder"}},
        {{"--trace"}, {"--trace needs a file name"}},
        {{"--size", "10"}, {"--size: \"10\" is not a window size; write WxH, e.g. 540x960"}},
        {{"--size", "540x"}, {"--size: \"540x\" is not a window size; write WxH, e.g. 540x960"}},
        {{"--size", "540X960"}, {"--size: \"540X960\" is not a window size; write WxH, e.g. 540x960"}},
        {{"--size", "50x50"}, {"--size: 50x50 is out of range; each side must be from 100 to 16384"}},
        {{"--size"}, {"--size needs WxH"}},
        {{"--bogus"}, {"unknown option --bogus"}},
        {{"-h"}, {"unexpected argument \"-h\""}},
        {{"stray"}, {"unexpected argument \"stray\""}},
        {{"--headless=yes"}, {"--headless takes no value"}},
        {{"--check-data="}, {"--check-data needs a folder name after it, or nothing"}},
        {{"--check-data", "a", "--data", "b"}, {"--check-data a and --data b name different folders"}},
        {{"--headless", "--screenshot", "end.png"},
         {"--screenshot needs drawn frames, but --headless draws none; without a display, run with "
          "SDL_VIDEODRIVER=offscreen instead of --headless"}},
        {{"--replay", "run.recording", "--autoplay", "--seed", "3", "--size", "720x1280", "--record", "again"},
         {"--replay plays the seed, the screen size and the input of its recording; leave out --autoplay",
          "--replay plays the seed, the screen size and the input of its recording; leave out --seed",
          "--replay plays the seed, the screen size and the input of its recording; leave out --size",
          "--replay plays the seed, the screen size and the input of its recording; leave out --record"}},
        {{"--replay"}, {"--replay needs a file name"}},
        {{"--frames", "x", "--size", "10", "--what"},
         {"--frames: \"x\" is not a whole number from 1 to 2147483647",
          "--size: \"10\" is not a window size; write WxH, e.g. 540x960", "unknown option --what"}},
    };
    for (const BadCase& bad : cases)
    {
        HostOptions options;
        std::vector<std::string> errors;
        EXPECT_FALSE(HostOptions::Parse(bad.args, options, errors)) << Lines(bad.expected);
        // Comparing whole texts makes a missing, extra or reordered message fail too. The last row
        // shows that parsing goes on after an error: bad --frames, bad --size and unknown --what
        // give three messages in that order.
        EXPECT_EQ(Lines(errors), Lines(bad.expected));
    }
}

} // namespace

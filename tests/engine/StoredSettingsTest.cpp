/*
 * Checks the settings store by what it leaves on disk: most tests save through one store, then
 * read the result with a second store or as raw bytes, so values held in memory cannot hide a bad
 * file. The helpers plant chosen bytes, list what else lies in the folder and count reported
 * lines. Damage tests write the file first, capture stderr around Open, then compare the values
 * loaded, the copy set aside and the message. Timing tests pass their own seconds to Tick and call
 * WaitForWrites before reading what a background write left. A last test covers the lock that
 * admits one holder to a folder.
 */
#include "engine/StoredSettings.h"

#include "engine/FolderLock.h"
#include "services/StoredSettingsKey.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FileText.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

using Engine::StoredSettings;
namespace fs = std::filesystem;

namespace
{

// Replaces the whole file with exactly these bytes: binary mode keeps them untranslated and trunc
// drops what was there. The stream closes on return, so a store opened on the next line sees the
// full content.
void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

// Every file in the folder but the settings file itself.
std::vector<std::string> OtherFiles(const TempFolder& folder, const std::string& except)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.Path()))
    {
        const std::string name = entry.path().filename().string();
        if (name != except)
        {
            names.push_back(name);
        }
    }
    return names;
}

// Counts newline characters, so a last line with no newline is not counted. A result of 1
// therefore means one finished line was reported.
int CountLines(const std::string& text)
{
    int lines = 0;
    for (char c : text)
    {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

// Gives the bytes the store itself writes for two known values. The inner scope closes the store
// before the file is read, and the text is read before the folder goes away. The read-only test
// compares a file with a second call's result, so the same values must produce the same bytes in
// each run.
std::string ValidFile()
{
    TempFolder folder;
    {
        StoredSettings settings;
        settings.Open(folder.File("settings.json"));
        settings.SetInt("TOTALCOINS", 250);
        settings.SetString("TIME_DAY_1", "2024:3:7:9:5:2");
        settings.Save();
    }
    return ReadAll(folder.File("settings.json"));
}

} // namespace

TEST(StoredSettings, ValuesOfAnyBytesSurviveARestart)
{
    TempFolder folder;
    const std::string path = folder.File("settings.json");
    // The length is given because the key has a zero byte inside: built from the bare literal, the
    // string would stop there and hold only "k". The byte 0xff never occurs in UTF-8, so this key
    // cannot go into JSON text as it stands and needs another form in the file.
    const std::string binaryKey = std::string("k\0\xff\xfe", 4);
    const std::string binaryValue = std::string("\x80\x00\xc3(\xed\xa0\x80 end", 11);
    {
        StoredSettings settings;
        settings.Open(path);
        settings.SetInt("LUMORA_SAVED_LEVEL", 12);
        settings.SetInt("MIN", INT_MIN);
        settings.SetInt("MAX", INT_MAX);
        settings.SetString("", "empty key");
        settings.SetString("CHARACTER", "Zoë ☃ 🎈 \"quoted\" \\ \n\t");
        settings.SetString("EMPTY", "");
        settings.SetString(binaryKey, binaryValue);
        settings.SetInt("ÜNICODE_KEY_🎈", -7);
        ASSERT_TRUE(settings.Save());
    }

    StoredSettings reopened;
    // The capture starts before Open so that a complaint made while loading is caught. GoogleTest
    // allows one stderr capture at a time, so each must be ended with GetCapturedStderr before the
    // next begins.
    testing::internal::CaptureStderr();
    reopened.Open(path);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(reopened.GetInt("LUMORA_SAVED_LEVEL"), 12);
    EXPECT_EQ(reopened.GetInt("MIN"), INT_MIN);
    EXPECT_EQ(reopened.GetInt("MAX"), INT_MAX);
    EXPECT_EQ(reopened.GetString(""), "empty key");
    EXPECT_EQ(reopened.GetString("CHARACTER"), "Zoë ☃ 🎈 \"quoted\" \\ \n\t");
    EXPECT_TRUE(reopened.HasKey("EMPTY"));
    // The fallback differs from the stored value on purpose: getting "" back shows that a key
    // holding an empty string is told apart from a key that is missing.
    EXPECT_EQ(reopened.GetString("EMPTY", "default"), "");
    EXPECT_EQ(reopened.GetString(binaryKey), binaryValue);
    EXPECT_EQ(reopened.GetInt("ÜNICODE_KEY_🎈"), -7);
    EXPECT_FALSE(reopened.IsDirty());

    // The file says what it is.
    const nlohmann::json doc = nlohmann::json::parse(ReadAll(path));
    EXPECT_EQ(doc["format"], StoredSettings::FormatTag);
    EXPECT_EQ(doc["version"], StoredSettings::FormatVersion);
    EXPECT_TRUE(OtherFiles(folder, "settings.json").empty());
}

TEST(StoredSettings, MissingFileIsAnEmptyStoreAndIsNotCreatedUntilAChange)
{
    TempFolder folder;
    // Neither "nested" nor "save" exists yet. Opening must not complain about that, and a Tick
    // with no change pending must not create anything.
    const std::string path = folder.File("nested/save/settings.json");
    StoredSettings settings;
    testing::internal::CaptureStderr();
    settings.Open(path);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(settings.HasKey("TOTALCOINS"));
    EXPECT_EQ(settings.GetInt("TOTALCOINS", 5), 5);
    settings.Tick(10.0);
    EXPECT_FALSE(fs::exists(path));

    settings.SetInt("TOTALCOINS", 1);
    EXPECT_TRUE(settings.Save()); // the missing save folder is made on the way
    StoredSettings reopened;
    reopened.Open(path);
    EXPECT_EQ(reopened.GetInt("TOTALCOINS"), 1);
}

TEST(StoredSettings, ChangesAreWrittenAboutASecondLaterAndAtClose)
{
    TempFolder folder;
    const std::string path = folder.File("settings.json");
    // Reads through a fresh store, so it sees only what has reached the file and not what the
    // store under test still holds in memory. The result is -1 while there is no file or no such
    // key. The reader changes nothing, so closing it does not disturb the file.
    auto storedCoins = [&]
    {
        StoredSettings reader;
        reader.Open(path);
        return reader.GetInt("TOTALCOINS", -1);
    };
    {
        StoredSettings settings;
        settings.Open(path);
        // Gives the store a current time before the change is made at 5.0. The Tick at 5.5 is then
        // half a second after it, too early to write, and the one at 6.0 is a full second after it
        // and starts the write. That write runs in the background, hence WaitForWrites before the
        // file and the dirty flag are checked.
        settings.Tick(5.0);
        settings.SetInt("TOTALCOINS", 40);
        EXPECT_TRUE(settings.IsDirty());
        settings.Tick(5.5);
        EXPECT_EQ(storedCoins(), -1) << "changes are gathered for a moment, not written each frame";
        settings.Tick(6.0);
        settings.WaitForWrites();
        EXPECT_FALSE(settings.IsDirty());
        EXPECT_EQ(storedCoins(), 40);

        // No Tick or Save follows this change, so only the end of the scope can write it.
        settings.SetInt("TOTALCOINS", 41);
    }
    EXPECT_EQ(storedCoins(), 41) << "closing the store writes what is pending";
}

TEST(StoredSettings, KeysCanChangeKindAndBeDeleted)
{
    TempFolder folder;
    const std::string path = folder.File("settings.json");
    {
        StoredSettings settings;
        settings.Open(path);
        // Setting a key with the other kind replaces its value instead of keeping one of each:
        // after the restart SOUND is only a string, and an integer read gives the fallback 7.
        // MUSIC later goes the other way, from string to integer.
        settings.SetInt("SOUND", 1);
        settings.SetString("SOUND", "on");
        settings.SetInt("MUSIC", 1);
        settings.SetInt("CLAIMED_DAY_1", 1);
        settings.DeleteKey("CLAIMED_DAY_1");
        EXPECT_FALSE(settings.HasKey("CLAIMED_DAY_1"));
        EXPECT_EQ(settings.GetInt("CLAIMED_DAY_1", 9), 9);
        ASSERT_TRUE(settings.Save());
    }
    StoredSettings reopened;
    reopened.Open(path);
    EXPECT_EQ(reopened.GetString("SOUND"), "on");
    EXPECT_EQ(reopened.GetInt("SOUND", 7), 7) << "a string is not read as an integer";
    EXPECT_EQ(reopened.GetInt("MUSIC"), 1);
    EXPECT_FALSE(reopened.HasKey("CLAIMED_DAY_1"));

    reopened.SetString("MUSIC", "x");
    reopened.SetInt("MUSIC", 3);
    EXPECT_EQ(reopened.GetString("MUSIC", "none"), "none");
    reopened.DeleteAll();
    EXPECT_FALSE(reopened.HasKey("SOUND"));
    EXPECT_FALSE(reopened.HasKey("MUSIC"));
}

TEST(StoredSettings, ReadsByViewMatchTheWholeViewOnly)
{
    // A view into a longer text names only its own bytes, not what follows them.
    StoredSettings settings;
    settings.SetInt("LEVEL", 4);
    settings.SetString("NAME", "ball");
    // The views cut this text into "LEVEL" (0, 5), "LEVEL_2" (0, 7), "NAME" (7, 4), "NAM" (7, 3)
    // and "NAMES" (from 7). Only the first and third are keys. A lookup that read on past the
    // view's end would miss LEVEL, and one that matched prefixes would accept "NAM". The store is
    // never opened here, so this works on memory alone.
    const std::string text = "LEVEL_2NAMES";
    EXPECT_EQ(settings.GetInt(std::string_view(text).substr(0, 5), -1), 4);
    EXPECT_EQ(settings.GetInt(std::string_view(text).substr(0, 7), -1), -1);
    EXPECT_TRUE(settings.HasKey(std::string_view(text).substr(7, 4)));
    EXPECT_FALSE(settings.HasKey(std::string_view(text).substr(7, 3)));
    EXPECT_EQ(settings.GetString(std::string_view(text).substr(7, 4), "none"), "ball");
    EXPECT_EQ(settings.GetString(std::string_view(text).substr(7), "none"), "none");
}

// One damaged file: a label that becomes part of the test's name, and its content. The content is
// a std::string because it may hold zero bytes.
struct BadFile
{
    const char* what;
    std::string bytes;
};

class StoredSettingsBadFile : public testing::TestWithParam<BadFile>
{
};

// GoogleTest accepts only letters, digits and underscores in a parameter name, so anything else
// becomes an underscore: "other JSON" turns into "other_JSON". Names must also be unique, so two
// labels may not differ in punctuation alone. The cast is needed because isalnum is undefined for
// negative char values.
std::string BadFileName(const testing::TestParamInfo<BadFile>& param)
{
    std::string name;
    for (const char* c = param.param.what; *c != '\0'; ++c)
    {
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
}

// Runs once for each row of the table below. The rows made from ValidFile contain TOTALCOINS and
// TIME_DAY_1 in their bytes, so finding neither key shows that nothing is salvaged from a file
// that does not parse as a whole. The original bytes must survive under another name, and the one
// line reported must give that name's full path.
TEST_P(StoredSettingsBadFile, StartsFromDefaultsAndKeepsTheFileAside)
{
    TempFolder folder;
    const std::string path = folder.File("settings.json");
    const std::string original = GetParam().bytes;
    WriteAll(path, original);

    StoredSettings settings;
    testing::internal::CaptureStderr();
    settings.Open(path);
    const std::string message = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(settings.HasKey("TOTALCOINS"));
    EXPECT_FALSE(settings.HasKey("TIME_DAY_1"));
    const std::vector<std::string> kept = OtherFiles(folder, "settings.json");
    // This has to stop the test on failure, since the lines below index kept[0].
    ASSERT_EQ(kept.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // name begins with the prefix.
    EXPECT_EQ(kept[0].rfind("settings.json.damaged-", 0), 0u) << kept[0];
    EXPECT_EQ(ReadAll(folder.File(kept[0])), original);
    EXPECT_EQ(CountLines(message), 1) << message;
    EXPECT_NE(message.find(folder.File(kept[0])), std::string::npos) << message;

    // The store carries on, and its new file leaves the kept copy alone.
    settings.SetInt("TOTALCOINS", 3);
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(ReadAll(folder.File(kept[0])), original);
    StoredSettings reopened;
    reopened.Open(path);
    EXPECT_EQ(reopened.GetInt("TOTALCOINS"), 3);
}

// The rows go from text that is not JSON, through JSON of the wrong shape, format or version, to a
// proper header whose entries are all unusable. That last group is treated as a damaged file
// because no good entry remains; a file with some good entries is kept in part, as a later test
// shows. 2147483648 is one more than the largest 32-bit integer. In "key twice" both entries for
// "A" are rejected, not just the second.
INSTANTIATE_TEST_SUITE_P(
    Files, StoredSettingsBadFile,
    testing::Values(
        BadFile{"empty", ""}, BadFile{"truncated", ValidFile().substr(0, ValidFile().size() / 2)},
        BadFile{"binary", std::string("\x00\x01\xff\xfe garbage", 13)}, BadFile{"whitespace", "  \n"},
        BadFile{"other JSON", R"({"volume": 3})"}, BadFile{"JSON array", "[1, 2, 3]"},
        BadFile{"other format", R"({"format": "other-game", "version": 1, "entries": []})"},
        BadFile{"newer version", R"({"format": "lumora-settings", "version": 2, "entries": []})"},
        BadFile{"entries not a list", R"({"format": "lumora-settings", "version": 1, "entries": {}})"},
        BadFile{"integer beyond 32 bits",
                R"({"format": "lumora-settings", "version": 1, "entries": [{"key": "A", "int": 2147483648}]})"},
        BadFile{"fractional integer",
                R"({"format": "lumora-settings", "version": 1, "entries": [{"key": "A", "int": 1.5}]})"},
        BadFile{"key twice", R"({"format": "lumora-settings", "version": 1,
                    "entries": [{"key": "A", "int": 1}, {"key": "A", "string": "x"}]})"},
        BadFile{"entry without value", R"({"format": "lumora-settings", "version": 1, "entries": [{"key": "A"}]})"},
        BadFile{"bad hex", R"({"format": "lumora-settings", "version": 1, "entries": [{"keyHex": "zz", "int": 1}]})"},
        BadFile{"trailing garbage", ValidFile() + "}}"}),
    BadFileName);

TEST(StoredSettings, KeptCopiesNeverOverwriteEachOther)
{
    TempFolder folder;
    const std::string path = folder.File("settings.json");
    const std::vector<std::string> damage = {"first damaged", "second damaged", "third damaged"};
    // Each round plants new damage at the same path and opens a new store, which moves it aside.
    // The rounds follow one another quickly, so a copy's name cannot depend on a coarse clock
    // alone or a later copy would replace an earlier one.
    for (const std::string& bytes : damage)
    {
        WriteAll(path, bytes);
        StoredSettings settings;
        testing::internal::CaptureStderr();
        settings.Open(path);
        testing::internal::GetCapturedStderr();
    }
    std::vector<std::string> contents;
    for (const std::string& name : OtherFiles(folder, "settings.json"))
    {
        contents.push_back(ReadAll(folder.File(name)));
    }
    // Directory order is unspecified, so both lists are sorted and compared by content, whatever
    // the copies are called.
    std::sort(contents.begin(), contents.end());
    std::vector<std::string> expected = damage;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(contents, expected);
}

TEST(StoredSettings, AFailedWriteKeepsTheOldFileAndLeavesNoPartialFile)
{
    TempFolder folder;
    const std::string path = folder.File("settings.json");
    {
        StoredSettings settings;
        settings.Open(path);
        settings.SetInt("TOTALCOINS", 10);
        ASSERT_TRUE(settings.Save());
    }
    const std::string before = ReadAll(path);

    StoredSettings settings;
    settings.Open(path);
    settings.SetInt("TOTALCOINS", 20);
    // 256 KiB is 262144 bytes, far above the limit of 4096 set below, so the write is sure to fail
    // after it has begun and not before.
    settings.SetString("BIG", std::string(256 * 1024, 'x'));

    // A file size limit makes the write stop part-way, as a full disk would.
    FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.Active());
    testing::internal::CaptureStderr();
    const bool saved = settings.Save();
    // The second try fails for the same reason and checks two things: the change is still pending,
    // so Save does not report success for want of work, and the failure is not reported again.
    const bool savedAgain = settings.Save();
    const std::string message = testing::internal::GetCapturedStderr();
    limit.Lift();

    EXPECT_FALSE(saved);
    EXPECT_FALSE(savedAgain);
    EXPECT_TRUE(settings.IsDirty());
    EXPECT_EQ(CountLines(message), 1) << "a run of failures is reported once: " << message;
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_TRUE(OtherFiles(folder, "settings.json").empty());

    // Once writing works again, the pending changes go out.
    EXPECT_TRUE(settings.Save());
    StoredSettings reopened;
    reopened.Open(path);
    EXPECT_EQ(reopened.GetInt("TOTALCOINS"), 20);
}

TEST(StoredSettings, AnUnwritableFolderReportsFailure)
{
    TempFolder folder;
    // A regular file stands where the parent folder should be, so the folder cannot be made and
    // the settings file cannot be created under it.
    WriteAll(folder.File("not-a-folder"), "x");
    StoredSettings settings;
    testing::internal::CaptureStderr();
    settings.Open(folder.File("not-a-folder/settings.json"));
    settings.SetInt("TOTALCOINS", 1);
    EXPECT_FALSE(settings.Save());
    // These calls come 1.5 seconds apart, longer than the delay before a batch is written, so the
    // store has occasion to try again. The whole run of failures must still give one line.
    settings.Tick(1.0);
    settings.Tick(2.5);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountLines(message), 1) << message;
    EXPECT_TRUE(settings.IsDirty());
}

// A link planted where a temporary file could go never leads a save to the file it points to,
// and the settings are readable by their owner only.
TEST(StoredSettings, ASaveNeverWritesThroughALinkAndKeepsTheFilePrivate)
{
    TempFolder folder;
    const std::string path = folder.File("settings.json");
    WriteAll(folder.File("victim"), "precious");
    fs::create_symlink(folder.File("victim"), path + ".tmp");
    {
        StoredSettings settings;
        settings.Open(path);
        settings.SetInt("TOTALCOINS", 7);
        ASSERT_TRUE(settings.Save());
    }
    EXPECT_EQ(ReadAll(folder.File("victim")), "precious");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    std::vector<std::string> others = OtherFiles(folder, "settings.json");
    std::sort(others.begin(), others.end());
    // The list includes the planted link, so a save must leave it in place and add nothing beside
    // it.
    EXPECT_EQ(others, (std::vector<std::string>{"settings.json.tmp", "victim"})) << "no temporary file is left";
    StoredSettings reopened;
    reopened.Open(path);
    EXPECT_EQ(reopened.GetInt("TOTALCOINS"), 7);
}

// A named pipe once blocked the start forever; it is moved aside like any damaged file.
TEST(StoredSettings, ANamedPipeInPlaceOfTheFileIsNeverWaitedFor)
{
    TempFolder folder;
    const std::string path = folder.File("settings.json");
    // A plain open of a named pipe for reading blocks until some process opens it for writing.
    // Nobody does so here, so such an open would hang the test.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    StoredSettings settings;
    testing::internal::CaptureStderr();
    settings.Open(path);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("not a regular file"), std::string::npos) << message;
    settings.SetInt("TOTALCOINS", 2);
    ASSERT_TRUE(settings.Save());
    EXPECT_TRUE(fs::is_regular_file(path));
}

TEST(StoredSettings, OneBadEntryKeepsTheWellFormedOnes)
{
    TempFolder folder;
    const std::string path = folder.File("settings.json");
    const std::string original = R"({"format": "lumora-settings", "version": 1, "entries": [
        {"key": "TOTALCOINS", "int": 250}, {"key": "LUMORA_SAVED_LEVEL", "int": 1.5},
        {"key": "TIME_DAY_1", "string": "2024:3:7:9:5:2"}, {"key": "SOUND_KEY"}, 7,
        {"key": "MUSIC_KEY", "int": 0}, {"key": "MUSIC_KEY", "int": 1}]})";
    WriteAll(path, original);
    {
        StoredSettings settings;
        testing::internal::CaptureStderr();
        settings.Open(path);
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_EQ(CountLines(message), 1) << message;
        // The five are the level of 1.5, SOUND_KEY with no value, the bare 7 and both MUSIC_KEY
        // entries. The two kept are TOTALCOINS and TIME_DAY_1.
        EXPECT_NE(message.find("has 5 damaged entries; keeping the 2 well-formed ones"), std::string::npos) << message;
        EXPECT_EQ(settings.GetInt("TOTALCOINS"), 250);
        EXPECT_EQ(settings.GetString("TIME_DAY_1"), "2024:3:7:9:5:2");
        EXPECT_FALSE(settings.HasKey("LUMORA_SAVED_LEVEL"));
        EXPECT_FALSE(settings.HasKey("MUSIC_KEY")) << "a key given twice can trust neither value";
    }
    const std::vector<std::string> kept = OtherFiles(folder, "settings.json");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadAll(folder.File(kept[0])), original);
    StoredSettings reopened;
    testing::internal::CaptureStderr();
    reopened.Open(path);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the entries kept were saved in a clean file";
    EXPECT_EQ(reopened.GetInt("TOTALCOINS"), 250);
}

// The game never stores a coin total below 0: one in the file is damaged, like a malformed
// entry, and the rest of the file is kept. 0 and the largest total are whole coin totals.
TEST(StoredSettings, ACoinTotalBelowZeroIsADamagedEntry)
{
    struct Case
    {
        const char* stored;
        bool damaged;
    };
    // -1 and 0 lie on either side of the boundary, and 2147483647 is the largest integer the store
    // holds. Each case gets its own folder, so copies set aside are not counted twice.
    for (const Case& c : {Case{"-2147483593", true}, Case{"-1", true}, Case{"0", false}, Case{"2147483647", false}})
    {
        TempFolder folder;
        const std::string path = folder.File("settings.json");
        WriteAll(path, std::string(R"({"format": "lumora-settings", "version": 1, "entries": [
            {"key": "TOTALCOINS", "int": )") +
                           c.stored + R"(}, {"key": "LUMORA_SAVED_LEVEL", "int": 7}]})");
        StoredSettings settings;
        // The ranges must be known before Open, because entries are judged while the file loads.
        // The store has no rule of its own about coins.
        Lumora::StoredSettingsKey::DeclareRanges(settings);
        testing::internal::CaptureStderr();
        settings.Open(path);
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_EQ(settings.HasKey("TOTALCOINS"), !c.damaged) << c.stored;
        EXPECT_EQ(settings.GetInt("LUMORA_SAVED_LEVEL"), 7) << c.stored;
        // Both sides are booleans, so the message must appear when the entry is damaged and must
        // be absent when it is not.
        EXPECT_EQ(message.find("has 1 damaged entry; keeping the 1 well-formed one") != std::string::npos, c.damaged)
            << c.stored << ": " << message;
        EXPECT_EQ(OtherFiles(folder, "settings.json").size(), c.damaged ? 1u : 0u) << c.stored;
    }
}

// A file close to the size limit once loaded but could never be saved again; one read just
// under the limit still takes what a session adds to it.
TEST(StoredSettings, WhatFitsTheLimitToReadFitsItToWrite)
{
    TempFolder folder;
    const std::string path = folder.File("settings.json");
    // Written as the store writes, so the file reads back at its own size: 100 bytes short of
    // the limit.
    const std::string head = R"({"format": "lumora-settings", "version": 1, "entries": [)";
    const std::string tail = "\n]}\n";
    auto entry = [](const std::string& key, std::size_t length)
    { return R"({"key":")" + key + R"(","string":")" + std::string(length, 'v') + "\"}"; };
    std::string text = head;
    // An entry takes 4026 bytes for K0 with its separator: 4000 for the value and the rest for key
    // and punctuation. The loop adds one only while more than two lots of 4100 are free, so over
    // 4100 bytes remain when it ends. The filler "L" then comes out longer than any K entry, which
    // the check on the largest old entry relies on.
    for (int n = 0; text.size() + 2 * 4100 + tail.size() < StoredSettings::MaxFileBytes; ++n)
    {
        text += (n == 0 ? "\n" : ",\n") + entry("K" + std::to_string(n), 4000);
    }
    // What is left for the last entry after the 100 spare bytes, the tail and the two-byte
    // separator. Taking off the size of an "L" entry with an empty value gives the value's length,
    // so the text ends exactly 100 bytes under the limit.
    const std::size_t room = StoredSettings::MaxFileBytes - 100 - text.size() - tail.size() - 2;
    text += ",\n" + entry("L", room - entry("L", 0).size());
    text += tail;
    ASSERT_EQ(text.size(), StoredSettings::MaxFileBytes - 100);
    WriteAll(path, text);
    StoredSettings settings;
    testing::internal::CaptureStderr();
    settings.Open(path);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(settings.HasKey("K0"));
    settings.SetInt("TOTALCOINS", 1);
    EXPECT_TRUE(settings.Save());
    // A session's worth of progress: the level, every day of the reward table, a few characters.
    testing::internal::CaptureStderr();
    // In the layout above, TOTALCOINS takes 30 of the 100 spare bytes and this level 47, so the
    // first CLAIMED_DAY entry of 33 already goes over. All the additions come to about 2100 bytes,
    // less than "L" alone frees, so dropping one entry is enough.
    settings.SetInt("LUMORA_SAVED_LEVEL", 2000000000);
    for (int day = 1; day <= 9; ++day)
    {
        settings.SetInt("CLAIMED_DAY_" + std::to_string(day), 1);
        settings.SetString("TIME_DAY_" + std::to_string(day), "2027:12:31:23:59:59");
    }
    for (int character = 0; character < 40; ++character)
    {
        settings.SetInt("Character " + std::to_string(character), 1);
    }
    EXPECT_TRUE(settings.Save()) << "saving never stops on a full file";
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("dropped 1 old entry this game did not write"), std::string::npos) << message;
    {
        StoredSettings reopened;
        testing::internal::CaptureStderr();
        reopened.Open(path, StoredSettings::Access::ReadOnly);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "what was written reads back whole";
        EXPECT_EQ(reopened.GetInt("LUMORA_SAVED_LEVEL"), 2000000000);
        EXPECT_EQ(reopened.GetString("TIME_DAY_9"), "2027:12:31:23:59:59");
        EXPECT_EQ(reopened.GetInt("Character 39"), 1);
        EXPECT_EQ(reopened.GetInt("TOTALCOINS"), 1) << "the run's own entries are never dropped";
        EXPECT_FALSE(reopened.HasKey("L")) << "the largest old entry goes first";
        EXPECT_TRUE(reopened.HasKey("K0"));
    }

    // Spaces after a JSON document are legal, so only the size can make this file unacceptable.
    // Opening it with the store already in use must also clear what was loaded before, which is
    // why K0 has to be gone.
    WriteAll(path, text + std::string(StoredSettings::MaxFileBytes, ' '));
    testing::internal::CaptureStderr();
    settings.Open(path);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("larger than"), std::string::npos);
    EXPECT_FALSE(settings.HasKey("K0"));
}

// The second game on a save folder reads what the first saved and never writes or moves it.
TEST(StoredSettings, ReadOnlyAccessNeverWritesOrMovesTheFile)
{
    TempFolder folder;
    const std::string path = folder.File("settings.json");
    WriteAll(path, ValidFile());
    {
        StoredSettings settings;
        settings.Open(path, StoredSettings::Access::ReadOnly);
        EXPECT_EQ(settings.GetInt("TOTALCOINS"), 250);
        settings.SetInt("TOTALCOINS", 1);
        // Save reports success though nothing is written, so a read-only session does not look
        // like a failing disk. The change is still in memory when the scope ends, and closing must
        // not write it either.
        EXPECT_TRUE(settings.Save());
    }
    EXPECT_EQ(ReadAll(path), ValidFile());
    WriteAll(path, "damaged");
    StoredSettings settings;
    testing::internal::CaptureStderr();
    settings.Open(path, StoredSettings::Access::ReadOnly);
    EXPECT_EQ(CountLines(testing::internal::GetCapturedStderr()), 1);
    EXPECT_EQ(ReadAll(path), "damaged");
    EXPECT_TRUE(OtherFiles(folder, "settings.json").empty());
}

TEST(FolderLock, OneHolderAtATimeUntilItLetsGo)
{
    TempFolder folder;
    std::string reason;
    Engine::FolderLock first;
    // Both locks live in one process, so the lock must tell its holders apart by object: one that
    // belonged to the process as a whole would let the second in.
    Engine::FolderLock second;
    EXPECT_EQ(first.Acquire(folder.Path(), reason), Engine::FolderLock::Result::Locked);
    EXPECT_EQ(second.Acquire(folder.Path(), reason), Engine::FolderLock::Result::Taken);
    EXPECT_FALSE(second.Held());
    first.Release();
    EXPECT_EQ(second.Acquire(folder.Path(), reason), Engine::FolderLock::Result::Locked);
    // The first lock is free again here, so the refusal comes from the missing folder. It is a
    // result of its own, so a caller can tell it from a folder that somebody else holds.
    EXPECT_EQ(first.Acquire(folder.File("missing"), reason), Engine::FolderLock::Result::Unavailable);
    EXPECT_NE(reason.find("missing"), std::string::npos) << reason;
}

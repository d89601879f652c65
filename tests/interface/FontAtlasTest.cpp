/*
 * Checks the font atlas and the locator that finds its font files. The fixture's tests share one
 * atlas, built once from an installed font, and are skipped when none is found; those that move an
 * atlas or bake it letter by letter build their own from the same files. The baked distance field
 * is held against stb_truetype's own, and the shared atlas serves as the reference for the one
 * baked on demand. The decoding, error and locator tests need no installed font: they work on
 * literal bytes or on small files written to a temporary folder, and look at the paths chosen and
 * the messages given.
 */
#include "interface/FontAtlas.h"

#include "interface/FontLocator.h"
#include "screens/EndGameViewController.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

using namespace Lumora;

namespace
{

using Weight = FontAtlas::Weight;

// The default content is no font at all. That is enough for the locator tests, where names and
// places decide, and gives the atlas a file it has to refuse.
void Touch(const std::string& path, const std::string& content = "not really a font")
{
    std::ofstream(path, std::ios::binary) << content;
}

// One atlas from the system's DejaVu for every test of this file: rasterising takes a moment.
class FontAtlasTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        std::string message;
        // No environment value is passed and no folders are searched, so just the known files
        // count. If none is there the atlas stays null and SetUp skips the tests.
        if (!FontLocator::Locate(nullptr, FontLocator::KnownFiles(), {}, files, message))
        {
            return;
        }
        atlas = new FontAtlas();
        std::string error;
        ASSERT_TRUE(atlas->Build(files.regular, files.bold, error)) << error;
        boldIsOwnFile = files.bold != files.regular;
    }
    static void TearDownTestSuite()
    {
        delete atlas;
        atlas = nullptr;
    }
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so the tests can use atlas without a
        // null check.
        if (atlas == nullptr)
        {
            GTEST_SKIP() << FontLocator::MissingFontMessage();
        }
    }

    static FontAtlas* atlas;
    // Kept beside the atlas because some tests build their own from the same files or read the
    // font data directly.
    static FontFiles files;
    static bool boldIsOwnFile;
};

FontAtlas* FontAtlasTest::atlas = nullptr;
FontFiles FontAtlasTest::files;
bool FontAtlasTest::boldIsOwnFile = false;

TEST_F(FontAtlasTest, BuildsEveryLetterOfLatin1InBothWeights)
{
    EXPECT_GE(atlas->Width(), 256);
    EXPECT_GE(atlas->Height(), 256);
    for (Weight weight : {Weight::Regular, Weight::Bold})
    {
        for (char32_t c = 32; c <= 255; ++c)
        {
            // 127 to 159 are DEL and the C1 control codes, which have no letter to draw.
            if (c >= 127 && c < 160)
            {
                continue;
            }
            EXPECT_TRUE(atlas->HasGlyph(weight, c)) << "code point " << static_cast<int>(c);
        }
        EXPECT_TRUE(atlas->HasGlyph(weight, U'\u20AC'));
        EXPECT_TRUE(atlas->HasGlyph(weight, U'\u2026'));
        // HasGlyph must say no here, although Glyph would still answer with the question mark
        // drawn in its place.
        EXPECT_FALSE(atlas->HasGlyph(weight, U'\u4E2D'));
    }
    EXPECT_TRUE(boldIsOwnFile) << "DejaVu's bold face sits next to the regular one";
}

TEST_F(FontAtlasTest, GlyphsPointAtTheirInkInTheDistanceField)
{
    const FontGlyph& a = atlas->Glyph(Weight::Regular, U'A');
    ASSERT_TRUE(a.visible);
    // A space has no quad to draw but still moves the pen, so visible and advance are checked
    // apart.
    EXPECT_FALSE(atlas->Glyph(Weight::Regular, U' ').visible);
    EXPECT_GT(atlas->Glyph(Weight::Regular, U' ').advance, 0.2f);
    ASSERT_LT(a.u0, a.u1);
    ASSERT_LT(a.v0, a.v1);
    EXPECT_LE(a.u1, 1.0f);
    EXPECT_LE(a.v1, 1.0f);
    // The quad stands on the baseline and reaches about a capital's height (0.73 em) above it,
    // widened by the field's reach on every side.
    const float reach = static_cast<float>(FontAtlas::FieldReach) / FontAtlas::BakeEmPixels;
    EXPECT_NEAR(a.y0, -reach, 0.03f);
    EXPECT_NEAR(a.y1, 0.73f + reach, 0.04f);

    // Texels at the quad's border are outside the letter (below 128); some inside are ink.
    const int x0 = static_cast<int>(a.u0 * static_cast<float>(atlas->Width()));
    // u1 marks the edge past the last column, so one is taken off to get the last texel itself: a
    // quad over columns 10 to 29 has its right edge at 30.
    const int x1 = static_cast<int>(a.u1 * static_cast<float>(atlas->Width())) - 1;
    const int y0 = static_cast<int>(a.v0 * static_cast<float>(atlas->Height()));
    const int y1 = static_cast<int>(a.v1 * static_cast<float>(atlas->Height())) - 1;
    int ink = 0;
    for (int y = y0; y <= y1; ++y)
    {
        for (int x = x0; x <= x1; ++x)
        {
            const int value = atlas->Pixels()[static_cast<std::size_t>(y * atlas->Width() + x)];
            if (x == x0 || x == x1 || y == y0 || y == y1)
            {
                EXPECT_LT(value, 128) << x << "," << y;
            }
            ink += value > 128 ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 100);
}

TEST_F(FontAtlasTest, TheFieldMatchesStbTruetypesExactOneTexelForTexel)
{
    // stb_truetype's own field measures every texel against the true curves; the atlas bakes
    // from flattened outlines in a fraction of the time and must not drift from it. Letters with
    // tight curves, crossings, holes, accents and marks beyond Latin-1, in both weights.
    const std::u32string letters = U"Ag@&S%8\u00E9\u00DF\u20AC\u2605";
    const std::string* paths[2] = {&files.regular, &files.bold};
    // When there is no separate bold file, both rounds read the same one and still check each of
    // the atlas's weights against it.
    for (int f = 0; f < 2; ++f)
    {
        std::ifstream in(*paths[f], std::ios::binary);
        // stb_truetype keeps a pointer into this buffer instead of copying it, so the vector has
        // to outlive info.
        const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        stbtt_fontinfo info;
        ASSERT_NE(stbtt_InitFont(&info, file.data(), stbtt_GetFontOffsetForIndex(file.data(), 0)), 0);
        // The same em size as the bake; at another scale the boxes would differ in size and could
        // not be compared texel by texel.
        const float scale = stbtt_ScaleForMappingEmToPixels(&info, FontAtlas::BakeEmPixels);
        const Weight weight = f == 0 ? Weight::Regular : Weight::Bold;
        for (char32_t c : letters)
        {
            const FontGlyph& glyph = atlas->Glyph(weight, c);
            ASSERT_TRUE(glyph.visible) << static_cast<int>(c);
            int w = 0;
            int h = 0;
            int xoff = 0;
            int yoff = 0;
            // The value is 128 on the outline and changes by 128 / FieldReach per pixel, so it
            // falls to 0 at FieldReach pixels outside, and half that distance gives 64. The
            // padding is FieldReach too, so the box takes in the whole falloff.
            unsigned char* exact = stbtt_GetCodepointSDF(&info, scale, static_cast<int>(c), FontAtlas::FieldReach, 128,
                                                         128.0f / FontAtlas::FieldReach, &w, &h, &xoff, &yoff);
            ASSERT_NE(exact, nullptr);
            // Texture coordinates are fractions of the atlas size. Rounding brings back the whole
            // texel, where truncating could land one too low after a float error.
            const int x0 = static_cast<int>(std::lround(glyph.u0 * static_cast<float>(atlas->Width())));
            const int y0 = static_cast<int>(std::lround(glyph.v0 * static_cast<float>(atlas->Height())));
            EXPECT_EQ(static_cast<int>(std::lround(glyph.u1 * static_cast<float>(atlas->Width()))) - x0, w);
            EXPECT_EQ(static_cast<int>(std::lround(glyph.v1 * static_cast<float>(atlas->Height()))) - y0, h);
            EXPECT_NEAR(glyph.x0 * FontAtlas::BakeEmPixels, static_cast<float>(xoff), 1e-3f);
            int worst = 0;
            for (int y = 0; y < h; ++y)
            {
                for (int x = 0; x < w; ++x)
                {
                    // Atlas rows are Width() texels long, while the exact field is packed with w
                    // per row, hence the two ways of indexing.
                    const int baked = atlas->Pixels()[static_cast<std::size_t>((y0 + y) * atlas->Width() + x0 + x)];
                    worst = std::max(worst, std::abs(baked - static_cast<int>(exact[y * w + x])));
                }
            }
            EXPECT_LE(worst, 1) << "code point " << static_cast<int>(c) << " weight " << f;
            // stb_truetype allocated the field, so its own function frees it. The checks since
            // then are EXPECTs, which don't return early, so this line is reached.
            stbtt_FreeSDF(exact, nullptr);
        }
    }
}

TEST_F(FontAtlasTest, AMovedAtlasTakesEveryLetterAlong)
{
    FontAtlas source;
    std::string error;
    ASSERT_TRUE(source.Build(files.regular, files.bold, error)) << error;
    // A copy, not a reference: the atlas it comes from is emptied by the move below.
    const FontGlyph before = source.Glyph(Weight::Bold, U'Q');
    const std::size_t texels = source.Pixels().size();

    FontAtlas moved(std::move(source));
    EXPECT_TRUE(moved.IsBuilt());
    EXPECT_FALSE(source.IsBuilt());
    EXPECT_TRUE(source.Pixels().empty());
    EXPECT_EQ(moved.Pixels().size(), texels);
    const FontGlyph& after = moved.Glyph(Weight::Bold, U'Q');
    EXPECT_FLOAT_EQ(after.u0, before.u0);
    EXPECT_FLOAT_EQ(after.v1, before.v1);
    EXPECT_FLOAT_EQ(after.advance, before.advance);

    // Move assignment has to hand over everything too; the equal width shows that the advances
    // came along.
    FontAtlas assigned;
    assigned = std::move(moved);
    EXPECT_TRUE(assigned.IsBuilt());
    EXPECT_FALSE(moved.IsBuilt());
    EXPECT_FLOAT_EQ(assigned.MeasureWidth("Quick", Weight::Regular, 20.0f),
                    atlas->MeasureWidth("Quick", Weight::Regular, 20.0f));
}

// At size 100 the advances listed below add up to 75.2 + 61.5 + 27.8 + 27.8 + 61.2 = 253.5.
TEST_F(FontAtlasTest, MeasuresTextLikeTheFontDoes)
{
    // DejaVu Sans advances (em): H 0.752, e 0.615, l 0.278, o 0.612.
    EXPECT_NEAR(atlas->MeasureWidth("Hello", Weight::Regular, 100.0f), 253.5f, 2.0f);
    EXPECT_FLOAT_EQ(atlas->MeasureWidth("", Weight::Regular, 100.0f), 0.0f);
    EXPECT_NEAR(atlas->MeasureWidth("Hello", Weight::Regular, 50.0f),
                atlas->MeasureWidth("Hello", Weight::Regular, 100.0f) * 0.5f, 0.01f);
    EXPECT_LT(atlas->MeasureWidth("iiii", Weight::Regular, 40.0f), atlas->MeasureWidth("WWWW", Weight::Regular, 40.0f));
    EXPECT_GT(atlas->MeasureWidth("LEVEL 12", Weight::Bold, 40.0f),
              atlas->MeasureWidth("LEVEL 12", Weight::Regular, 40.0f));
    // Kerning pulls the pair together.
    EXPECT_LT(atlas->MeasureWidth("AV", Weight::Regular, 100.0f),
              atlas->MeasureWidth("A", Weight::Regular, 100.0f) + atlas->MeasureWidth("V", Weight::Regular, 100.0f) -
                  1.0f);
    // Lines are measured apart, the widest counts.
    EXPECT_FLOAT_EQ(atlas->MeasureWidth("ab\nabcdef\nabc", Weight::Regular, 30.0f),
                    atlas->MeasureWidth("abcdef", Weight::Regular, 30.0f));
    // A letter the atlas lacks takes the room of the question mark drawn for it.
    EXPECT_FLOAT_EQ(atlas->MeasureWidth("\xE4\xB8\xAD", Weight::Regular, 30.0f),
                    atlas->MeasureWidth("?", Weight::Regular, 30.0f));
    EXPECT_FLOAT_EQ(atlas->MeasureWidth("ab\r\t", Weight::Regular, 30.0f),
                    atlas->MeasureWidth("ab", Weight::Regular, 30.0f))
        << "control characters take no room";
    EXPECT_FLOAT_EQ(atlas->MeasureWidth("caf\xC3\xA9", Weight::Regular, 30.0f),
                    atlas->LineWidth(U"caf\u00E9", Weight::Regular, 30.0f));

    EXPECT_GT(atlas->Ascent(Weight::Regular), 0.8f);
    // Descent is negative, measured below the baseline, so ascent minus descent is the full height
    // from top to bottom.
    EXPECT_LT(atlas->Descent(Weight::Regular), -0.15f);
    EXPECT_GE(atlas->LineHeight(Weight::Regular), atlas->Ascent(Weight::Regular) - atlas->Descent(Weight::Regular));
    // Three lines have two steps from baseline to baseline, plus the ascent of the first line and
    // the descent of the last.
    EXPECT_NEAR(atlas->BlockHeight(3, Weight::Regular, 10.0f),
                10.0f * (2.0f * atlas->LineHeight(Weight::Regular) + atlas->Ascent(Weight::Regular) -
                         atlas->Descent(Weight::Regular)),
                1e-4f);
}

// An atlas that bakes each letter when drawn holds, letter for letter, what a whole bake holds:
// the places and sizes from the start, the texels and mip levels of each letter once it is asked
// for, and everything once the rest is baked.
TEST_F(FontAtlasTest, LettersBakedWhenDrawnAreTheLettersOfAWholeBake)
{
    // This local atlas hides the fixture's shared one, which is therefore written as
    // FontAtlasTest::atlas and stands for the whole bake.
    FontAtlas atlas;
    atlas.SetBaking(FontAtlas::Baking::WhenDrawn);
    std::string error;
    ASSERT_TRUE(atlas.Build(files.regular, files.bold, error)) << error;
    ASSERT_TRUE(atlas.StillBaking());
    // Equal sizes are required first, since coordinates from one atlas are used below to read
    // texels of the other.
    ASSERT_EQ(atlas.Width(), FontAtlasTest::atlas->Width());
    ASSERT_EQ(atlas.Height(), FontAtlasTest::atlas->Height());
    const int w = atlas.Width();
    const std::vector<std::uint8_t>& whole = FontAtlasTest::atlas->Pixels();
    ASSERT_EQ(whole.size(), atlas.Pixels().size());

    // The texels of one letter's field, and at mip level `level` those made from its field alone
    // (the ones on its border also take in its neighbours).
    auto box = [w, h = atlas.Height()](const std::vector<std::uint8_t>& texels, const FontGlyph& g, int level)
    {
        const int scale = 1 << level;
        // The start is rounded up and the end down, so a mip texel counts only if all the texels
        // under it belong to the letter. At level 2 a letter from column 10 up to 30 gives mip
        // columns 3 up to 7, made from 12 up to 28.
        const int x0 = (static_cast<int>(std::lround(g.u0 * static_cast<float>(w))) + scale - 1) / scale;
        const int x1 = static_cast<int>(std::lround(g.u1 * static_cast<float>(w))) / scale;
        const int y0 = (static_cast<int>(std::lround(g.v0 * static_cast<float>(h))) + scale - 1) / scale;
        const int y1 = static_cast<int>(std::lround(g.v1 * static_cast<float>(h))) / scale;
        std::vector<std::uint8_t> out;
        for (int y = y0; y < y1; ++y)
        {
            for (int x = x0; x < x1; ++x)
            {
                out.push_back(texels[static_cast<std::size_t>(y * (w / scale) + x)]);
            }
        }
        return out;
    };
    // Taken from the shared atlas, because asking the new one would bake the letter before the
    // check that it is still blank.
    const FontGlyph& reference = FontAtlasTest::atlas->Glyph(Weight::Bold, U'W');
    EXPECT_EQ(box(atlas.Pixels(), reference, 0), std::vector<std::uint8_t>(box(whole, reference, 0).size(), 0))
        << "no letter is baked before it is asked for";
    // Asking for the glyph is what bakes it, so the texels found to be zero above must now match
    // the whole bake.
    const FontGlyph& g = atlas.Glyph(Weight::Bold, U'W');
    EXPECT_EQ(g.u0, reference.u0);
    EXPECT_EQ(g.v1, reference.v1);
    EXPECT_EQ(g.x0, reference.x0);
    EXPECT_EQ(g.advance, reference.advance);
    EXPECT_EQ(box(atlas.Pixels(), g, 0), box(whole, reference, 0));
    // Mips() leaves out the full-size level, so index 1 is level 2, a quarter of the width.
    EXPECT_EQ(box(atlas.Mips()[1], g, 2), box(FontAtlasTest::atlas->Mips()[1], reference, 2));
    // A letter the font lacks is drawn as '?', which is baked for it.
    atlas.Glyph(Weight::Regular, U'\u4E00');
    // Again looked up in the shared atlas: asking the new one for '?' would bake it and hide a
    // missing fallback.
    const FontGlyph& question = FontAtlasTest::atlas->Glyph(Weight::Regular, U'?');
    EXPECT_EQ(box(atlas.Pixels(), question, 0), box(whole, question, 0));
    EXPECT_TRUE(atlas.StillBaking());

    // Letters baked earlier must come through this unchanged: the comparison below takes in all
    // texels and mip levels, with those where neighbours meet.
    atlas.BakeEverything();
    EXPECT_FALSE(atlas.StillBaking());
    EXPECT_EQ(atlas.Pixels(), whole);
    EXPECT_EQ(atlas.Mips(), FontAtlasTest::atlas->Mips());
}

TEST(FontAtlasUtf8, DecodesWellFormedAndMarksBrokenBytes)
{
    struct Case
    {
        std::string utf8;
        std::u32string expected;
    };
    // One question mark stands for each byte that can't be decoded, and decoding goes on at the
    // next byte: ED A0 80 gives three, while C3 before a bracket gives one and keeps the bracket.
    const std::vector<Case> cases = {
        {"Ab 1", U"Ab 1"},
        {"\xC3\xA9\xC3\x9F", U"\u00E9\u00DF"},
        {"\xE2\x82\xAC", U"\u20AC"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"a\xC3", U"a?"},         // cut short at the end
        {"\xC3(", U"?("},         // a lead byte without its follower
        {"\xC0\xAF", U"??"},      // overlong slash
        {"\xED\xA0\x80", U"???"}, // a lone surrogate
        {"\x80x", U"?x"},         // a follower without a lead
    };
    // Shared by all cases, so DecodeUtf8 has to replace the old content and not append to it.
    std::u32string out;
    for (const Case& c : cases)
    {
        FontAtlas::DecodeUtf8(c.utf8, out);
        EXPECT_EQ(out, c.expected) << c.utf8;
    }
}

TEST(FontAtlasErrors, AMissingOrBrokenFileSaysWhichAndWhy)
{
    TempFolder folder;
    FontAtlas atlas;
    std::string error;
    const std::string missing = folder.File("NoSuchFont.ttf");
    EXPECT_FALSE(atlas.Build(missing, missing, error));
    EXPECT_NE(error.find(missing), std::string::npos) << error;
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    EXPECT_FALSE(atlas.IsBuilt());
    // An atlas that failed to build can still be asked for a width and gives zero.
    EXPECT_FLOAT_EQ(atlas.MeasureWidth("Hello", Weight::Regular, 20.0f), 0.0f);

    const std::string junk = folder.File("Junk.ttf");
    Touch(junk);
    // The same atlas and error string are used again, so the second failure has to report its own
    // file and reason.
    EXPECT_FALSE(atlas.Build(junk, junk, error));
    EXPECT_NE(error.find(junk), std::string::npos) << error;
    EXPECT_NE(error.find("not a TrueType font"), std::string::npos) << error;
}

TEST(FontLocatorTest, TheEnvironmentComesFirstAndAWrongValueIsReported)
{
    TempFolder folder;
    const std::string chosen = folder.File("Chosen.ttf");
    // The bold face isn't passed in; it is found by its name beside the regular one.
    const std::string chosenBold = folder.File("Chosen-Bold.ttf");
    const std::string known = folder.File("Known.ttf");
    Touch(chosen);
    Touch(chosenBold);
    Touch(known);

    FontFiles files;
    std::string message;
    // The known file exists too, so this shows that the environment's choice wins.
    ASSERT_TRUE(FontLocator::Locate(chosen.c_str(), {known}, {}, files, message));
    EXPECT_EQ(files.regular, chosen);
    EXPECT_EQ(files.bold, chosenBold);
    EXPECT_TRUE(message.empty()) << message;

    const std::string wrong = folder.File("Gone.ttf");
    // A wrong value is no failure: the search goes on through the known files, passes the missing
    // one and returns true, with the message left as a warning.
    ASSERT_TRUE(FontLocator::Locate(wrong.c_str(), {folder.File("Missing.ttf"), known}, {}, files, message));
    EXPECT_EQ(files.regular, known);
    EXPECT_EQ(files.bold, known) << "no bold beside it: the regular face serves both";
    EXPECT_NE(message.find("LUMORA_FONT"), std::string::npos) << message;
    EXPECT_NE(message.find(wrong), std::string::npos) << message;

    // An empty variable counts as unset.
    ASSERT_TRUE(FontLocator::Locate("", {known}, {}, files, message));
    // An earlier call filled this string, so finding it empty shows that Locate clears it.
    EXPECT_TRUE(message.empty()) << message;
}

TEST(FontLocatorTest, SearchesFoldersForAPlainSansFaceAndItsBold)
{
    TempFolder folder;
    const std::string nested = folder.File("vendor");
    std::filesystem::create_directories(nested + "/sub");
    // AaMono and Acme-Bold sort before Acme-Regular, so simply taking the first name would pick
    // the wrong face. Serif, italic and text files have to be passed over as well.
    for (const char* name :
         {"AaMono.ttf", "AcmeSerif.ttf", "Acme-Italic.ttf", "readme.txt", "Acme-Regular.ttf", "Acme-Bold.ttf"})
    {
        Touch(nested + "/sub/" + name);
    }
    FontFiles files;
    std::string message;
    // The first folder doesn't exist and must not stop the search; the fonts lie two levels below
    // the second.
    ASSERT_TRUE(FontLocator::Locate(nullptr, {}, {folder.File("absent"), folder.Path()}, files, message));
    EXPECT_EQ(files.regular, nested + "/sub/Acme-Regular.ttf");
    EXPECT_EQ(files.bold, nested + "/sub/Acme-Bold.ttf");

    // A folder named by the variable is searched the same way, before anything else.
    ASSERT_TRUE(FontLocator::Locate(nested.c_str(), {folder.File("Known.ttf")}, {}, files, message));
    EXPECT_EQ(files.regular, nested + "/sub/Acme-Regular.ttf");

    // A preferred family wins over the alphabetical first.
    Touch(nested + "/DejaVuSans.ttf");
    ASSERT_TRUE(FontLocator::Locate(nullptr, {}, {folder.Path()}, files, message));
    EXPECT_EQ(files.regular, nested + "/DejaVuSans.ttf");
}

TEST(FontLocatorTest, NoFontAnywhereNamesThePackageToInstall)
{
    TempFolder folder;
    // A monospaced face doesn't count as a find, even when it is the only font there.
    Touch(folder.File("OnlyMono.ttf"));
    FontFiles files;
    std::string message;
    EXPECT_FALSE(FontLocator::Locate(nullptr, {folder.File("DejaVuSans.ttf")}, {folder.Path()}, files, message));
    EXPECT_NE(message.find("fonts-dejavu-core"), std::string::npos) << message;
    EXPECT_NE(message.find("apt-get install"), std::string::npos) << message;

    // With a wrong value and nothing else to try, the message has to carry both the variable's
    // name and the package.
    EXPECT_FALSE(FontLocator::Locate(folder.File("Nope.ttf").c_str(), {}, {}, files, message));
    EXPECT_NE(message.find("LUMORA_FONT"), std::string::npos) << message;
    EXPECT_NE(message.find("fonts-dejavu-core"), std::string::npos) << message;
}

TEST_F(FontAtlasTest, TheEndScreensCountFitsTheDigitAdvanceItIsLaidOutWith)
{
    // The end screen places the collected count beside its coin icon by its digit count; a
    // face with wider digits would push a long count out of its bar.
    for (const char* count : {"0", "1", "4", "7", "8", "2147483647", "4294967295", "8888888888"})
    {
        // At size 1 the width comes out in em, to be held against DigitAdvance times the number of
        // digits: a ten-digit count may take up to ten advances.
        const float width = atlas->MeasureWidth(count, Weight::Bold, 1.0f);
        EXPECT_LE(width, EndGameViewController::DigitAdvance * static_cast<float>(std::strlen(count))) << count;
    }
}

} // namespace

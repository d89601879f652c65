#pragma once

#include "interface/GlyphField.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Lumora
{

struct GlyphBaker;

// One letter in the atlas. The quad is relative to the pen on the baseline, in em units (multiply
// by the font size), y up; the texture corners are in 0..1 with v growing downwards, as the
// bitmap rows are stored.
struct FontGlyph
{
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 0.0f;
    float v1 = 0.0f;
    float advance = 0.0f;
    // Space and other letters without ink have no quad.
    bool visible = false;
};

// The letters of the interface: ASCII, Latin-1 and a few typographic marks in a regular and a bold
// weight, rasterised once from TrueType files into one texture as distance fields. A distance
// field stays sharp at every size the canvas scales text to, so one bake serves the 20 px labels
// of a small window and the 150 px titles of a large one.
//
// Building reads plain files and fills memory only; the GL texture is made on first use, so the
// atlas can be built (on any thread) and measured without a window. Once the texture is made the
// atlas drops its own copy of the texels; a texture released for a new context is baked again.
//
// Where there is no thread to bake on (the browser), the atlas can bake each letter when it is
// first asked for instead: Build then only measures and places the letters (every letter keeps
// the place and texels a whole bake gives it), Glyph bakes the letter it returns, Texture
// uploads what was baked since its last call, and bakes the letters nobody asked for yet a few
// milliseconds at a time, at most once per frame or so. Such an atlas is for one thread.
class FontAtlas
{
  public:
    enum class Weight
    {
        Regular,
        Bold,
    };

    // Pixels per em the letters are rasterised at, and how far (in those pixels) the distance
    // field reaches beyond each outline.
    static constexpr float BakeEmPixels = 56.0f;
    static constexpr int FieldReach = GlyphField::Reach;

    enum class Baking
    {
        // Every letter in Build.
        AllAtOnce,
        // Each letter when first drawn, the rest in slices as the texture is used.
        WhenDrawn,
    };
    // How the atlases built from now on bake (AllAtOnce unless told).
    static void SetDefaultBaking(Baking baking);

    FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;
    // An atlas built on a worker thread is moved to the renderer that draws with it; the texture,
    // if one was made, goes along.
    FontAtlas(FontAtlas&& other) noexcept;
    FontAtlas& operator=(FontAtlas&& other) noexcept;
    // Deletes the texture: needs the GL context it was made in to be current, if one was made.
    ~FontAtlas();

    // Reads both files and rasterises every letter. On failure the atlas is left empty and
    // `error` says which file could not be used and why. The bold file may be the regular one.
    bool Build(const std::string& regularPath, const std::string& boldPath, std::string& error);
    bool IsBuilt() const { return built; }
    // Before Build: this atlas's way of baking.
    void SetBaking(Baking way) { baking = way; }
    // True while some letter is still to be baked (WhenDrawn only).
    bool StillBaking() const { return baker != nullptr; }
    // Bakes every letter still waiting, now.
    void BakeEverything();

    int Width() const { return width; }
    int Height() const { return height; }
    // One byte per texel: 128 on the outline, more inside, less outside. Empty once the texture
    // is made (and every letter baked).
    const std::vector<std::uint8_t>& Pixels() const { return pixels; }
    // Levels 1 onwards of the mip chain, alongside the texels.
    const std::vector<std::vector<std::uint8_t>>& Mips() const { return mips; }
    // How much a texel value changes per texel of distance from the outline, in 0..1 units.
    static float FieldSlope() { return FieldSlopeTexel / 255.0f; }

    // The GL texture (single red channel), uploaded on the first call; 0 if not built. Letters
    // baked when drawn reach the texture at the next call after their Glyph.
    unsigned int Texture();
    // Deletes the texture (while its context is current); the next Texture() bakes the letters
    // again from the same files and uploads them.
    void ReleaseTexture();

    // The letter, '?' for one the atlas does not hold, or nothing for a control character.
    // Bakes the letter first if it waits to be baked.
    const FontGlyph& Glyph(Weight weight, char32_t codepoint) const;
    bool HasGlyph(Weight weight, char32_t codepoint) const;
    // Extra advance between two letters, in em units (pairs of ASCII letters only).
    float Kerning(Weight weight, char32_t left, char32_t right) const;

    // Font metrics in em units: ascent above the baseline (positive), descent below (negative),
    // and the distance from one baseline to the next.
    float Ascent(Weight weight) const { return faces[Index(weight)].ascent; }
    float Descent(Weight weight) const { return faces[Index(weight)].descent; }
    float LineHeight(Weight weight) const { return faces[Index(weight)].lineHeight; }

    // Width of one line (no '\n') at `size` pixels per em, kerning included.
    float LineWidth(std::u32string_view line, Weight weight, float size) const;
    // Width of the widest line of UTF-8 text split at '\n'.
    float MeasureWidth(std::string_view utf8, Weight weight, float size) const;
    // Height of the block that `lines` lines take: first ascent to last descent.
    float BlockHeight(int lines, Weight weight, float size) const;

    // UTF-8 to code points; a malformed sequence reads as one '?' per bad byte.
    static void DecodeUtf8(std::string_view utf8, std::u32string& out);

  private:
    static constexpr float FieldSlopeTexel = 128.0f / static_cast<float>(FieldReach);
    static constexpr char32_t FirstKerned = 32;
    static constexpr char32_t LastKerned = 126;
    static constexpr int KernedCount = static_cast<int>(LastKerned - FirstKerned + 1);

    struct Face
    {
        std::vector<FontGlyph> glyphs;
        // Glyph index by code point for 0..255; the few marks beyond are looked up in `extra`.
        int latin[256];
        std::vector<std::pair<char32_t, int>> extra;
        std::vector<float> kerning;
        float ascent = 0.0f;
        float descent = 0.0f;
        float lineHeight = 0.0f;
        int fallback = -1;
    };

    static int Index(Weight weight) { return weight == Weight::Bold ? 1 : 0; }
    int Find(const Face& face, char32_t codepoint) const;
    void MakeMips();
    // Bakes one waiting letter into the texels and the mip levels below them.
    void BakeLetter(int letter) const;
    // Sends the letters baked since the last upload to the texture.
    void UploadFresh();
    // Bakes waiting letters for a slice of time, if a slice is due.
    void BakeSlice();
    void FinishBaking();

    std::string regularFile;
    std::string boldFile;
    Face faces[2];
    Baking baking;
    // Letters baked when drawn write to these from const lookups.
    mutable std::vector<std::uint8_t> pixels;
    // Levels 1 onwards of the mip chain, made with the texels.
    mutable std::vector<std::vector<std::uint8_t>> mips;
    // The fonts and the letters still to bake, while some are.
    std::unique_ptr<GlyphBaker> baker;
    int width = 0;
    int height = 0;
    bool built = false;
    unsigned int texture = 0;
};

} // namespace Lumora

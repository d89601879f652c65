#include "interface/FontAtlas.h"
#include "interface/FontLocator.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using namespace Lumora;

namespace
{

// One level of a texture, read back from the driver.
std::vector<std::uint8_t> Level(GLuint texture, int index, int width, int height)
{
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, index, GL_RED, GL_UNSIGNED_BYTE, out.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    return out;
}

// Letters baked when drawn reach the texture after their Glyph, and the rest follow in slices
// while the texture is used: in the end the driver holds exactly what a whole bake uploads, mip
// levels included.
TEST(FontAtlasUpload, LettersBakedWhenDrawnEndAsAWholeBakeInTheTexture)
{
    FontFiles files;
    std::string message;
    if (!FontLocator::Locate(files, message))
    {
        GTEST_SKIP() << FontLocator::MissingFontMessage();
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
    {
        GTEST_SKIP() << "no video: " << SDL_GetError();
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_Window* window = SDL_CreateWindow("atlas", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr)
    {
        GTEST_SKIP() << "no GL 3.3 context: " << SDL_GetError();
    }

    FontAtlas whole;
    std::string error;
    ASSERT_TRUE(whole.Build(files.regular, files.bold, error)) << error;
    const std::vector<std::uint8_t> texels = whole.Pixels();
    const std::vector<std::vector<std::uint8_t>> mips = whole.Mips();
    const int w = whole.Width();
    const int h = whole.Height();

    FontAtlas atlas;
    atlas.SetBaking(FontAtlas::Baking::WhenDrawn);
    ASSERT_TRUE(atlas.Build(files.regular, files.bold, error)) << error;
    for (char32_t c : std::u32string(U"Play"))
    {
        atlas.Glyph(FontAtlas::Weight::Bold, c);
    }
    const GLuint texture = atlas.Texture();
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(Level(texture, 0, w, h), atlas.Pixels()) << "the letters asked for went up with the texture";
    EXPECT_NE(Level(texture, 0, w, h), texels) << "the others wait";

    // A letter asked for later is in the texture, its mip levels too, after the next call.
    atlas.Glyph(FontAtlas::Weight::Regular, U'Q');
    atlas.Glyph(FontAtlas::Weight::Regular, U'\u2605');
    ASSERT_EQ(atlas.Texture(), texture);
    EXPECT_EQ(Level(texture, 0, w, h), atlas.Pixels());
    ASSERT_GE(atlas.Mips().size(), 3u);
    EXPECT_EQ(Level(texture, 3, w >> 3, h >> 3), atlas.Mips()[2]);

    // The texture in use, frame after frame, takes in the rest.
    for (int frame = 0; frame < 2000 && atlas.StillBaking(); ++frame)
    {
        atlas.Texture();
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    ASSERT_FALSE(atlas.StillBaking());
    EXPECT_TRUE(atlas.Pixels().empty()) << "the driver's copy is the only one kept";
    EXPECT_EQ(Level(texture, 0, w, h), texels);
    for (std::size_t level = 0; level < mips.size(); ++level)
    {
        const int lw = std::max(1, w >> (level + 1));
        const int lh = std::max(1, h >> (level + 1));
        EXPECT_EQ(Level(texture, static_cast<int>(level + 1), lw, lh), mips[level]) << "level " << level + 1;
    }
    atlas.ReleaseTexture();
    // The context and window stay until the process ends: SDL would unload the GL driver with
    // the last window, and what the driver still holds would show up in the leak checker.
}

} // namespace

#include "capture/PngWriter.h"

#include "engine/Image.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

using namespace Lumora;

namespace
{

Engine::Image Gradient(int width, int height)
{
    Engine::Image image(width, height);
    for (std::size_t i = 0; i < image.rgb.size(); ++i)
    {
        // Neighbouring bytes differ, so a shifted or swapped channel shows up: the first four are
        // 0, 7, 14 and 22, and the mask wraps byte 36 from 264 to 8.
        image.rgb[i] = static_cast<std::uint8_t>((i * 7 + i / 3) & 0xffu);
    }
    return image;
}

Engine::Image Pixel()
{
    Engine::Image image;
    image.width = 1;
    image.height = 1;
    image.rgb = {255, 0, 0};
    return image;
}

} // namespace

// Both packings are PNGs any reader takes, with every pixel as given: one pixel, a picture
// of exactly one stored block, and a screen that takes many.
TEST(PngWriter, BothPackingsReadBackAsThePicture)
{
    const int sizes[][2] = {{1, 1}, {1, 21845}, {540, 960}};
    for (const auto& size : sizes)
    {
        const Engine::Image image = Gradient(size[0], size[1]);
        for (const PngWriter::Packing packing : {PngWriter::Packing::Compressed, PngWriter::Packing::Stored})
        {
            const std::vector<std::uint8_t> png = PngWriter::Encode(image, packing);
            int width = 0;
            int height = 0;
            int channels = 0;
            // Asking for 3 channels makes the decoded buffer match the layout of image.rgb,
            // whatever count the file itself reports.
            stbi_uc* pixels =
                stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width, &height, &channels, 3);
            ASSERT_NE(pixels, nullptr) << size[0] << "x" << size[1] << ": " << stbi_failure_reason();
            EXPECT_EQ(width, size[0]);
            EXPECT_EQ(height, size[1]);
            EXPECT_TRUE(std::equal(image.rgb.begin(), image.rgb.end(), pixels)) << size[0] << "x" << size[1];
            stbi_image_free(pixels);
        }
    }
    EXPECT_TRUE(PngWriter::Encode(Engine::Image(), PngWriter::Packing::Stored).empty());
}

// A picture packed in its own memory is the very file stb's writer makes from it, whose filters
// row by row it must choose alike: smooth rows (filtered by their neighbours) and noisy ones,
// one row and one column, with and without the room reserved.
TEST(PngWriter, PackedInPlaceIsTheSameFileAsTheStandardWriter)
{
    const int sizes[][2] = {{1, 1}, {1, 37}, {37, 1}, {64, 48}, {540, 960}};
    for (const auto& size : sizes)
    {
        Engine::Image image = Gradient(size[0], size[1]);
        for (std::size_t i = 0; i < image.rgb.size(); i += 5)
        {
            image.rgb[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 24); // noise in a fifth
        }
        int length = 0;
        unsigned char* expected = stbi_write_png_to_mem(image.rgb.data(), size[0] * 3, size[0], size[1], 3, &length);
        ASSERT_NE(expected, nullptr);
        const std::string standard(reinterpret_cast<const char*>(expected), static_cast<std::size_t>(length));
        STBIW_FREE(expected);
        Engine::Image roomy = image;
        roomy.rgb.reserve(PngWriter::PackingRoom(size[0], size[1]));
        EXPECT_EQ(PngWriter::Pack(image), standard) << size[0] << "x" << size[1];
        EXPECT_EQ(PngWriter::Pack(std::move(roomy)), standard) << size[0] << "x" << size[1] << " with room";
    }
    EXPECT_TRUE(PngWriter::Pack(Engine::Image()).empty());
}

// Run as root, a screenshot to /dev/full once replaced the device node with a PNG.
TEST(PngWriter, RefusesATargetThatIsNotAFileAndLeavesItAlone)
{
    TempFolder folder;
    const std::string pipe = folder.File("pipe.png");
    // Opening a pipe for writing blocks until a reader comes, so a writer that opened its target
    // before checking the type would hang here.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_directory(folder.File("folder.png"));
    for (const std::string& target : {pipe, folder.File("folder.png")})
    {
        std::string error;
        EXPECT_FALSE(PngWriter::Write(Pixel(), target, error));
        EXPECT_EQ(error, target + " exists and is not a regular file");
    }
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("folder.png")));
    // The two entries are the pipe and the folder; a temporary file left by a refused write would
    // make three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2) << "no temporary file left";

    std::string error;
    ASSERT_TRUE(PngWriter::Write(Pixel(), folder.File("shot.png"), error)) << error;
    std::ifstream png(folder.File("shot.png"), std::ios::binary);
    char signature[4] = {};
    png.read(signature, 4);
    // A PNG begins with a non-ASCII byte, so the letters are read from offset 1.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
}

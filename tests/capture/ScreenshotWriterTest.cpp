#include "capture/ScreenshotWriter.h"

#include "tests/support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

using namespace Lumora;

namespace
{

Engine::Image Filled(int width, int height, std::uint8_t value)
{
    Engine::Image image(width, height);
    std::fill(image.rgb.begin(), image.rgb.end(), value);
    return image;
}

std::vector<std::uint8_t> FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
}

} // namespace

// Pictures queued one after another land in order (the file holds the last) and match what the
// writer would have written itself; a picture that cannot be written is reported by the drain.
TEST(ScreenshotWriter, WritesInOrderAndReportsAFailureAtTheDrain)
{
    TempFolder folder;
    const std::string path = folder.File("shot.png");
    std::string error;
    {
        ScreenshotWriter writer;
        for (int n = 0; n < 4; ++n)
        {
            EXPECT_TRUE(writer.Write(Filled(64, 32 + n, static_cast<std::uint8_t>(40 * n)), path,
                                     PngWriter::Packing::Compressed, error))
                << error;
        }
        EXPECT_TRUE(writer.Drain(error)) << error;
        EXPECT_EQ(FileBytes(path), PngWriter::Encode(Filled(64, 35, 120)));

        std::filesystem::create_directory(folder.File("folder.png"));
        EXPECT_TRUE(writer.Write(Filled(8, 8, 1), folder.File("folder.png"), PngWriter::Packing::Stored, error));
        EXPECT_FALSE(writer.Drain(error));
        EXPECT_NE(error, "");
        EXPECT_TRUE(writer.Drain(error)) << "a failure is told once";

        // Its end writes what is still queued.
        writer.Write(Filled(16, 16, 9), path, PngWriter::Packing::Stored, error);
    }
    EXPECT_EQ(FileBytes(path), PngWriter::Encode(Filled(16, 16, 9), PngWriter::Packing::Stored));
}

// Without a thread of its own the writer leaves the picture for a later Pump, so the frame that
// took it does not pay for the encoding; with a thread, Pump has nothing to do. Either way the
// picture is on disk after the drain.
TEST(ScreenshotWriter, APictureWaitsForAPumpWhenThereIsNoThread)
{
    TempFolder folder;
    const std::string path = folder.File("shot.png");
    std::string error;
    ScreenshotWriter writer;
    ASSERT_TRUE(writer.Write(Filled(32, 16, 7), path, PngWriter::Packing::Stored, error)) << error;
    ASSERT_TRUE(writer.Write(Filled(32, 16, 8), path, PngWriter::Packing::Stored, error)) << error;
    if (!ScreenshotWriter::HasThread())
    {
        EXPECT_FALSE(std::filesystem::exists(path)) << "written inside the frame that took it";
        writer.Pump();
        EXPECT_EQ(FileBytes(path), PngWriter::Encode(Filled(32, 16, 7), PngWriter::Packing::Stored))
            << "one picture a pump, the oldest first";
    }
    writer.Pump();
    EXPECT_TRUE(writer.Drain(error)) << error;
    EXPECT_EQ(FileBytes(path), PngWriter::Encode(Filled(32, 16, 8), PngWriter::Packing::Stored));
}

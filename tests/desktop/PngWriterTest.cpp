/*
 * Checks that the PNG writer turns down a named pipe and a directory with an error that names the
 * target, leaves both as they were, and still writes a new file that starts with the PNG
 * signature.
 */
#include "desktop/PngWriter.h"

#include "engine/Image.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{

Engine::Image Pixel()
{
    Engine::Image image;
    image.width = 1;
    image.height = 1;
    image.rgb = {255, 0, 0};
    return image;
}

} // namespace

// Run as root, a screenshot to /dev/full once replaced the device node with a PNG.
TEST(PngWriter, RefusesATargetThatIsNotAFileAndLeavesItAlone)
{
    TempFolder folder;
    const std::string pipe = folder.File("pipe.png");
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
    // The pipe and the directory are the two entries expected, so a temporary file left by a
    // refused write would make three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2) << "no temporary file left";

    std::string error;
    ASSERT_TRUE(PngWriter::Write(Pixel(), folder.File("shot.png"), error)) << error;
    std::ifstream png(folder.File("shot.png"), std::ios::binary);
    char signature[4] = {};
    png.read(signature, 4);
    // A PNG starts with a non-letter byte, so the comparison skips it and takes the next three.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
}

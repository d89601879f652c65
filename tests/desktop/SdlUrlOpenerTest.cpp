/*
 * Hands the URL opener a file address that ends in a terminal escape sequence, and checks that the
 * log explains the refusal without repeating the raw escape byte.
 */
#include "desktop/SdlUrlOpener.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

using namespace Lumora;

TEST(SdlUrlOpener, ARefusedAddressIsNotOpenedAndTheLogSaysWhy)
{
    std::ostringstream log;
    SdlUrlOpener opener(log);
    opener.OpenUrl("file:///home/player/.ssh/id_rsa\x1b[2J");
    const std::string said = log.str();
    EXPECT_NE(said.find("not opening"), std::string::npos) << said;
    EXPECT_NE(said.find("only http and https"), std::string::npos) << said;
    EXPECT_EQ(said.find('\x1b'), std::string::npos) << "control characters do not reach the terminal";
}

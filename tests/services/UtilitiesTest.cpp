#include "services/Utilities.h"

#include <gtest/gtest.h>
#include <limits>

using Lumora::Utilities;

namespace
{

TEST(Utilities, SecondsToTimeFormat)
{
    const struct
    {
        double seconds;
        const char* text;
    } cases[] = {
        {0.0, "0:0:0"},
        {125.2, "0:2:5"},
        {59.4, "0:0:59"},
        // The last half second of a minute carries instead of reading 60.
        {59.6, "0:1:0"},
        {119.5, "0:2:0"},
        {3599.6, "1:0:0"},
        {86399.7, "24:0:0"},
        // Halves go to the even second.
        {0.5, "0:0:0"},
        {1.5, "0:0:2"},
        {2.5, "0:0:2"},
        {3600.0, "1:0:0"},
        {86399.0, "23:59:59"},
        {86400.0, "24:0:0"},
        {90061.0, "25:1:1"},
        // A clock set years back: hours simply grow.
        {1.0e12, "277777777:46:40"},
        {-5.0, "0:0:0"},
        {std::numeric_limits<double>::quiet_NaN(), "0:0:0"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Utilities::SecondsToTimeFormat(c.seconds), c.text) << c.seconds;
    }
}

} // namespace

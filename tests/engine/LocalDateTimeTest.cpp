/*
 * Pins down LocalDateTime's calendar arithmetic with fixed dates. The two arithmetic functions
 * accept fields outside their range and carry them over, while IsValid rejects such values, so a
 * date that can be added to is not necessarily a valid one.
 */
#include "engine/LocalDateTime.h"

#include <gtest/gtest.h>

using Engine::LocalDateTime;

TEST(LocalDateTime, SecondsBetweenCountsTheWallClockAcrossCalendarEdges)
{
    struct Case
    {
        LocalDateTime from;
        LocalDateTime to;
        std::int64_t seconds;
    };
    // The sign follows the direction from the first date to the second. 2100 divides by 100 but
    // not by 400, so it has no leap day, while 2000 has one. From 1970 to 2024 there are 54 years
    // with 13 leap days: 19723 days of 86400 seconds. Month 13 is the next January and month 0 the
    // previous December, each 31 days away.
    const Case cases[] = {
        {{2024, 3, 7, 10, 0, 0}, {2024, 3, 8, 10, 0, 0}, 86400},
        {{2024, 3, 8, 10, 0, 0}, {2024, 3, 7, 10, 0, 0}, -86400},
        {{2024, 2, 28, 12, 0, 0}, {2024, 3, 1, 12, 0, 0}, 2 * 86400}, // leap day
        {{2023, 2, 28, 12, 0, 0}, {2023, 3, 1, 12, 0, 0}, 86400},
        {{2100, 2, 28, 0, 0, 0}, {2100, 3, 1, 0, 0, 0}, 86400}, // no leap day in 2100
        {{2000, 2, 28, 0, 0, 0}, {2000, 3, 1, 0, 0, 0}, 2 * 86400},
        {{2024, 12, 31, 23, 59, 59}, {2025, 1, 1, 0, 0, 0}, 1},
        {{1970, 1, 1, 0, 0, 0}, {2024, 1, 1, 0, 0, 0}, 1704067200},
        // Out-of-range fields carry over rather than misbehave.
        {{2024, 12, 1, 0, 0, 0}, {2024, 13, 1, 0, 0, 0}, 31 * 86400},
        {{2024, 1, 1, 0, 0, 0}, {2024, 0, 1, 0, 0, 0}, -31 * 86400},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(LocalDateTime::SecondsBetween(c.from, c.to), c.seconds)
            << c.from.year << "-" << c.from.month << "-" << c.from.day << " to " << c.to.year << "-" << c.to.month
            << "-" << c.to.day;
    }
}

TEST(LocalDateTime, AddSecondsNormalisesEveryField)
{
    EXPECT_EQ(LocalDateTime::AddSeconds({2024, 2, 28, 23, 59, 59}, 1), (LocalDateTime{2024, 2, 29, 0, 0, 0}));
    EXPECT_EQ(LocalDateTime::AddSeconds({2025, 1, 1, 0, 0, 0}, -1), (LocalDateTime{2024, 12, 31, 23, 59, 59}));
    // Adding nothing still carries month 13 into the next year.
    EXPECT_EQ(LocalDateTime::AddSeconds({2024, 13, 1, 0, 0, 0}, 0), (LocalDateTime{2025, 1, 1, 0, 0, 0}));
    const LocalDateTime start{2024, 3, 7, 9, 5, 2};
    // The difference must undo the addition, here across 11 midnights and more.
    EXPECT_EQ(LocalDateTime::SecondsBetween(start, LocalDateTime::AddSeconds(start, 1000000)), 1000000);
}

TEST(LocalDateTime, IsValidChecksRangesAndMonthLengths)
{
    EXPECT_TRUE(LocalDateTime::IsValid({2024, 2, 29, 23, 59, 59}));
    EXPECT_FALSE(LocalDateTime::IsValid({2023, 2, 29, 0, 0, 0}));
    EXPECT_FALSE(LocalDateTime::IsValid({2024, 4, 31, 0, 0, 0}));
    EXPECT_FALSE(LocalDateTime::IsValid({2024, 0, 1, 0, 0, 0}));
    EXPECT_FALSE(LocalDateTime::IsValid({2024, 1, 1, 24, 0, 0}));
    EXPECT_FALSE(LocalDateTime::IsValid({2024, 1, 1, 0, -1, 0}));
}

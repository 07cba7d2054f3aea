/*
 * Checks the conversion between instants and their stored text, month/day/year and a 24-hour time
 * in the local zone. A ZoneGuard pins the zone wherever an expected result depends on it, since
 * one instant has different texts in different zones. Besides the round trip, the tests cover
 * texts that must be refused, the hour that occurs twice in autumn, the fallback to the current
 * time and the whole-second distance between two instants.
 */
#include "platform/DateTimeText.h"

#include "ZoneGuard.h"
#include "platform/Log.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {
using namespace std::chrono;

const WallTime March7 = system_clock::from_time_t(1615140309); // 2021-03-07 18:05:09 UTC

TEST(DateTimeTextTest, FormatsLocalTimeInTheStoredForm) {
    ZoneGuard utc("UTC0");
    EXPECT_EQ(FormatDateTime(March7), "03/07/2021 18:05:09");
    EXPECT_EQ(FormatDateTime(March7 + milliseconds(999)), "03/07/2021 18:05:09") << "fractions are dropped";
    // The later guard decides the zone while the earlier one is still in scope. Berlin is one hour
    // ahead of UTC on this date, so 18:05:09 becomes 19:05:09.
    ZoneGuard berlin("Europe/Berlin");
    EXPECT_EQ(FormatDateTime(March7), "03/07/2021 19:05:09");
}

TEST(DateTimeTextTest, RoundTripsThroughTheText) {
    ZoneGuard berlin("Europe/Berlin");
    // Winter, summer, the last second of a year, and the repeated hour when the clocks go back.
    const std::vector<WallTime> instants = {
        March7, March7 + hours(24 * 120), system_clock::from_time_t(1640991599),
        system_clock::from_time_t(1635640200), system_clock::from_time_t(1635643800)};
    for (auto t : instants) {
        const std::string text = FormatDateTime(t);
        auto back = ParseDateTime(text);
        ASSERT_TRUE(back) << text;
        // Texts are compared, not instants: the last two instants both read 02:30:00 in Berlin, so
        // parsing may give back the other one of the pair.
        EXPECT_EQ(FormatDateTime(*back), text);
    }
    ZoneGuard utc("UTC0");
    // UTC repeats no hour and March7 has no fraction of a second, so here the instant itself must
    // come back.
    EXPECT_EQ(ParseDateTime("03/07/2021 18:05:09"), March7);
}

TEST(DateTimeTextTest, UnreadableTextsAreNone) {
    ZoneGuard berlin("Europe/Berlin");
    const char* texts[] = {
        "02/31/2021 10:00:00", // no such day; the C library would roll it into March
        "02/29/2021 10:00:00", // not a leap year
        "03/07/2021 23:59:60", // leap second
        "03/07/2021 24:00:00",
        "13/01/2021 10:00:00",
        "00/10/2021 10:00:00",
        "03/00/2021 10:00:00",
        "03/07/2021 10:60:00",
        "03/28/2021 02:30:00", // skipped when the clocks go forward
        "",
        "garbage",
        "3/7/2021 18:05:09",
        "03/07/21 18:05:09",
        "03/07/2021 6:05:09 PM",
        "03/07/2021T18:05:09",
        "03-07-2021 18:05:09",
        " 03/07/2021 18:05:09",
        "03/07/2021 18:05:09 ",
        "+3/07/2021 18:05:09",
        "03/07/2021 18:05:0x",
    };
    for (const char* text : texts)
        EXPECT_FALSE(ParseDateTime(text).has_value()) << '"' << text << '"';
    // The same day in a leap year is accepted, so the refusal above depends on the year.
    EXPECT_TRUE(ParseDateTime("02/29/2024 10:00:00").has_value());
}

TEST(DateTimeTextTest, TheRepeatedHourOfAutumnReadsAsOneOfItsTwoInstants) {
    ZoneGuard berlin("Europe/Berlin");
    const auto first = system_clock::from_time_t(1635640200); // 2021-10-31 00:30 UTC, 02:30 summer time
    const auto second = first + hours(1);                     // 01:30 UTC, 02:30 winter time
    ASSERT_EQ(FormatDateTime(first), "10/31/2021 02:30:00");
    ASSERT_EQ(FormatDateTime(second), "10/31/2021 02:30:00");
    const auto read = ParseDateTime("10/31/2021 02:30:00");
    ASSERT_TRUE(read);
    // The text carries no offset that could tell the two apart, so either is a right answer.
    EXPECT_TRUE(*read == first || *read == second);
}

TEST(DateTimeTextTest, YearsTheClockCannotHoldAreNotRead) {
    ZoneGuard utc("UTC0");
    for (const char* text : {"12/31/9999 23:59:59", "01/01/1000 00:00:00", "12/31/1899 23:59:59",
                             "01/01/2151 00:00:00", "01/01/0000 00:00:00"})
        EXPECT_FALSE(ParseDateTime(text).has_value()) << text;
    // The outermost seconds of the readable years, 1900 to 2150; the loop above refuses the second
    // before and the second after them.
    for (const char* text : {"01/01/1900 00:00:00", "12/31/2150 23:59:59"}) {
        auto t = ParseDateTime(text);
        ASSERT_TRUE(t.has_value()) << text;
        EXPECT_EQ(FormatDateTime(*t), text);
    }
}

TEST(DateTimeTextTest, ReadOrNowLogsBadFormatButNotEmptyText) {
    FakeClock clock;
    // The clock is installed by address, so it is taken out again before this local goes away.
    // With a running clock the two readings compared below could differ.
    SetClock(&clock);
    std::vector<std::string> lines;
    Log::SetQuiet(true);
    auto old = Log::SetSink([&](bool isError, std::string_view line) {
        if (!isError) lines.emplace_back(line);
    });

    EXPECT_EQ(ReadDateTimeOrNow(""), clock.Now());
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(ReadDateTimeOrNow("02/31/2021 10:00:00"), clock.Now());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "02/31/2021 10:00:00--> Bad Format");
    const std::string good = FormatDateTime(March7);
    EXPECT_EQ(ReadDateTimeOrNow(good), March7);
    EXPECT_EQ(lines.size(), 1u);

    // The sink writes to the local list, so the former one goes back before the list is destroyed.
    Log::SetSink(std::move(old));
    Log::SetQuiet(false);
    SetClock(nullptr);
}

TEST(DateTimeTextTest, SecondsBetweenIsWholeAndNeverNegative) {
    const WallTime t = March7;
    // 10900 ms are cut to 10 s, not rounded to 11; an end before the start gives 0.
    EXPECT_EQ(SecondsBetweenClamped(t, t + milliseconds(10900)), 10.0);
    EXPECT_EQ(SecondsBetweenClamped(t, t + hours(3)), 10800.0);
    EXPECT_EQ(SecondsBetweenClamped(t + hours(1), t), 0.0);
    EXPECT_EQ(SecondsBetweenClamped(t, t), 0.0);
}
} // namespace

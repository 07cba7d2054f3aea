/*
 * Checks the texts and numbers the map screen shows: coin balances, prices, the share of the
 * experience bar, clock times and remaining times. These are plain functions from values to
 * results, so most cases need no scene; the remaining times alone need a loaded language for their
 * unit names.
 */
#include "platform/services/LocalizationService.h"
#include "services/CsvLocalization.h"
#include "ui/map/MapHeader.h"
#include "ui/map/MapWidgets.h"

#include <filesystem>
#include <gtest/gtest.h>

// The header's numbers: coins to the cent, whole when there are none, the experience bar's share.
TEST(MapLook, CoinsShowTheirCentsAndAWholeBalanceShowsNone) {
    // Whether cents are shown is decided after rounding: 99.999 becomes 100 and shows none, while
    // 99.9 shows 99.90. A small negative such as -0.05 keeps its sign although its whole part is
    // zero.
    const struct {
        double coins;
        const char* shown;
    } cases[] = {
        {0, "0"},        {500, "500"},      {12.25, "12.25"},        {12.345, "12.35"}, {0.5, "0.50"},
        {99.9, "99.90"}, {1.0 / 3, "0.33"}, {99.999, "100"},         {4.5f, "4.50"},    {0.35f, "0.35"},
        {-2.5, "-2.50"}, {-0.05, "-0.05"},  {20'000'003, "20000003"}};
    for (const auto& c : cases)
        EXPECT_EQ(MapLook::CoinsText(c.coins), c.shown) << c.coins;
}

TEST(MapLook, PricesShowTwoDecimalsAndACostItsSign) {
    // Unlike a balance, a whole price keeps its decimals: 4 shows as 4.00.
    const std::pair<float, const char*> cases[] = {
        {4, "4.00"}, {4.5f, "4.50"}, {-5, "-5.00"}, {0.35f, "0.35"}};
    for (auto [price, text] : cases)
        EXPECT_EQ(MapLook::PriceText(price), text) << price;
}

TEST(MapLook, TheExperienceBarFillsFromOneThresholdToTheNext) {
    EXPECT_FLOAT_EQ(MapHeader::ExperienceFill(6, 6, 9), 0);
    // One point into a span of three: (7 - 6) / (9 - 6) = 1/3.
    EXPECT_FLOAT_EQ(MapHeader::ExperienceFill(7, 6, 9), 1.0f / 3);
    EXPECT_FLOAT_EQ(MapHeader::ExperienceFill(9, 6, 9), 1);
    // The top level has no next threshold: a full bar.
    EXPECT_FLOAT_EQ(MapHeader::ExperienceFill(60, 54, 54), 1);
}

TEST(MapLook, TimesShowMinutesAndSeconds) {
    EXPECT_EQ(MapLook::ClockText(0), "00:00");
    // The fraction is dropped: 425 s are 7 min 5 s.
    EXPECT_EQ(MapLook::ClockText(425.7f), "07:05");
    // Minutes do not carry into hours: 10801 s are 180 min 1 s. A negative time, below, is shown
    // as zero.
    EXPECT_EQ(MapLook::ClockText(3 * 3600 + 1), "180:01");
    EXPECT_EQ(MapLook::ClockText(-5), "00:00");
}

TEST(MapLook, ATimeLeftShowsItsLargestUnitAndEverySmallerOne) {
    std::string error;
    auto language =
        CsvLocalization::Load(std::filesystem::path(RM_SOURCE_ROOT) / "assets/localization", error);
    ASSERT_TRUE(language) << error;
    ASSERT_TRUE(language->SetCurrentLanguage("en"));
    // The unit names come from the global localization, which holds a plain pointer here. It is
    // cleared at the end of the test, before the loaded language is destroyed.
    SetLocalization(language.get());
    struct Case {
        int d, h, m;
        float s;
        const char* text;
    };
    // Leading zero units are left out, but zeros after the first shown unit stay: 2 h 0 min 5 s.
    const Case cases[] = {{0, 0, 0, 7.4f, "7 s"},
                          {0, 0, 4, 32, "4 min 32 s"},
                          {0, 0, 4, 59.6f, "4 min 60 s"},
                          {0, 2, 0, 5, "2 h 0 min 5 s"},
                          {1, 0, 0, 0, "1 d 0 h 0 min 0 s"}};
    for (const auto& c : cases)
        EXPECT_EQ(MapLook::RestText(c.d, c.h, c.m, c.s), c.text);
    // 3661.9 s split into 3600 + 60 + 1.9, and the fraction of the last second is dropped.
    EXPECT_EQ(MapLook::RestText(3600 + 61.9f), "1 h 1 min 1 s") << "a whole span in seconds";
    SetLocalization(nullptr);
}

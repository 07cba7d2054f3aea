#include "ui/map/MapHeader.h"
#include "ui/map/MapWidgets.h"

#include <gtest/gtest.h>

// The header's numbers: coins whole when the balance has no cents, the experience bar's share.
TEST(MapLook, CoinsShowWholeUnlessTheBalanceHoldsCents) {
    const struct {
        float coins;
        const char* shown;
    } cases[] = {{0, "0"},
                 {500, "500"},
                 {12.25f, "12"},
                 {12.345f, "12.35"},
                 {0.5f, "1"},
                 // Whole cents, so rounded to a whole coin; a third of a coin is not.
                 {99.9f, "100"},
                 {1.0f / 3, "0.33"}};
    for (const auto& c : cases)
        EXPECT_EQ(MapLook::CoinsText(c.coins), c.shown) << c.coins;
}

TEST(MapLook, TheExperienceBarFillsFromOneThresholdToTheNext) {
    EXPECT_FLOAT_EQ(MapHeader::ExperienceFill(6, 6, 9), 0);
    EXPECT_FLOAT_EQ(MapHeader::ExperienceFill(7, 6, 9), 1.0f / 3);
    EXPECT_FLOAT_EQ(MapHeader::ExperienceFill(9, 6, 9), 1);
    // The top level has no next threshold: a full bar.
    EXPECT_FLOAT_EQ(MapHeader::ExperienceFill(60, 54, 54), 1);
}

TEST(MapLook, TimesShowMinutesAndSeconds) {
    EXPECT_EQ(MapLook::ClockText(0), "00:00");
    EXPECT_EQ(MapLook::ClockText(425.7f), "07:05");
    EXPECT_EQ(MapLook::ClockText(3 * 3600 + 1), "180:01");
    EXPECT_EQ(MapLook::ClockText(-5), "00:00");
}

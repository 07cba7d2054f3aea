#include "../platform/ZoneGuard.h"
#include "EconomyFixture.h"

#include <chrono>

using namespace std::chrono_literals;

namespace {
// Every timer of the economy running at once, a storage upgrade and a plant's queue, while the
// clock or the time zone moves, with the game running or closed meanwhile.
class ClockMovesTest : public EconomyFixture {
  protected:
    void Close() {
        root->Destroy();
        root.reset();
    }
};
} // namespace

TEST_F(ClockMovesTest, EveryTimerFinishesOnceAndNeverWaitsLongerThanItHadLeft) {
    constexpr auto year = 24h * 365;
    struct Case {
        const char* what;
        std::chrono::system_clock::duration moved;
        const char* zone; // the zone the game starts again in; null: it keeps running
    };
    const Case cases[] = {
        {"a day on, running", 24h, nullptr},           {"a day back, running", -24h, nullptr},
        {"a year on, running", year, nullptr},         {"a year back, running", -year, nullptr},
        {"a day back, closed", -24h, "Europe/Berlin"}, {"a year back, closed", -year, "Europe/Berlin"},
        {"a year on, closed", year, "Europe/Berlin"},  {"to New York, closed", 0h, "America/New_York"},
        {"to Tokyo, closed", 0h, "Asia/Tokyo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZoneGuard berlin("Europe/Berlin");
        if (root) Close();
        store.DeleteAll();
        stats = {};
        shown.clear();
        store.SetInt("plant_7_level", 1);
        clock.Set(LocalTime(2021, 3, 7, 12, 0, 0));
        Launch();
        storage->StartUpdateLevel(); // an hour
        plant->AddToQueue(ObjectsSetData(1001, 4));
        plant->AddToQueue(ObjectsSetData(1001, 4)); // half an hour each at the plant's speed
        Run(600, 10);
        ASSERT_TRUE(storage->UpdateInProgress());

        if (c.zone) {
            Close();
            ZoneGuard::Set(c.zone);
            clock.Advance(c.moved);
            Launch();
        } else {
            clock.Advance(c.moved);
        }
        // Fifty minutes were left of the upgrade and of the queue. A game closed while its clock went
        // back cannot know how much of the upgrade had passed: it gives it its whole hour again.
        Run((c.zone ? 60 : 50) * 60 + 20, 10);
        EXPECT_EQ(storage->Level(), 1);
        EXPECT_FALSE(storage->UpdateInProgress());
        EXPECT_EQ(stats.entries, 2) << "both blocks delivered";
        Run(3 * 3600, 60);
        clock.Advance(-c.moved);
        Run(3 * 3600, 60);
        EXPECT_EQ(storage->Level(), 1) << "nothing completes twice";
        EXPECT_EQ(stats.entries, 2) << "nothing is delivered twice";
    }
}

/*
 * Checks that WriteHold keeps preference writes to itself until it is released. Each test puts a
 * MemoryStore behind Prefs(), opens a hold and writes through Prefs(): one test calls Release and
 * finds the changes in the store, the other lets the hold go out of scope and finds the old value.
 */
#include "platform/WriteHold.h"

#include "platform/MemoryStore.h"

#include <gtest/gtest.h>

namespace {
// Declared after the store in each test, so it is destroyed first and Prefs() lets go of the store
// in time.
struct Installed {
    explicit Installed(KeyValueStore& store) { SetPrefs(&store); }
    ~Installed() { SetPrefs(nullptr); }
};
} // namespace

TEST(WriteHold, ReadsWhatWasWrittenAndHandsItAllOverAtOnce) {
    MemoryStore store;
    store.SetInt("kept", 1);
    store.SetInt("gone", 2);
    Installed installed(store);
    {
        WriteHold hold;
        ASSERT_EQ(&Prefs(), &hold);
        Prefs().SetInt("kept", 5);
        Prefs().SetString("new", "text");
        Prefs().DeleteKey("gone");
        // A flush during the hold must not push the writes through either.
        Prefs().Flush();
        EXPECT_EQ(Prefs().GetInt("kept"), 5);
        EXPECT_FALSE(Prefs().HasKey("gone"));
        EXPECT_EQ(Prefs().GetString("new"), "text");
        EXPECT_EQ(store.GetInt("kept"), 1) << "nothing reaches the store while held";
        EXPECT_TRUE(store.HasKey("gone"));
        hold.Release();
        EXPECT_EQ(&Prefs(), &store);
    }
    EXPECT_EQ(store.GetInt("kept"), 5);
    EXPECT_FALSE(store.HasKey("gone"));
    EXPECT_EQ(store.GetString("new"), "text");
}

TEST(WriteHold, AHoldNeverReleasedDropsItsWrites) {
    MemoryStore store;
    store.SetInt("force", 20);
    Installed installed(store);
    {
        WriteHold hold;
        Prefs().SetInt("force", 19);
        Prefs().DeleteAll();
        EXPECT_FALSE(Prefs().HasKey("force"));
    }
    EXPECT_EQ(&Prefs(), &store);
    EXPECT_EQ(store.GetInt("force"), 20);
}

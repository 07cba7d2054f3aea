/*
 * Checks that a window placement saved through the preferences loads back field by field, and that
 * a missing or malformed one loads as none.
 */
#include "app/WindowPlace.h"

#include "platform/KeyValueStore.h"
#include "platform/MemoryStore.h"

#include <gtest/gtest.h>

TEST(WindowPlace, AKeptPlacementComesBackAndADamagedOneIsNone) {
    MemoryStore store;
    SetPrefs(&store);
    EXPECT_FALSE(WindowPlace::Load()) << "nothing kept: the window opens centred";
    WindowPlace::Save({120, -40, 600, 1000, true});
    auto back = WindowPlace::Load();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->x, 120);
    EXPECT_EQ(back->y, -40);
    EXPECT_EQ(back->width, 600);
    EXPECT_EQ(back->height, 1000);
    EXPECT_TRUE(back->fullscreen);
    // The JSON objects each break one rule: no fullscreen member, zero width, a height of 1e9, a
    // text for x.
    for (const char* bad : {"", "not json", "[]", R"({"x": 1, "y": 2, "width": 600, "height": 900})",
                            R"({"x": 1, "y": 2, "width": 0, "height": 900, "fullscreen": false})",
                            R"({"x": 1, "y": 2, "width": 600, "height": 1e9, "fullscreen": false})",
                            R"({"x": "a", "y": 2, "width": 600, "height": 900, "fullscreen": false})"}) {
        store.SetString(WindowPlace::Key, bad);
        EXPECT_FALSE(WindowPlace::Load()) << bad;
    }
    // The store is a local, so the preferences let go of it before it goes out of scope.
    SetPrefs(nullptr);
}

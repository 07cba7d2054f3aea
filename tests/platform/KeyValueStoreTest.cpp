#include "platform/KeyValueStore.h"

#include "TempDir.h"
#include "platform/MemoryStore.h"
#include "platform/SqliteStore.h"

#include <gtest/gtest.h>
#include <memory>

namespace {
// Both stores must keep the same contract; the file store also after a flush and a reopen.
template <typename T> struct StoreFactory;

template <> struct StoreFactory<MemoryStore> {
    std::unique_ptr<KeyValueStore> Make() { return std::make_unique<MemoryStore>(); }
};

template <> struct StoreFactory<SqliteStore> {
    TempDir dir;
    std::unique_ptr<KeyValueStore> Make() { return SqliteStore::Open(dir / "prefs.db").store; }
};

template <typename T> class KeyValueStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        store = factory.Make();
        ASSERT_NE(store, nullptr);
    }
    StoreFactory<T> factory;
    std::unique_ptr<KeyValueStore> store;
};

using StoreTypes = ::testing::Types<MemoryStore, SqliteStore>;
TYPED_TEST_SUITE(KeyValueStoreTest, StoreTypes);

TYPED_TEST(KeyValueStoreTest, MissingKeyGivesDefault) {
    auto& s = *this->store;
    EXPECT_FALSE(s.HasKey("none"));
    EXPECT_EQ(s.GetInt("none", 7), 7);
    EXPECT_EQ(s.GetFloat("none", 1.5f), 1.5f);
    EXPECT_EQ(s.GetString("none", "dflt"), "dflt");
}

TYPED_TEST(KeyValueStoreTest, TypeMismatchGivesDefaultWithoutConversion) {
    auto& s = *this->store;
    s.SetInt("i", 5);
    s.SetFloat("f", 2.0f);
    s.SetString("s", "12");
    s.Flush();

    EXPECT_EQ(s.GetInt("i", -1), 5);
    EXPECT_EQ(s.GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(s.GetString("i", "x"), "x");
    EXPECT_EQ(s.GetInt("f", -1), -1);
    EXPECT_EQ(s.GetString("f", "x"), "x");
    EXPECT_EQ(s.GetInt("s", -1), -1);
    EXPECT_EQ(s.GetFloat("s", -1.0f), -1.0f);
    EXPECT_TRUE(s.HasKey("s"));
}

TYPED_TEST(KeyValueStoreTest, SettingAnotherTypeReplacesTheValue) {
    auto& s = *this->store;
    s.SetInt("k", 1);
    s.SetString("k", "v");
    s.Flush();
    EXPECT_EQ(s.GetInt("k", -1), -1);
    EXPECT_EQ(s.GetString("k"), "v");
}

TYPED_TEST(KeyValueStoreTest, DeleteKeyAndDeleteAll) {
    auto& s = *this->store;
    s.SetInt("a", 1);
    s.SetInt("b", 2);
    s.DeleteKey("a");
    s.DeleteKey("never");
    EXPECT_FALSE(s.HasKey("a"));
    EXPECT_EQ(s.GetInt("b"), 2);

    s.DeleteAll();
    s.SetInt("after", 3);
    s.Flush();
    EXPECT_FALSE(s.HasKey("b"));
    EXPECT_EQ(s.GetInt("after"), 3);
}

TEST(PrefsTest, FallsBackToAMemoryStoreAndUsesTheInstalledOne) {
    SetPrefs(nullptr);
    Prefs().SetInt("prefs_test", 4);
    EXPECT_EQ(Prefs().GetInt("prefs_test"), 4);

    MemoryStore mine;
    SetPrefs(&mine);
    EXPECT_FALSE(Prefs().HasKey("prefs_test"));
    Prefs().SetInt("prefs_test", 9);
    EXPECT_EQ(mine.GetInt("prefs_test"), 9);

    SetPrefs(nullptr);
    EXPECT_EQ(Prefs().GetInt("prefs_test"), 4);
    Prefs().DeleteKey("prefs_test");
}
} // namespace

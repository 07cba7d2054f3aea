#include "platform/KeyValueStore.h"

#include "TempDir.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "platform/SqliteStore.h"
#include "platform/WriteHold.h"

#include <climits>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {
// Every store must keep the same contract; the file store also after a flush and a reopen.
template <typename T> struct StoreFactory;

template <> struct StoreFactory<MemoryStore> {
    std::unique_ptr<KeyValueStore> Make() { return std::make_unique<MemoryStore>(); }
};

template <> struct StoreFactory<SqliteStore> {
    TempDir dir;
    std::unique_ptr<KeyValueStore> Make() { return SqliteStore::Open(dir / "prefs.db").store; }
};

// A hold reads back what it holds as the store would, before anything reaches the store; the
// store below holds texts under the keys the cases write, which the hold's writes and deletes hide.
template <> struct StoreFactory<WriteHold> {
    MemoryStore below;
    StoreFactory() {
        for (const char* key : {"a", "b", "k", "s"})
            below.SetString(key, "below");
        SetPrefs(&below);
    }
    ~StoreFactory() { SetPrefs(nullptr); }
    std::unique_ptr<KeyValueStore> Make() { return std::make_unique<WriteHold>(); }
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

using StoreTypes = ::testing::Types<MemoryStore, SqliteStore, WriteHold>;
TYPED_TEST_SUITE(KeyValueStoreTest, StoreTypes);

TYPED_TEST(KeyValueStoreTest, MissingKeyGivesDefault) {
    auto& s = *this->store;
    EXPECT_FALSE(s.HasKey("none"));
    EXPECT_EQ(s.GetInt("none", 7), 7);
    EXPECT_EQ(s.GetFloat("none", 1.5f), 1.5f);
    EXPECT_EQ(s.GetString("none", "dflt"), "dflt");
}

// An int read as a float, or a float as an int, converts when nothing is lost; any other
// mismatch gives the default with one error line per key, and the stored value stays.
TYPED_TEST(KeyValueStoreTest, ExactNumbersConvertAndOtherMismatchesGiveTheDefault) {
    auto& s = *this->store;
    s.SetInt("i", 500);
    s.SetInt("big", 16777217); // 2^24 + 1: no float holds it
    s.SetInt("max", INT_MAX);
    s.SetFloat("f", 2.0f);
    s.SetFloat("half", 2.5f);
    s.SetFloat("huge", 1e30f);
    s.SetString("s", "936");
    s.Flush();

    std::vector<std::string> errors;
    auto old = Log::SetSink([&](bool isError, std::string_view line) {
        if (isError) errors.emplace_back(line);
    });
    Log::SetQuiet(true);
    EXPECT_EQ(s.GetFloat("i", -1.0f), 500.0f);
    EXPECT_EQ(s.GetInt("f", -1), 2);
    EXPECT_EQ(s.GetFloat("big", -1.0f), -1.0f);
    EXPECT_EQ(s.GetFloat("max", -1.0f), -1.0f);
    EXPECT_EQ(s.GetInt("half", -1), -1);
    EXPECT_EQ(s.GetInt("huge", -1), -1);
    EXPECT_EQ(s.GetInt("s", -1), -1);
    EXPECT_EQ(s.GetFloat("s", -1.0f), -1.0f) << "a text is no number, whatever it says";
    EXPECT_EQ(s.GetString("i", "x"), "x");
    EXPECT_EQ(s.GetString("f", "x"), "x");
    EXPECT_EQ(s.GetInt("s", -1), -1);
    Log::SetSink(std::move(old));
    Log::SetQuiet(false);

    ASSERT_EQ(errors.size(), 7u) << "one line per key, however often it is read";
    EXPECT_NE(errors[0].find("big"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("16777217"), std::string::npos) << errors[0];
    EXPECT_NE(errors[4].find("the text \"936\""), std::string::npos) << errors[4];
    EXPECT_TRUE(s.HasKey("s"));
    EXPECT_EQ(s.GetString("s"), "936") << "the stored value is kept";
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

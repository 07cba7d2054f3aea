/*
 * Checks translations from parsing one CSV text, through choosing and storing a language, to the
 * game's own tables on disk. The fixture puts an in-memory store behind the global preferences, so
 * a language chosen through one object can be read back by the test, and a code put there by the
 * test is picked up by the next object built. Most cases use two small inline tables; the last
 * test loads the real ones and compares their keys and placeholders in both directions.
 */
#include "services/CsvLocalization.h"

#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <set>

namespace {
struct Localization : ::testing::Test {
    void SetUp() override {
        Log::SetQuiet(true);
        SetPrefs(&store);
    }
    // Runs before the fixture's members are destroyed, so the global preferences let go of the
    // store while it still exists.
    void TearDown() override { SetPrefs(nullptr); }

    // A failed parse is reported and an empty language returned, so the optional is not
    // dereferenced. ASSERT_TRUE cannot be used here, as it needs a function returning void.
    static CsvLocalization::Language Table(std::string_view code, std::string_view text) {
        std::string error;
        auto l = CsvLocalization::ParseTable(code, text, error);
        EXPECT_TRUE(l) << error;
        return l ? *l : CsvLocalization::Language{};
    }
    // Only the English table has the key moves, and its quoted text spans two lines of the CSV.
    // The missing Russian text is what the fallback test relies on.
    static std::vector<CsvLocalization::Language> Two() {
        return {Table("en", "key,text\nlanguage_name,English\nhello,Hello\nmoves,\"Moves\n{0}\"\n"),
                Table("ru", "key,text\nlanguage_name,Русский\nhello,Привет\n")};
    }

    MemoryStore store;
};

std::filesystem::path Tables() {
    return std::filesystem::path(RM_SOURCE_ROOT) / "assets" / "localization";
}
} // namespace

TEST_F(Localization, ChoosingALanguageByNameOrCodeStoresItAndNotifiesOnce) {
    CsvLocalization l(Two());
    EXPECT_EQ(l.CurrentLanguage(), "English") << "a first start speaks English";
    int changes = 0;
    auto c = l.LanguageChangeEvent.Subscribe([&] { ++changes; });
    // Chosen by its display name, yet the store receives the code ru. The next choice is made by
    // code.
    EXPECT_TRUE(l.SetCurrentLanguage("Русский"));
    EXPECT_EQ(l.Translate("hello"), "Привет");
    EXPECT_EQ(store.GetString(CsvLocalization::LanguageKey), "ru");
    EXPECT_TRUE(l.SetCurrentLanguage("en"));
    EXPECT_EQ(l.Translate("moves"), "Moves\n{0}");
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(l.SetCurrentLanguage("fr"));
    EXPECT_EQ(changes, 2) << "an unknown language changes nothing";
    EXPECT_EQ(l.CurrentLanguageCode(), "en");
}

TEST_F(Localization, TheStoredLanguageIsTheOneOfTheNextStart) {
    // Written before the object is built: the constructor alone has to pick the language up, as
    // nothing else is called on the temporary.
    store.SetString(CsvLocalization::LanguageKey, "ru");
    EXPECT_EQ(CsvLocalization(Two()).CurrentLanguage(), "Русский");
    store.SetString(CsvLocalization::LanguageKey, "klingon");
    EXPECT_EQ(CsvLocalization(Two()).CurrentLanguage(), "English") << "an unknown stored code falls back";
}

TEST_F(Localization, AKeyWithoutATextShowsTheKey) {
    CsvLocalization l(Two());
    ASSERT_TRUE(l.SetCurrentLanguage("ru"));
    // A missing text is not borrowed from the English table: Translate gives back the key itself,
    // and HasText tells the two cases apart.
    EXPECT_FALSE(l.HasText("moves"));
    EXPECT_EQ(l.Translate("moves"), "moves");
}

TEST_F(Localization, FormatFillsPlaceholdersInOrder) {
    EXPECT_EQ(FormatText("Moves\n{0}", {"7"}), "Moves\n7");
    EXPECT_EQ(FormatText("{1} of {0}", {"a", "b"}), "b of a");
    EXPECT_EQ(FormatText("{0}{0}", {"x"}), "xx");
    // With one argument, {{0}} loses one pair of braces instead of being filled, {2} is past the
    // end of the arguments and {x} is not a number.
    EXPECT_EQ(FormatText("{{0}} {2} {x}", {"a"}), "{0} {2} {x}") << "escaped or unfilled stays as written";
}

TEST_F(Localization, ABadTableIsRefusedWithTheFileAndTheRecord) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Records count from 1 with the header included: the second a comes after the header,
    // language_name and the first a, hence record 4. An unclosed quote is reported by line
    // instead, because no record could be completed.
    const Case cases[] = {
        {"k,t\nlanguage_name,X\n", "xx.csv: the first line must be the header key,text"},
        {"key,text\nlanguage_name,X\na,1\na,2\n", "xx.csv, record 4: the key a is there twice"},
        {"key,text\nlanguage_name,X\na,1,2\n", "xx.csv, record 3: expected a key and a text, found 3 fields"},
        {"key,text\n,X\n", "xx.csv, record 2: the key is empty"},
        {"key,text\na,1\n", "xx.csv: no text for language_name"},
        {"key,text\na,\"1\n", "xx.csv, line 2: a quoted field is never closed"},
    };
    for (const auto& c : cases) {
        std::string error;
        // The file name in each message is made from the code xx; nothing is read from disk here.
        EXPECT_FALSE(CsvLocalization::ParseTable("xx", c.text, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    EXPECT_FALSE(CsvLocalization::Load(Tables() / "missing", error));
    EXPECT_NE(error.find("No language tables"), std::string::npos) << error;
}

TEST_F(Localization, TheGameTablesHaveTheSameKeysAndPlaceholders) {
    std::string error;
    auto l = CsvLocalization::Load(Tables(), error);
    ASSERT_TRUE(l) << error;
    // Must hold before going on: the indexes 0 and 1 below rely on both tables being there,
    // English first.
    ASSERT_EQ(l->LanguageCodes(), (std::vector<std::string>{"en", "ru"}));
    const auto& en = l->Languages()[0].texts;
    const auto& ru = l->Languages()[1].texts;
    const std::regex placeholder(R"(\{\d+\})");
    // Collects into a set, so a translation may reorder or repeat its placeholders: "{1} of {0}"
    // and "{0}, {1}, {0}" count as equal, while a dropped {1} does not.
    auto placeholders = [&](const std::string& text) {
        std::set<std::string> found;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder);
             it != std::sregex_iterator(); ++it)
            found.insert(it->str());
        return found;
    };
    for (const auto& [key, text] : en) {
        auto other = ru.find(key);
        // Fatal, because the iterator is dereferenced in the checks that follow.
        ASSERT_NE(other, ru.end()) << key << " has no Russian text";
        EXPECT_FALSE(text.empty()) << key;
        EXPECT_FALSE(other->second.empty()) << key;
        EXPECT_EQ(placeholders(text), placeholders(other->second)) << key;
    }
    // The loop above cannot notice keys that exist in Russian only, so the second pass goes the
    // other way.
    for (const auto& [key, text] : ru)
        EXPECT_TRUE(en.contains(key)) << key << " has no English text";
}

/*
 * Loads the shipped location files against the shipped board content and checks them for play
 * balance, then feeds damaged copies of one file to the reader. The board content is loaded once
 * for the suite and shared as a const set, because each location's map and garbage ids are
 * resolved against it. The contract test also installs that set in the static Contract::LevelSet
 * and clears it at its end. The last test works on text in memory, so the files on disk stay as
 * they are.
 */
#include "contracts/LocationsContent.h"

#include "board/ContentLoader.h"
#include "board/GameConstructSet.h"
#include "contracts/Contract.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/TextFile.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace fs = std::filesystem;

namespace {
const fs::path Root = RM_SOURCE_ROOT;
} // namespace

class LocationsContentTest : public ::testing::Test {
  protected:
    // Runs once before the first test of the suite, not before each one; the tests can share the
    // result because it is const. The file's error text goes into the failure message.
    static void SetUpTestSuite() {
        auto result = ContentLoader::Load(Root);
        ASSERT_TRUE(result) << result.error;
        game = result.content;
    }
    static void TearDownTestSuite() { game.reset(); }
    static inline std::shared_ptr<const GameConstructSet> game;
};

TEST_F(LocationsContentTest, TheShippedLocationsLoadAndUnlockOverTheFirstLevels) {
    auto result = LocationsContent::Load(Root / "content/locations", *game);
    ASSERT_TRUE(result) << result.error;
    ASSERT_GE(result.locations.size(), 4u);
    std::set<int> unlocks;
    std::set<int> kinds;
    for (const auto& l : result.locations) {
        EXPECT_GE(l.difficulty.difficults.size(), 10u) << l.locNumber;
        unlocks.insert(l.difficulty.unlockedLevel);
        for (const auto& row : l.difficulty.difficults)
            kinds.insert(row.additionalElementsIds.begin(), row.additionalElementsIds.end());
    }
    // std::set is ordered, so the first element is the lowest unlock level and the last the
    // highest. It also drops duplicates: two locations with the same level would leave the set
    // smaller than the list.
    EXPECT_EQ(*unlocks.begin(), 0) << "a new player has a location";
    EXPECT_EQ(unlocks.size(), result.locations.size()) << "each location unlocks at a level of its own";
    EXPECT_LE(*unlocks.rbegin(), 8);
    EXPECT_EQ(kinds.size(), 12u) << "every garbage kind appears somewhere";
}

TEST_F(LocationsContentTest, EveryRowDrawsPlayableContracts) {
    Log::SetQuiet(true);
    // A fixed seed makes the draws repeat from run to run, so a failing row can be reproduced.
    Random::Seed(1);
    auto result = LocationsContent::Load(Root / "content/locations", *game);
    ASSERT_TRUE(result) << result.error;
    // The hook is static and outlives the test, and it hands out a raw pointer to the suite's set.
    // It is therefore cleared at the end, before TearDownTestSuite releases that set.
    Contract::LevelSet = [] { return game.get(); };
    for (auto& l : result.locations) {
        for (std::size_t row = 0; row < l.difficulty.difficults.size(); ++row) {
            // Works on a copy, since the unlock level is overwritten to reach each row in turn.
            // For row 3 it becomes -3, which puts level 0 three levels past the unlock.
            DifficultController one = l.difficulty;
            one.unlockedLevel = -static_cast<int>(row); // the profile-less level 0 selects this row
            for (int i = 0; i < 40; ++i) {
                auto c = one.CreateContract(i + 1, "");
                ASSERT_TRUE(c->CheckMap()) << l.locNumber << " row " << row;
                const auto* layout = c->map.Resolve(game.get());
                const int cells = layout->VertSize() * layout->HorSize();
                EXPECT_GE(c->availableIDs.size(), 4u);
                // A volume contract needs a whole board of elements beyond its target, as the last
                // ones may still lie on the board. With 64 cells and a target of 100, the contract
                // must hold at least 164 elements.
                if (c->IsVolume())
                    EXPECT_LE(c->GetToCollectCount() + cells, c->ElementsCount())
                        << "location " << l.locNumber << " row " << row << ": the share must be reachable";
                else
                    EXPECT_FALSE(c->toCollect.ObjectsList().empty());
            }
        }
    }
    Contract::LevelSet = {};
}

TEST_F(LocationsContentTest, AFaultNamesTheFileAndTheField) {
    const std::string good = ReadTextFile(Root / "content/locations/location_1.json").value();
    struct Case {
        const char* what;
        std::string from, to;
        const char* message;
    };
    // Each case swaps one piece of the shipped text for a faulty one. The `from` texts must match
    // location_1.json character for character, spaces included, so an edit of that file may need
    // the same edit here.
    const Case cases[] = {
        {"unknown level", "\"level_01\"", "\"level_99\"",
         "difficulty.difficults[0].usualContractSettings.matchLevels[0].map: no level file is named "
         "\"level_99\""},
        {"weight out of range", "{\"map\": \"level_02\", \"weight\": 4}",
         "{\"map\": \"level_02\", \"weight\": 6}",
         "difficulty.difficults[0].usualContractSettings.matchLevels[1].weight: expected a whole number from "
         "-5 to 5"},
        {"kind not in the catalogue", "[1000, 1001, 1002, 1003, 1006]", "[1000, 1001, 1002, 77, 1006]",
         "difficulty.difficults[0].additionalElementsIds[3]: expected the id of a garbage kind of the "
         "catalogue"},
        {"unknown field", "\"plantsIDs\"", "\"plants\"", ": plants: unknown field"},
        {"missing weights of a kind",
         "{\"id\": 1003, \"includeWeight\": 0, \"spawnWeight\": 0, \"spawnPercent\": 20}",
         "{\"id\": 1000, \"includeWeight\": 0, \"spawnWeight\": 0, \"spawnPercent\": 20}",
         "difficulty.difficults[0].elementsWeights: kind 1003 is missing"},
        {"timed level", "\"level_10\"", "\"level_11\"", "is a timed level"},
        // A tenth either way of 1 % truncates to 0 in half the draws: a volume contract without a share.
        {"a first contract that asks nothing", "\"firstContractPercent\": 20", "\"firstContractPercent\": 0",
         "difficulty.firstContractPercent: expected a whole number from 1 to 100"},
        {"a share that can be drawn as 0 %", "\"percentage\": 70", "\"percentage\": 1",
         "percentage: expected a whole number from 2 to 90"},
    };
    for (const auto& c : cases) {
        std::string text = good;
        // Takes the first occurrence, which is why the expected paths point at row 0. A text that
        // is no longer found stops the test instead of checking an undamaged file.
        const auto at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.what;
        text.replace(at, c.from.size(), c.to);
        std::string error;
        EXPECT_FALSE(LocationsContent::Read(text, "content/locations/location_1.json", *game, error))
            << c.what;
        EXPECT_NE(error.find("content/locations/location_1.json"), std::string::npos) << error;
        // Looks for a fragment, so a case may give just the end of the message, as "is a timed
        // level" does.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
    std::string error;
    // The closing brace is missing, so parsing fails before any field is looked at and the error
    // has no field path.
    EXPECT_FALSE(LocationsContent::Read("{\"locNumber\": 1", "x.json", *game, error));
    EXPECT_EQ(error, "x.json: not valid JSON");
}

/*
 * Holds the shipped catalogue and levels to rules that go beyond being readable: enough kinds of
 * each family, a picture of its own for each kind, and levels within set limits of size and moves.
 * The content is loaded once for the suite and shared as constant data, so no test can change it
 * for another. The tests walk the loaded records, and one also opens the picture files below
 * assets.
 */
#include "board/CatalogueReader.h"
#include "board/ContentLoader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path Root = RM_SOURCE_ROOT;

// The content the game ships, loaded once.
class ContentFiles : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        auto result = ContentLoader::Load(Root);
        // On failure this returns before game is set, and the loader's message is the one printed.
        ASSERT_TRUE(result) << result.error;
        game = result.content;
    }
    static void TearDownTestSuite() { game.reset(); }

    // Valid only between a successful load and the end of the suite, as game is dereferenced
    // unchecked.
    static const BoardObjectsSet& Set() { return *game->GOSet(); }

    static inline std::shared_ptr<const GameConstructSet> game;
};

TEST_F(ContentFiles, CatalogueHasTheKindsTheGameNeeds) {
    const auto& set = Set();
    ASSERT_GE(set.RegularLength(), 13); // the parts piece and at least twelve kinds of garbage
    EXPECT_EQ(set.MatchObjects().front().ID(), 999);
    EXPECT_EQ(set.MatchObjects().front().ObjectImage, "art/board/pieces/parts.svg");

    // Counts the pieces whose id leaves 9 when divided by 1000. 999 does not, 1009 does and the
    // next would be 2009, so the expected one holds for 11 to 1010 kinds.
    int residues = 0;
    for (const auto& m : set.MatchObjects()) {
        EXPECT_GE(m.ID(), 999);
        EXPECT_LT(m.ID(), BoardObjectsSet::FirstOverlayID);
        if (m.ID() % 1000 == 9) ++residues;
    }
    EXPECT_EQ(residues, 1);

    EXPECT_GE(set.BlockedObjects().size(), 2u);
    // Blocker ids start at 100, so the last of two is 99 + 2 = 101.
    EXPECT_EQ(set.BlockedObjects().back().ID(), 99 + static_cast<int>(set.BlockedObjects().size()));
    EXPECT_GE(set.UnderlayObjects().size(), 1u);
    const auto& overlays = set.OverlayObjects();
    // There must be an overlay that blocks matches and has at least two protection pictures, and
    // also one that does not block.
    EXPECT_TRUE(std::any_of(overlays.begin(), overlays.end(), [](const auto& o) {
        return o.blockMatch && o.protectionStateImages.size() >= 2;
    }));
    EXPECT_TRUE(std::any_of(overlays.begin(), overlays.end(), [](const auto& o) { return !o.blockMatch; }));
    EXPECT_GE(set.BackGroundsCount(), 2);
    EXPECT_TRUE(set.FallingObject().canUseAsTarget);

    // One record per booster kind, in the order of the kinds.
    ASSERT_EQ(set.BoosterObjects().size(), std::size(CatalogueReader::BoosterKinds));
    for (size_t i = 0; i < set.BoosterObjects().size(); ++i) {
        EXPECT_EQ(set.BoosterObjects()[i].behaviourTemplate, CatalogueReader::BoosterKinds[i]);
        EXPECT_EQ(set.BoosterObjects()[i].ID(), 300000 + static_cast<int>(i));
    }
}

TEST_F(ContentFiles, EveryKindHasItsOwnPicture) {
    const auto& set = Set();
    std::set<std::string> seen;
    std::vector<const BaseObjectData*> records;
    for (const auto& r : set.MatchObjects())
        records.push_back(&r);
    for (const auto& r : set.BlockedObjects())
        records.push_back(&r);
    for (const auto& r : set.OverlayObjects())
        records.push_back(&r);
    for (const auto& r : set.UnderlayObjects())
        records.push_back(&r);
    for (const auto& r : set.BoosterObjects())
        records.push_back(&r);
    // The bomb families are handed out as pointers to records, unlike the lists above, so no
    // address is taken.
    for (auto* r : set.StaticMatchBombObjects())
        records.push_back(r);
    for (auto* r : set.DynamicMatchBombObjects())
        records.push_back(r);
    for (auto* r : set.DynamicClickBombObjects())
        records.push_back(r);
    records.push_back(&set.FallingObject());
    for (const auto* r : records) {
        // The second member of the insert result is false when the path was already there, so the
        // later of two records that share a picture is the one named.
        EXPECT_TRUE(seen.insert(r->ObjectImage).second) << r->name << " shares its picture";
        // Picture paths are relative to assets. A file that cannot be opened leaves the text
        // empty, so the search below fails for it too.
        std::ifstream in(Root / "assets" / r->ObjectImage);
        std::ostringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find(R"(viewBox="0 0 128 128")"), std::string::npos) << r->ObjectImage;
    }
}

TEST_F(ContentFiles, LevelsKeepTheContentRules) {
    const auto& set = Set();
    ASSERT_GE(game->LevelCount(), 24);
    int timed = 0;
    for (int i = 0; i < game->LevelCount(); ++i) {
        const auto& level = *game->GetLevelConstructSet(i);
        // Adds the level's name to failures raised within this round of the loop.
        SCOPED_TRACE(level.assetName);
        // Tighter than the reader, which accepts a vertSize from 2 to 12.
        EXPECT_GE(level.VertSize(), 6);
        EXPECT_LE(level.VertSize(), 9);
        EXPECT_GE(level.HorSize(), 6);
        EXPECT_LE(level.HorSize(), 9);
        for (const auto* list : {&level.blockedCells, &level.disabledCells, &level.featuredCells,
                                 &level.fallingCells, &level.overlayCells, &level.underlayCells})
            for (const auto& c : *list) {
                EXPECT_TRUE(c.Row() >= 0 && c.Row() < level.VertSize() && c.Column() >= 0 &&
                            c.Column() < level.HorSize())
                    << c.Row() << "," << c.Column();
                EXPECT_TRUE(set.ContainID(c.ID())) << c.ID();
            }
        // The check above accepts ids of any family; a blocked cell must hold an actual blocker
        // record, which rules out 999.
        for (const auto& b : level.blockedCells)
            EXPECT_TRUE(set.ContainBlockedID(b.ID()));

        // Must stop the test here, since the mission is dereferenced next.
        ASSERT_NE(level.levelMission, nullptr);
        const auto& mission = *level.levelMission;
        EXPECT_GE(mission.MovesConstrain(), 15);
        EXPECT_LE(mission.MovesConstrain(), 50);
        EXPECT_GE(mission.Targets().Count(), 1u);
        for (const auto& t : mission.Targets().ObjectsList()) {
            EXPECT_TRUE(set.ContainTargetID(t->ID())) << t->ID();
            EXPECT_GT(t->Count(), 0);
        }
        if (mission.IsTimeLevel()) ++timed;
    }
    EXPECT_GE(timed, 2);
}

} // namespace

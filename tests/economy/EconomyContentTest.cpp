/*
 * Checks the shipped economy catalogue for rules that play depends on, and the readers of its
 * files for exact error texts. The tests share one catalogue that is loaded on first use and
 * handed out by const reference. Some rules cross file borders: board pieces need a garbage row,
 * plant rules need both of their kinds, and the storage must be large enough for the garbage it
 * keeps. The error tests pass short JSON texts straight to the readers, which return the message.
 */
#include "economy/EconomyContent.h"

#include "board/ContentLoader.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace {
const std::filesystem::path root = RM_SOURCE_ROOT;

// The function statics load the files once, on the first call. The expectation sits outside the
// initializer and so runs on each call, which makes every test that uses the catalogue report a
// failed load. An empty catalogue is returned in that case, so the reference stays valid.
const EconomyContent& Content() {
    static const auto loaded = EconomyContent::Load(root);
    EXPECT_TRUE(loaded) << loaded.error;
    static const EconomyContent empty;
    return loaded ? *loaded.content : empty;
}

// Returns null for an id without a row. The pointer leads into the shared catalogue and stays
// valid for the whole run, because that catalogue is static and const.
const GarbageItem* Row(int id) {
    for (const auto& g : Content().garbage)
        if (g.ID == id) return &g;
    return nullptr;
}
} // namespace

TEST(EconomyContentTest, EveryBoardPieceKindIsACatalogueKindWithWholeBlocks) {
    const auto board = ContentLoader::Load(root);
    ASSERT_TRUE(board) << board.error;
    for (const auto& piece : board.content->GOSet()->MatchObjects()) {
        // Parts are board pieces too, but they must have no garbage row, which is checked after
        // the loop.
        if (piece.ID() == GarbageItem::PartsID) continue;
        SCOPED_TRACE(piece.ID());
        EXPECT_NE(Row(piece.ID()), nullptr);
    }
    EXPECT_EQ(Row(GarbageItem::PartsID), nullptr) << "parts are not garbage";
    for (const auto& g : Content().garbage) {
        SCOPED_TRACE(g.ID);
        // Tests both sides of the border, so rounding of the volumes can go wrong in neither
        // direction. With pieces of 0.5 and a block of 2, four pieces make one block and three
        // make none.
        EXPECT_EQ(g.GetBlocksCount(g.PiecesPerBlock()), 1) << "a block's pieces make one block";
        EXPECT_EQ(g.GetBlocksCount(g.PiecesPerBlock() - 1), 0);
    }
}

TEST(EconomyContentTest, RecyclingPaysBetterThanSellingRawAndUtilizingCosts) {
    const auto& c = Content();
    ASSERT_GE(c.plants.size(), 6u);
    ASSERT_GE(c.storageLevels.size(), 8u);
    std::set<int> recyclable;
    bool openPlant = false;
    for (const auto& p : c.plants) {
        SCOPED_TRACE(p.id);
        // A plant counts as open to a new player when it is not blocked at first and its first
        // level asks for player level 0. One such plant is enough.
        openPlant = openPlant || (!p.initialBlocked && p.levels[0].playerLevel == 0);
        EXPECT_GE(p.levels.size(), 4u);
        for (const auto& rule : p.processingSupport) {
            const GarbageItem* in = Row(rule.inputID);
            const GarbageItem* out = Row(rule.outputID);
            // Stops here if either kind is missing, because both pointers are dereferenced below.
            ASSERT_TRUE(in && out);
            EXPECT_TRUE(in->CanSell()) << "only sellable kinds are recycled";
            // One input block becomes one output piece.
            EXPECT_GT(out->PiecePrice(), in->GetPrice()) << rule.inputID << " -> " << rule.outputID;
            // The time is in seconds, so a block takes at least a minute at speed 1.
            EXPECT_GE(rule.fullProcessingTime, 60);
            recyclable.insert(rule.inputID);
        }
    }
    EXPECT_TRUE(openPlant) << "a new player has a plant to send garbage to";
    bool utilized = false;
    for (const auto& g : c.garbage) {
        utilized = utilized || g.CanUtilize();
        // Every sellable kind with an id below 2000 must be the input of some plant. The set was
        // filled from the rules above, so this loop has to come after the one over the plants.
        if (g.ID < 2000 && g.CanSell()) {
            EXPECT_TRUE(recyclable.contains(g.ID)) << g.ID << " has no plant";
        }
    }
    EXPECT_TRUE(utilized);
    for (int location = 1; location <= 4; ++location)
        EXPECT_NE(c.ToolFor(location), nullptr) << "location " << location;
}

TEST(EconomyContentTest, ABadFileIsNamedWithItsField) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. Each lambda
        // fixes the file name that the expected message starts with, and evens out the readers'
        // different parameters.
        std::string (*read)(std::string_view, EconomyContent&);
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"garbage not JSON",
         [](std::string_view t, EconomyContent& c) {
             // The end of the expected message is the JSON parser's own wording, so a new parser
             // release may change it.
             return EconomyContent::ReadGarbage(t, "g.json", {}, c);
         },
         "{",
         "g.json: is not valid JSON: parse error at line 1, column 2: syntax error while parsing object key "
         "- unexpected end of input; expected string literal"},
        {"a zero volume",
         [](std::string_view t, EconomyContent& c) {
             // A piece without volume would leave the number of pieces in a block undefined.
             return EconomyContent::ReadGarbage(t, "g.json", {}, c);
         },
         R"({"garbageItems":[{"ID":1000,"elementVolume":0,"blockVolume":1,"image":"a.svg"}]})",
         "g.json: garbageItems[0].elementVolume: 0 must be above 0"},
        {"a block of part pieces",
         [](std::string_view t, EconomyContent& c) {
             // 1 / 0.3 is about 3.33, so no whole number of pieces fills this block.
             return EconomyContent::ReadGarbage(t, "g.json", {}, c);
         },
         R"({"garbageItems":[{"ID":1000,"elementVolume":0.3,"blockVolume":1,"image":"a.svg"}]})",
         "g.json: garbageItems[0].blockVolume: must be a whole multiple of elementVolume"},
        {"an id twice",
         [](std::string_view t, EconomyContent& c) {
             // The error points at the second entry, index 1, since the first use of the id was
             // still valid.
             return EconomyContent::ReadGarbage(t, "g.json", {}, c);
         },
         R"({"garbageItems":[{"ID":5,"elementVolume":1,"blockVolume":1,"image":"a.svg"},{"ID":5,"elementVolume":1,"blockVolume":1,"image":"b.svg"}]})",
         "g.json: garbageItems[1].ID: 5 is used twice"},
        {"a misspelt field",
         [](std::string_view t, EconomyContent& c) { return EconomyContent::ReadStorage(t, "s.json", c); },
         R"({"levels":[{"volume":10,"cions":5}]})", "s.json: levels[0].cions: unknown field"},
        {"a shrinking storage",
         [](std::string_view t, EconomyContent& c) { return EconomyContent::ReadStorage(t, "s.json", c); },
         R"({"levels":[{"volume":10},{"volume":8}]})",
         "s.json: levels[1].volume: must not be below the level before"},
        {"a rule of an unknown kind",
         [](std::string_view t, EconomyContent& c) { return EconomyContent::ReadPlants(t, "p.json", {}, c); },
         R"({"plants":[{"id":1,"icon":"i.svg","levels":[{"speed":1,"maxQueueLength":1}],"processingSupport":[{"inputID":4321,"outputID":2000,"fullProcessingTime":60}]}]})",
         "p.json: plants[0].processingSupport[0].inputID: 4321 is not in the garbage catalogue"},
        {"a tool without repair",
         [](std::string_view t, EconomyContent& c) { return EconomyContent::ReadTools(t, "t.json", c); },
         R"({"tools":[{"location":1,"levels":[{"maxForce":20}]}]})", "t.json: tools[0].repairData: missing"},
        {"a repair beyond 100 %",
         [](std::string_view t, EconomyContent& c) { return EconomyContent::ReadTools(t, "t.json", c); },
         R"({"tools":[{"location":1,"repairData":{"percent":150,"parts":2},"levels":[{"maxForce":20}]}]})",
         "t.json: tools[0].repairData.percent: 150 is not in 0..100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own copy of the shipped catalogue. The reader may then change it
        // without touching the shared one, and the plant case has real garbage rows in which 4321
        // can be missing.
        EconomyContent content = Content();
        // Compares the whole text, so the file name, the field path and the wording all have to
        // match.
        EXPECT_EQ(c.read(c.text, content), c.message);
    }
}

TEST(EconomyContentTest, AMissingPictureIsNamed) {
    // The row itself is valid and a real assets folder is passed, so the missing picture is the
    // one thing left to report.
    EconomyContent content;
    EXPECT_EQ(
        EconomyContent::ReadGarbage(
            R"({"garbageItems":[{"ID":1000,"elementVolume":1,"blockVolume":1,"image":"art/garbage/none.svg"}]})",
            "g.json", root / "assets", content),
        "g.json: garbageItems[0].image: art/garbage/none.svg does not exist below assets/");
}

// A player with a full storage always has a way out that costs nothing they lack: a storage holds
// a whole block before it can fill up, and every kind it keeps can be sold or utilized (utilizing
// takes the coins down to 0 at most).
TEST(EconomyContentTest, AFullStorageAlwaysHoldsABlockToSellOrUtilize) {
    const auto& c = Content();
    ASSERT_FALSE(c.storageLevels.empty());
    // Starts from the first level, which exists because of the assertion above. The smallest
    // volume is the strictest case for the comparison at the end.
    float smallest = c.storageLevels.front().volume;
    for (const auto& level : c.storageLevels)
        smallest = std::min(smallest, level.volume);
    // Adds up the largest load that contains no whole block: every stored kind one piece short. A
    // kind with four pieces of 0.5 to a block adds 3 * 0.5 = 1.5.
    float withoutABlock = 0;
    for (const auto& g : c.garbage) {
        if (GarbageItem::IsResidue(g.ID)) continue; // never stored
        SCOPED_TRACE(g.ID);
        EXPECT_TRUE(g.CanSell() || g.CanUtilize());
        withoutABlock += g.GetVolumeForCount(g.PiecesPerBlock() - 1);
    }
    // If even that load does not fill the smallest storage, a full one must hold a whole block of
    // at least one kind. A new kind, or a larger block, raises the sum and may call for a larger
    // first storage.
    EXPECT_LT(withoutABlock, smallest) << "every kind one piece short of a block";
}

/*
 * Checks that the level and catalogue readers accept sound content and refuse faulty content with
 * a message naming the file and the field. The fault tests start from sound JSON, apply one change
 * per case and compare the complete message, so a new wording in a reader has to be repeated in
 * the tables here. Level tests need the shipped catalogue, since ids are checked against it. The
 * last test builds a content folder in the temporary directory and runs the whole loader on it,
 * for the order of the level files and for missing parts.
 */
#include "board/ContentLoader.h"

#include "board/CatalogueReader.h"
#include "board/LevelReader.h"
#include "platform/Json.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path Root = RM_SOURCE_ROOT;

// A file that cannot be opened gives empty text and no error; the fault then shows up when the
// text is parsed.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the text is on file
    // before a loader is called.
    std::ofstream(p) << text;
}

class ContentLoaderTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The second argument is the name that messages begin with; the third is the folder in
        // which the pictures are looked up.
        auto result = CatalogueReader::Read(ReadText(Root / "content/catalogue.json"),
                                            "content/catalogue.json", Root / "assets");
        ASSERT_TRUE(result.catalogue) << result.error;
        catalogue = result.catalogue;
    }
    static void TearDownTestSuite() { catalogue.reset(); }

    // A sound 8x8 layout: a chain net on (3, 3), a concrete block on (4, 4), a disabled corner.
    static Json GoodLevel() {
        // Parsed anew on each call, so a case can change its copy freely. The fault cases address
        // these entries by index and position: the third blocker, at row 6, column 1, becomes part
        // of a wall, and the disabled corner is where an overlay gets moved.
        return ParseJson(R"({
            "vertSize": 8, "horSize": 8,
            "levelMission": {"movesConstrain": 20, "targets": {"list": [{"id": 1000, "count": 10},
                                                                         {"id": 100000, "count": 1}]}},
            "disabledCells": [{"row": 0, "column": 0}],
            "blockedCells": [{"id": 100, "row": 4, "column": 4}, {"id": 101, "row": 5, "column": 5},
                             {"id": 100, "row": 6, "column": 1}],
            "overlayCells": [{"id": 100000, "row": 3, "column": 3}]
        })")
            .value();
    }

    // Applies one change to a fresh sound level and returns the reader's message, which is empty
    // if the level is accepted.
    static std::string LevelError(const std::function<void(Json&)>& change) {
        Json j = GoodLevel();
        change(j);
        const auto r = LevelReader::Read(DumpJson(j), "content/levels/level_07.json", *catalogue);
        // A result has either a level or a message, never both and never neither.
        EXPECT_EQ(r.level == nullptr, !r.error.empty());
        return r.error;
    }

    static inline std::shared_ptr<BoardObjectsSet> catalogue;
};

TEST_F(ContentLoaderTest, ReadsAGoodLevel) {
    const auto r = LevelReader::Read(DumpJson(GoodLevel()), "content/levels/level_07.json", *catalogue);
    ASSERT_TRUE(r.level) << r.error;
    EXPECT_EQ(r.level->blockedCells.size(), 3u);
    // The cell is written without an id; the reader fills in 1, the id of the disabled cell.
    EXPECT_EQ(r.level->disabledCells.at(0).ID(), 1);
    // The text sets neither a scale nor a description, so 1.4 and "Mission" below are the
    // defaults.
    EXPECT_FLOAT_EQ(r.level->Scale(), 1.4f);
    EXPECT_EQ(r.level->levelMission->GetTargetCount(1000), 10);
    EXPECT_EQ(r.level->levelMission->MovesConstrain(), 20);
    EXPECT_EQ(r.level->levelMission->Description(), "Mission");
}

// Pieces the layout presets add to the supply of a piece target: two handed out and one preset
// make a line.
TEST_F(ContentLoaderTest, PresetPiecesCountTowardsAPieceTarget) {
    Json j = GoodLevel();
    // The count of 2 alone is refused, as the case "piece target below a line" shows. The preset
    // piece raises the supply to 2 + 1 = 3, just enough for a line.
    j["levelMission"]["targets"]["list"][0]["count"] = 2;
    j["featuredCells"] = Json::parse(R"([{"id": 1000, "row": 2, "column": 2}])");
    const auto r = LevelReader::Read(DumpJson(j), "content/levels/level_07.json", *catalogue);
    EXPECT_TRUE(r.level) << r.error;
}

// Messages give the path to the field with indices from zero. The case "row outside" sets the
// third blocker to row 12 of 8 rows, so it reports blockedCells[2].row and the allowed rows 0-7.
TEST_F(ContentLoaderTest, LevelFaultsNameTheFileAndTheField) {
    const std::string file = "content/levels/level_07.json: ";
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        std::string message;
    } cases[] = {
        {"row outside", [](Json& j) { j["blockedCells"][2]["row"] = 12; },
         "blockedCells[2].row: 12 is outside the 8x8 grid (rows 0-7)"},
        {"column outside", [](Json& j) { j["overlayCells"][0]["column"] = -1; },
         "overlayCells[0].column: -1 is outside the 8x8 grid (columns 0-7)"},
        {"missing field", [](Json& j) { j["levelMission"].erase("movesConstrain"); },
         "levelMission.movesConstrain: missing"},
        {"no mission", [](Json& j) { j.erase("levelMission"); }, "levelMission: missing"},
        {"piece id as blocker", [](Json& j) { j["blockedCells"][0]["id"] = 999; },
         "blockedCells[0].id: 999 is not a blocker kind"},
        {"unknown id", [](Json& j) { j["overlayCells"][0]["id"] = 100077; },
         "overlayCells[0].id: 100077 is not an overlay kind"},
        {"booster as target", [](Json& j) { j["levelMission"]["targets"]["list"][0]["id"] = 300000; },
         "levelMission.targets.list[0].id: 300000 is not a target kind"},
        {"target twice", [](Json& j) { j["levelMission"]["targets"]["list"][1]["id"] = 1000; },
         "levelMission.targets.list[1].id: 1000 is listed twice"},
        {"more overlays asked than placed",
         [](Json& j) { j["levelMission"]["targets"]["list"][1]["count"] = 2; },
         "levelMission.targets.list[1].count: 2 needed, but the layout places only 1"},
        {"score target", [](Json& j) { j["levelMission"]["scoreTarget"] = 1000; },
         "levelMission.scoreTarget: 1000 can never be reached: no collection adds score, so the level "
         "could not be won"},
        {"piece target below a line", [](Json& j) { j["levelMission"]["targets"]["list"][0]["count"] = 2; },
         "levelMission.targets.list[0].count: the board gets only 2 pieces of 1000, fewer than the 3 of a "
         "line, so the level could not be won"},
        {"no targets", [](Json& j) { j["levelMission"]["targets"]["list"] = Json::array(); },
         "levelMission.targets.list: needs at least one target"},
        {"misspelt field", [](Json& j) { j["blokedCells"] = Json::array(); }, "blokedCells: unknown field"},
        {"wrong type", [](Json& j) { j["horSize"] = "8"; }, "horSize: must be a whole number"},
        {"size out of range", [](Json& j) { j["vertSize"] = 20; }, "vertSize: 20 is not in 2..12"},
        {"overlay on a disabled cell",
         [](Json& j) {
             // Moves the overlay from row 3, column 3 onto the disabled corner. The message names
             // the entry that clashes and the one that already holds the cell.
             j["overlayCells"][0]["row"] = 0;
             j["overlayCells"][0]["column"] = 0;
         },
         "overlayCells[0]: row 0, column 0 is already in disabledCells[0]"},
        {"falling on a featured cell",
         [](Json& j) {
             // 400002 is a static bomb, which a featured cell may hold, so the shared cell is the
             // single fault.
             j["featuredCells"] = Json::parse(R"([{"id": 400002, "row": 1, "column": 1}])");
             // Falling cells are written without an id, as disabled cells are.
             j["fallingCells"] = Json::parse(R"([{"row": 1, "column": 1}])");
         },
         "fallingCells[0]: row 1, column 1 is already in featuredCells[0]"},
        {"dynamic bomb without its piece",
         [](Json& j) { j["featuredCells"] = Json::parse(R"([{"id": 400010, "row": 1, "column": 1}])"); },
         "featuredCells[0].id: 400010 is not a piece, static bomb or click bomb kind"},
        {"sealed cell",
         [](Json& j) {
             // (7, 0) walled in by the blocker at (6, 1) and two more.
             j["blockedCells"].push_back(Json::parse(R"({"id": 100, "row": 6, "column": 0})"));
             // The corner at row 7, column 0 has three neighbours in the grid: (6, 0), (6, 1) and
             // (7, 1). With this one blocked they all are, so nothing can reach the cell.
             j["blockedCells"].push_back(Json::parse(R"({"id": 100, "row": 7, "column": 1})"));
         },
         "the open cell at row 7, column 0 has no fill path from any column top"},
    };
    // The case name is printed on failure, since the message alone may not tell which change was
    // applied.
    for (const auto& c : cases)
        EXPECT_EQ(LevelError(c.change), file + c.message) << c.name;
}

TEST_F(ContentLoaderTest, TextThatIsNotJsonSaysWhere) {
    const auto r =
        LevelReader::Read("{\n  \"vertSize\": 8,\n  }", "content/levels/level_07.json", *catalogue);
    EXPECT_EQ(r.level, nullptr);
    // Only the beginning is compared, because the rest is the JSON parser's own wording.
    EXPECT_TRUE(r.error.starts_with("content/levels/level_07.json: is not valid JSON: ")) << r.error;
    EXPECT_NE(r.error.find("line 3"), std::string::npos) << r.error;
    // An array is valid JSON, so it passes the parser and is refused by a check of its own.
    EXPECT_EQ(LevelReader::Read("[]", "x.json", *catalogue).error, "x.json: must be a JSON object");
}

TEST_F(ContentLoaderTest, CatalogueFaultsNameTheField) {
    // Read once from the shipped catalogue and copied for each case. The cases index into its
    // lists, so it must keep at least two pieces, two backgrounds and four boosters.
    const Json good = ParseJson(ReadText(Root / "content/catalogue.json")).value();
    // Ids are written in the file but must agree with the position: the second piece has to be 999
    // + 1 = 1000, and the horizontal click bomb 400020 + 1 = 400021. An entry moved without its
    // number being changed is thus refused.
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        std::string message;
    } cases[] = {
        {"reordered ids", [](Json& j) { j["matchObjects"][1]["id"] = 1005; },
         "matchObjects[1].id: 1005 does not match its list position, which gives 1000"},
        {"missing picture", [](Json& j) { j["blockedObjects"][0]["ObjectImage"] = "art/board/none.svg"; },
         "blockedObjects[0].ObjectImage: art/board/none.svg does not exist below assets/"},
        {"picture outside assets", [](Json& j) { j["backGrounds"][1] = "../secret.svg"; },
         "backGrounds[1]: ../secret.svg must be a path below assets/"},
        {"unknown booster", [](Json& j) { j["boosterObjects"][3]["behaviourTemplate"] = "BoosterSpoon"; },
         "boosterObjects[3].behaviourTemplate: BoosterSpoon is not a booster kind"},
        {"missing bomb", [](Json& j) { j.erase("dynamicMatchBombObjectRadial"); },
         "dynamicMatchBombObjectRadial: missing"},
        {"bomb id", [](Json& j) { j["dynamicClickBombObjectHorizontal"]["id"] = 400020; },
         "dynamicClickBombObjectHorizontal.id: 400020 does not match its list position, which gives 400021"},
        {"no pieces", [](Json& j) { j["matchObjects"] = Json::array(); },
         "matchObjects: must list at least one kind"},
        {"flag type", [](Json& j) { j["overlayObjects"][0]["blockMatch"] = 1; },
         "overlayObjects[0].blockMatch: must be true or false"},
        {"misspelt flag", [](Json& j) { j["fallingObject"]["canUseAsTaget"] = true; },
         "fallingObject.canUseAsTaget: unknown field"},
    };
    for (const auto& c : cases) {
        Json j = good;
        c.change(j);
        const auto r = CatalogueReader::Read(DumpJson(j), "content/catalogue.json", Root / "assets");
        // One fault is enough to lose the whole catalogue; no partly filled one is returned.
        EXPECT_EQ(r.catalogue, nullptr) << c.name;
        EXPECT_EQ(r.error, "content/catalogue.json: " + c.message) << c.name;
    }
}

TEST(ContentLoader, LoadsLevelFilesInNameOrderAndStopsAtTheFirstBadOne) {
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("content_loader_" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left.
    fs::remove_all(dir);
    WriteText(dir / "content/catalogue.json", ReadText(Root / "content/catalogue.json"));
    // The catalogue reader checks that pictures exist, so the folder needs assets. The link saves
    // a copy, and remove_all deletes the link without following it, so the real assets stay. The
    // folder itself was created by the write above.
    fs::create_directory_symlink(Root / "assets", dir / "assets");
    // The number of rows serves as a mark for telling the files apart after loading: 8 for
    // level_01, 6 for level_02 and 7 for level_10.
    auto level = [](int rows) {
        return R"({"vertSize": )" + std::to_string(rows) +
               R"(, "horSize": 6, "levelMission": {"movesConstrain": 20, "targets": {"list": [{"id": 1001, "count": 9}]}}})";
    };
    // Written in reverse order of name, so that a loader that kept the order of creation would
    // give 7, 6, 8 instead of 8, 6, 7.
    WriteText(dir / "content/levels/level_10.json", level(7));
    WriteText(dir / "content/levels/level_02.json", level(6));
    WriteText(dir / "content/levels/level_01.json", level(8));
    // Is not counted as a level: three levels are expected from four files.
    WriteText(dir / "content/levels/notes.txt", "not a level");

    auto loaded = ContentLoader::Load(dir);
    ASSERT_TRUE(loaded) << loaded.error;
    ASSERT_EQ(loaded.content->LevelCount(), 3);
    EXPECT_EQ(loaded.content->GetLevelConstructSet(0)->VertSize(), 8);
    EXPECT_EQ(loaded.content->GetLevelConstructSet(1)->VertSize(), 6);
    EXPECT_EQ(loaded.content->GetLevelConstructSet(2)->VertSize(), 7);
    EXPECT_EQ(loaded.content->GOSet()->MatchObjects().front().ID(), 999);

    // The text breaks off after the mission's colon. By name the file falls between level_02 and
    // level_10, so the load fails although sound levels surround it.
    WriteText(dir / "content/levels/level_07.json", R"({"vertSize": 8, "horSize": 8, "levelMission": )");
    loaded = ContentLoader::Load(dir);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(loaded.error.starts_with("content/levels/level_07.json: is not valid JSON")) << loaded.error;

    // From here on parts are taken away step by step, and a missing folder is told apart from one
    // without levels.
    fs::remove_all(dir / "content/levels");
    EXPECT_EQ(ContentLoader::Load(dir).error, "content/levels: cannot be read");
    fs::create_directory(dir / "content/levels");
    EXPECT_EQ(ContentLoader::Load(dir).error, "content/levels: holds no level file");
    // The levels folder is still empty at this point, yet the message is about the catalogue,
    // which shows that the catalogue is read first.
    fs::remove(dir / "content/catalogue.json");
    EXPECT_EQ(ContentLoader::Load(dir).error, "content/catalogue.json: cannot be read");
    fs::remove_all(dir);
}

} // namespace

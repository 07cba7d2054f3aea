/*
 * Turns the text of one level file into a checked layout, or into an error message. Read parses
 * the text and ReadLevelInto runs the checks in a fixed order: plain fields, cell lists,
 * positions, fill paths, mission. Later steps rely on earlier ones: the cell checks need the grid
 * size, the fill check needs positions inside the grid, and the mission's targets are compared
 * with the cells already read. The first failure ends the reading, and a FieldChecker shared by
 * all steps carries its message.
 */
#include "board/LevelReader.h"

#include "board/MissionConstruct.h"
#include "platform/FieldChecker.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

namespace {
// What a cell list may hold, for its id check and message.
struct CellListKind {
    // Key of the list in the file, also used by IdFits and CellListOf to choose their branch.
    std::string_view key;
    std::string_view what; // "a blocker kind"
    int defaultId;         // 0: the id must be written
};

// Decides by list key whether an id may stand in that list. An id known both as a piece and as a
// blocker is refused for blockedCells.
bool IdFits(const BoardObjectsSet& set, std::string_view key, int id) {
    if (key == "blockedCells") return !set.ContainMatchID(id) && set.ContainBlockedID(id);
    if (key == "disabledCells") return id == BoardObjectsSet::DisabledID;
    if (key == "fallingCells") return id == BoardObjectsSet::FallingID;
    if (key == "overlayCells") return set.ContainOverlayID(id);
    if (key == "underlayCells") return set.ContainUnderlayID(id);
    // A preset movable object or a bomb that stays in its cell; a dynamic match bomb needs a
    // piece in the same cell, which this list cannot give it.
    return set.ContainMatchID(id) || set.ContainStaticMatchBombID(id) || set.ContainDynamicClickBombID(id);
}

// The lists are read and compared in this order, so when two lists claim one position the message
// names the entry of the later list and says which earlier one holds it. Lists whose default is
// not 0 accept one id only, so their entries may leave it out.
constexpr CellListKind CellLists[] = {
    {"disabledCells", "the disabled-cell marker (1)", BoardObjectsSet::DisabledID},
    {"blockedCells", "a blocker kind", 0},
    {"featuredCells", "a piece, static bomb or click bomb kind", 0},
    {"fallingCells", "the falling item (500000)", BoardObjectsSet::FallingID},
    {"overlayCells", "an overlay kind", 0},
    {"underlayCells", "an underlay kind", 0},
};

// The list of a layout named by its key, as const as the layout.
template <typename Level> auto& CellListOf(Level& level, std::string_view key) {
    if (key == "disabledCells") return level.disabledCells;
    if (key == "blockedCells") return level.blockedCells;
    if (key == "featuredCells") return level.featuredCells;
    if (key == "fallingCells") return level.fallingCells;
    if (key == "overlayCells") return level.overlayCells;
    // Any key not tested above ends up here, so a new entry in CellLists needs its own line in
    // this function, or its cells would go into the underlays.
    return level.underlayCells;
}

std::string GridText(int vert, int hor) {
    return std::to_string(vert) + "x" + std::to_string(hor) + " grid";
}

// Reads one list into the layout. It needs vertSize and horSize to be set already, because each
// position is checked against them; after it succeeds, every stored cell lies inside the grid,
// which CheckFillPaths depends on.
bool ReadCells(FieldChecker& c, const Json& root, const CellListKind& kind, const BoardObjectsSet& set,
               LevelConstructSet& level) {
    const Json* list = c.List(root, "", kind.key, false);
    if (!list) return false;
    auto& out = CellListOf(level, kind.key);
    const std::string path(kind.key);
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& e = (*list)[i];
        const std::string p = FieldChecker::Index(path, i);
        // The default is kept when the file gives no id; the required flag passed for "id" is true
        // exactly when there is no default.
        int id = kind.defaultId, row = 0, column = 0;
        if (!c.Object(e, p) || !c.OnlyKeys(e, p, {"id", "row", "column"}) ||
            !c.Int(e, p, "id", id, kind.defaultId == 0, INT_MIN, INT_MAX) ||
            !c.Int(e, p, "row", row, true, INT_MIN, INT_MAX) ||
            !c.Int(e, p, "column", column, true, INT_MIN, INT_MAX))
            return false;
        if (!IdFits(set, kind.key, id))
            return c.Fail(FieldChecker::Join(p, "id"),
                          std::to_string(id) + " is not " + std::string(kind.what));
        const std::string grid = GridText(level.vertSize, level.horSize);
        // In a grid of 8 rows, rows 0 to 7 pass, while 8 and -1 are refused with "rows 0-7" in the
        // message.
        if (row < 0 || row >= level.vertSize)
            return c.Fail(FieldChecker::Join(p, "row"), std::to_string(row) + " is outside the " + grid +
                                                            " (rows 0-" + std::to_string(level.vertSize - 1) +
                                                            ")");
        if (column < 0 || column >= level.horSize)
            return c.Fail(FieldChecker::Join(p, "column"), std::to_string(column) + " is outside the " +
                                                               grid + " (columns 0-" +
                                                               std::to_string(level.horSize - 1) + ")");
        out.emplace_back(id, row, column);
    }
    return true;
}

// Blocked and disabled positions stand alone; featured and falling exclude each other; every
// list holds a position at most once. Overlays and underlays may lie on anything else.
bool CheckPositions(FieldChecker& c, const LevelConstructSet& level) {
    // Tells whether two lists may not share a position, and gives the same answer for either order
    // of its arguments. A list always excludes itself, which is how a position written twice in
    // one list is caught.
    auto exclusive = [](std::string_view a, std::string_view b) {
        if (a == b) return true;
        auto alone = [](std::string_view k) { return k == "blockedCells" || k == "disabledCells"; };
        if (alone(a) || alone(b)) return true;
        return (a == "featuredCells" && b == "fallingCells") || (a == "fallingCells" && b == "featuredCells");
    };
    // For each position, the entries found there so far. All of them are kept, not just the last:
    // an overlay may join a featured cell at (1, 1), and an underlay there must then be compared
    // with both.
    std::map<std::pair<int, int>, std::vector<std::pair<std::string_view, size_t>>> seen;
    for (const auto& kind : CellLists) {
        const auto& list = CellListOf(level, kind.key);
        for (size_t i = 0; i < list.size(); ++i) {
            auto& at = seen[{list[i].Row(), list[i].Column()}];
            for (const auto& [otherKey, otherIndex] : at)
                if (exclusive(kind.key, otherKey))
                    return c.Fail(FieldChecker::Index(std::string(kind.key), i),
                                  "row " + std::to_string(list[i].Row()) + ", column " +
                                      std::to_string(list[i].Column()) + " is already in " +
                                      FieldChecker::Index(std::string(otherKey), otherIndex));
            at.emplace_back(kind.key, i);
        }
    }
    return true;
}

// Every open cell must get pieces: spawners feed the topmost open cell of each column, and a
// cell's fill path may run through open cells in any direction.
bool CheckFillPaths(FieldChecker& c, const LevelConstructSet& level) {
    const int rows = level.vertSize, cols = level.horSize;
    std::vector<char> open(static_cast<size_t>(rows * cols), 1);
    // Cells are numbered row by row: with 8 columns, row 2, column 3 is at 2 * 8 + 3 = 19.
    auto at = [cols](int r, int col) { return static_cast<size_t>(r * cols + col); };
    for (const auto& d : level.disabledCells)
        open[at(d.Row(), d.Column())] = 0;
    for (const auto& b : level.blockedCells)
        open[at(b.Row(), b.Column())] = 0;

    std::vector<char> reached(open.size(), 0);
    std::vector<std::pair<int, int>> wave;
    // The break keeps it to one start per column, the first open cell from the top; a column
    // without an open cell adds none.
    for (int col = 0; col < cols; ++col)
        for (int r = 0; r < rows; ++r)
            if (open[at(r, col)]) {
                reached[at(r, col)] = 1;
                wave.emplace_back(r, col);
                break;
            }
    if (wave.empty()) return c.Fail("", "the layout has no open cell");
    while (!wave.empty()) {
        // Cells are taken from the end of the list. The order does not matter, since only the
        // final set of reached cells is used.
        const auto [r, col] = wave.back();
        wave.pop_back();
        const std::pair<int, int> next[] = {{r - 1, col}, {r + 1, col}, {r, col - 1}, {r, col + 1}};
        for (const auto& [nr, nc] : next)
            if (nr >= 0 && nr < rows && nc >= 0 && nc < cols && open[at(nr, nc)] && !reached[at(nr, nc)]) {
                // Marked when it is put on the list, not when it is taken off, so a cell with
                // several reached neighbours is listed once and the loop ends.
                reached[at(nr, nc)] = 1;
                wave.emplace_back(nr, nc);
            }
    }
    // Example: with (1, 0) and (2, 1) blocked in a 3x3 grid, the start of column 0 is (0, 0), and
    // the open corner (2, 0) has no open neighbour. It stays unreached and is reported.
    for (int r = 0; r < rows; ++r)
        for (int col = 0; col < cols; ++col)
            if (open[at(r, col)] && !reached[at(r, col)])
                return c.Fail("", "the open cell at row " + std::to_string(r) + ", column " +
                                      std::to_string(col) + " has no fill path from any column top");
    return true;
}

int PlacedCount(const std::vector<CellData>& cells, int id) {
    return static_cast<int>(
        std::count_if(cells.begin(), cells.end(), [id](const CellData& d) { return d.ID() == id; }));
}

// Reads the limits and targets of the mission. It has to come after the cell lists, because the
// targets are weighed against what the layout places.
bool ReadMission(FieldChecker& c, const Json& root, const BoardObjectsSet& set, LevelConstructSet& level) {
    const std::string path = "levelMission";
    if (!root.contains(path)) return c.Fail(path, "missing");
    const Json& m = root[path];
    // The constructor of the layout has already created the mission, so the pointer is set here.
    auto& mission = *level.levelMission;
    // A mission record starts with a score target of 1000, which no play can reach: a file that
    // does not name one has none.
    mission.scoreTarget = 0;
    if (!c.Object(m, path) ||
        !c.OnlyKeys(m, path, {"description", "timeConstrain", "movesConstrain", "scoreTarget", "targets"}) ||
        !c.String(m, path, "description", mission.description, false) ||
        !c.Int(m, path, "timeConstrain", mission.timeConstrain, false, 0, 3600) ||
        !c.Int(m, path, "movesConstrain", mission.movesConstrain, true, 1, 999) ||
        !c.Int(m, path, "scoreTarget", mission.scoreTarget, false, 0, 100000000))
        return false;
    // The level score never grows during a play, so any score target makes the level unwinnable.
    if (mission.scoreTarget > 0)
        return c.Fail(FieldChecker::Join(path, "scoreTarget"),
                      std::to_string(mission.scoreTarget) +
                          " can never be reached: no collection adds score, so the level could not be won");

    const std::string tpath = FieldChecker::Join(path, "targets");
    if (!m.contains("targets")) return c.Fail(tpath, "missing");
    const Json& t = m["targets"];
    if (!c.Object(t, tpath) || !c.OnlyKeys(t, tpath, {"list"})) return false;
    const Json* list = c.List(t, tpath, "list", true);
    if (!list) return false;
    const std::string lpath = FieldChecker::Join(tpath, "list");
    if (list->empty()) return c.Fail(lpath, "needs at least one target");
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& e = (*list)[i];
        const std::string p = FieldChecker::Index(lpath, i);
        int id = 0, count = 0;
        if (!c.Object(e, p) || !c.OnlyKeys(e, p, {"id", "count"}) ||
            !c.Int(e, p, "id", id, true, INT_MIN, INT_MAX) || !c.Int(e, p, "count", count, true, 1, 10000))
            return false;
        if (!set.ContainTargetID(id))
            return c.Fail(FieldChecker::Join(p, "id"), std::to_string(id) + " is not a target kind");
        // Targets are added one at a time at the end of the loop, so finding the id here means
        // that an earlier entry already named it.
        if (mission.targets.GetById(id))
            return c.Fail(FieldChecker::Join(p, "id"), std::to_string(id) + " is listed twice");
        // Overlays, underlays and falling items come only from the layout, so a target cannot ask
        // for more than the layout places.
        int placed = -1;
        if (set.ContainOverlayID(id)) placed = PlacedCount(level.overlayCells, id);
        if (set.ContainUnderlayID(id)) placed = PlacedCount(level.underlayCells, id);
        // The size of the list is enough, as IdFits lets no other id into fallingCells.
        if (id == BoardObjectsSet::FallingID) placed = static_cast<int>(level.fallingCells.size());
        if (placed >= 0 && count > placed)
            return c.Fail(FieldChecker::Join(p, "count"), std::to_string(count) +
                                                              " needed, but the layout places only " +
                                                              std::to_string(placed));
        // Without a contract the board is handed exactly the target's count of a piece kind, plus
        // what the layout presets: fewer than one line's three can never all be matched.
        if (set.ContainMatchID(id)) {
            // A count of 1 with one preset piece gives 2 and is refused; with two preset pieces it
            // gives 3 and passes.
            const int supply = count + PlacedCount(level.featuredCells, id);
            if (supply < 3)
                return c.Fail(FieldChecker::Join(p, "count"),
                              "the board gets only " + std::to_string(supply) + " pieces of " +
                                  std::to_string(id) +
                                  ", fewer than the 3 of a line, so the level could not be won");
        }
        mission.targets.AddById(id, count);
    }
    return true;
}

// Fills the layout step by step and stops at the first problem. Unknown keys are refused too, so a
// misspelt optional field is reported instead of quietly keeping its default.
bool ReadLevelInto(FieldChecker& c, const Json& root, const BoardObjectsSet& set, LevelConstructSet& level) {
    if (!c.Object(root, "") ||
        !c.OnlyKeys(root, "",
                    {"vertSize", "horSize", "distX", "distY", "scale", "backGroundNumber", "levelMission",
                     "blockedCells", "disabledCells", "featuredCells", "fallingCells", "overlayCells",
                     "underlayCells"}) ||
        !c.Int(root, "", "vertSize", level.vertSize, true, 2, 12) ||
        !c.Int(root, "", "horSize", level.horSize, true, 2, 12) ||
        !c.Float(root, "", "distX", level.distX, false, 0, 10) ||
        !c.Float(root, "", "distY", level.distY, false, 0, 10) ||
        !c.Float(root, "", "scale", level.scale, false, 0.01f, 100) ||
        !c.Int(root, "", "backGroundNumber", level.backGroundNumber, false, 0, 1000))
        return false;
    for (const auto& kind : CellLists)
        if (!ReadCells(c, root, kind, set, level)) return false;
    // The order matters: the && chain runs each check only after the one before it has passed.
    return CheckPositions(c, level) && CheckFillPaths(c, level) && ReadMission(c, root, set, level);
}
} // namespace

// Gives either a layout with an empty error or a null layout with the message; a layout that fails
// halfway is dropped, so no caller sees it partly filled.
LevelReader::Result LevelReader::Read(std::string_view text, std::string_view fileName,
                                      const BoardObjectsSet& catalogue) {
    FieldChecker c(fileName);
    const auto root = c.Parse(text);
    if (!root) return {nullptr, c.Error()};
    auto level = std::make_shared<LevelConstructSet>();
    // The name is the file name without folder and extension: "levels/level_3.json" gives
    // "level_3".
    level->assetName = std::filesystem::path(fileName).stem().string();
    if (!ReadLevelInto(c, *root, catalogue, *level)) return {nullptr, c.Error()};
    return {level, {}};
}

#include "board/ContentLoader.h"

#include "platform/Json.h"
#include "platform/TextFile.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <map>
#include <span>
#include <sstream>
#include <utility>
#include <vector>

namespace {

// Finds where a text stops being JSON, for the message; builds nothing.
class ErrorFinder : public nlohmann::json_sax<Json> {
  public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        message = ex.what();
        // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." without the tag.
        if (auto end = message.find("] "); message.starts_with("[") && end != std::string::npos)
            message.erase(0, end + 2);
        return false;
    }

    std::string message;
};

std::string ParseErrorText(std::string_view text) {
    ErrorFinder finder;
    if (Json::sax_parse(text.begin(), text.end(), &finder) || finder.message.empty())
        return "is nested too deeply to read";
    return "is not valid JSON: " + finder.message;
}

std::string Join(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string Index(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

// Reads the members of one content file, keeping the first fault as the message.
class Checker {
  public:
    Checker(std::string_view file, std::filesystem::path assetsRoot = {})
        : file(file), assetsRoot(std::move(assetsRoot)) {}

    bool Fail(const std::string& field, const std::string& what) {
        if (error.empty()) error = file + ": " + (field.empty() ? what : field + ": " + what);
        return false;
    }

    bool Object(const Json& v, const std::string& path) {
        return v.is_object() || Fail(path, path.empty() ? "must be a JSON object" : "must be an object");
    }

    // Every member must be one of `allowed`, so that a misspelt field is reported, not ignored.
    bool OnlyKeys(const Json& obj, const std::string& path, std::initializer_list<std::string_view> allowed,
                  std::span<const std::string_view> more = {}) {
        for (const auto& item : obj.items()) {
            const std::string& k = item.key();
            if (std::find(allowed.begin(), allowed.end(), k) == allowed.end() &&
                std::find(more.begin(), more.end(), k) == more.end())
                return Fail(Join(path, k), "unknown field");
        }
        return true;
    }

    bool Int(const Json& obj, const std::string& path, std::string_view key, int& out, bool required, int lo,
             int hi) {
        const std::string field = Join(path, key);
        if (!obj.contains(key)) return !required || Fail(field, "missing");
        const auto v = JsonInt(obj, key);
        if (!v) return Fail(field, "must be a whole number");
        if (*v < lo || *v > hi)
            return Fail(field,
                        std::to_string(*v) + " is not in " + std::to_string(lo) + ".." + std::to_string(hi));
        out = *v;
        return true;
    }

    bool Float(const Json& obj, const std::string& path, std::string_view key, float& out, float lo,
               float hi) {
        const std::string field = Join(path, key);
        if (!obj.contains(key)) return true;
        const auto v = JsonFloat(obj, key);
        if (!v || !std::isfinite(*v)) return Fail(field, "must be a number");
        if (*v < lo || *v > hi) {
            std::ostringstream s;
            s << *v << " is not in " << lo << ".." << hi;
            return Fail(field, s.str());
        }
        out = *v;
        return true;
    }

    bool Bool(const Json& obj, const std::string& path, std::string_view key, bool& out, bool required) {
        const std::string field = Join(path, key);
        if (!obj.contains(key)) return !required || Fail(field, "missing");
        const auto v = JsonBool(obj, key);
        if (!v) return Fail(field, "must be true or false");
        out = *v;
        return true;
    }

    bool String(const Json& obj, const std::string& path, std::string_view key, std::string& out,
                bool required) {
        const std::string field = Join(path, key);
        if (!obj.contains(key)) return !required || Fail(field, "missing");
        const auto v = JsonString(obj, key);
        if (!v) return Fail(field, "must be a text");
        if (required && v->empty()) return Fail(field, "must not be empty");
        out = *v;
        return true;
    }

    bool ImagePath(const std::string& field, const std::string& image) {
        if (image.empty()) return true;
        const std::filesystem::path p(image);
        if (p.is_absolute() || image.find("..") != std::string::npos)
            return Fail(field, image + " must be a path below assets/");
        if (!assetsRoot.empty()) {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(assetsRoot / p, ec))
                return Fail(field, image + " does not exist below assets/");
        }
        return true;
    }

    bool Image(const Json& obj, const std::string& path, std::string_view key, std::string& out,
               bool required) {
        return String(obj, path, key, out, required) && ImagePath(Join(path, key), out);
    }

    bool ImageList(const Json& obj, const std::string& path, std::string_view key,
                   std::vector<std::string>& out) {
        const std::string field = Join(path, key);
        if (!obj.contains(key)) return true;
        const Json* list = JsonArray(obj, key);
        if (!list || !list->is_array()) return Fail(field, "must be a list of pictures");
        out.clear();
        for (size_t i = 0; i < list->size(); ++i) {
            const Json& v = (*list)[i];
            if (!v.is_string() || v.get_ref<const std::string&>().empty())
                return Fail(Index(field, i), "must be a picture path");
            out.push_back(v.get<std::string>());
            if (!ImagePath(Index(field, i), out.back())) return false;
        }
        return true;
    }

    // The member as a list; a missing optional list is empty.
    const Json* List(const Json& obj, const std::string& path, std::string_view key, bool required) {
        static const Json empty = Json::array();
        if (!obj.contains(key)) {
            if (required) Fail(Join(path, key), "missing");
            return required ? nullptr : &empty;
        }
        const Json* list = JsonArray(obj, key);
        if (!list || !list->is_array()) {
            Fail(Join(path, key), "must be a list");
            return nullptr;
        }
        return list;
    }

    std::string file;
    std::filesystem::path assetsRoot;
    std::string error;
};

constexpr std::string_view BaseKeys[] = {"id",         "ObjectImage", "GuiImage", "GuiImageHover",
                                         "IconSprite", "privateClip"};

// The fields every record has. `id` may be written by authors as a check of the id the list
// position gives; a mismatch means the list was reordered, which would change stored ids.
bool ReadBase(Checker& c, const Json& obj, const std::string& path, int expectedId, BaseObjectData& r) {
    int id = expectedId;
    if (!c.Int(obj, path, "id", id, false, INT_MIN, INT_MAX)) return false;
    if (id != expectedId)
        return c.Fail(Join(path, "id"), std::to_string(id) +
                                            " does not match its list position, which gives " +
                                            std::to_string(expectedId));
    if (!c.Image(obj, path, "ObjectImage", r.ObjectImage, true)) return false;
    r.GuiImage = r.ObjectImage;
    if (!c.Image(obj, path, "GuiImage", r.GuiImage, false)) return false;
    r.GuiImageHover = r.GuiImage;
    return c.Image(obj, path, "GuiImageHover", r.GuiImageHover, false) &&
           c.Image(obj, path, "IconSprite", r.IconSprite, false) &&
           c.String(obj, path, "privateClip", r.privateClip, false);
}

bool ReadBlocked(Checker& c, const Json& obj, const std::string& path, int id, BaseObjectData& r) {
    return c.Object(obj, path) && c.OnlyKeys(obj, path, {}, BaseKeys) && ReadBase(c, obj, path, id, r);
}

bool ReadMatch(Checker& c, const Json& obj, const std::string& path, int id, MatchObjectData& r) {
    return c.Object(obj, path) &&
           c.OnlyKeys(obj, path,
                      {"guiTargetTemplate", "iddleAnimTemplate", "collectAnimTemplate", "HorizontalGift",
                       "VerticalGift", "CrossGift", "canUseAsTarget"},
                      BaseKeys) &&
           ReadBase(c, obj, path, id, r) &&
           c.String(obj, path, "guiTargetTemplate", r.guiTargetTemplate, false) &&
           c.String(obj, path, "iddleAnimTemplate", r.iddleAnimTemplate, false) &&
           c.String(obj, path, "collectAnimTemplate", r.collectAnimTemplate, false) &&
           c.Image(obj, path, "HorizontalGift", r.HorizontalGift, false) &&
           c.Image(obj, path, "VerticalGift", r.VerticalGift, false) &&
           c.Image(obj, path, "CrossGift", r.CrossGift, false) &&
           c.Bool(obj, path, "canUseAsTarget", r.canUseAsTarget, true);
}

bool ReadOverlay(Checker& c, const Json& obj, const std::string& path, int id, OverlayObjectData& r) {
    return c.Object(obj, path) &&
           c.OnlyKeys(obj, path, {"blockMatch", "protectionStateImages", "hitAnimTemplate", "canUseAsTarget"},
                      BaseKeys) &&
           ReadBase(c, obj, path, id, r) && c.Bool(obj, path, "blockMatch", r.blockMatch, true) &&
           c.ImageList(obj, path, "protectionStateImages", r.protectionStateImages) &&
           c.String(obj, path, "hitAnimTemplate", r.hitAnimTemplate, false) &&
           c.Bool(obj, path, "canUseAsTarget", r.canUseAsTarget, true);
}

bool ReadUnderlay(Checker& c, const Json& obj, const std::string& path, int id, UnderlayObjectData& r) {
    return c.Object(obj, path) &&
           c.OnlyKeys(obj, path, {"protectionStateImages", "hitAnimTemplate", "canUseAsTarget"}, BaseKeys) &&
           ReadBase(c, obj, path, id, r) &&
           c.ImageList(obj, path, "protectionStateImages", r.protectionStateImages) &&
           c.String(obj, path, "hitAnimTemplate", r.hitAnimTemplate, false) &&
           c.Bool(obj, path, "canUseAsTarget", r.canUseAsTarget, true);
}

bool ReadFalling(Checker& c, const Json& obj, const std::string& path, FallingObjectData& r) {
    return c.Object(obj, path) &&
           c.OnlyKeys(obj, path, {"iddleAnimTemplate", "collectAnimTemplate", "canUseAsTarget"}, BaseKeys) &&
           ReadBase(c, obj, path, BoardObjectsSet::FallingID, r) &&
           c.String(obj, path, "iddleAnimTemplate", r.iddleAnimTemplate, false) &&
           c.String(obj, path, "collectAnimTemplate", r.collectAnimTemplate, false) &&
           c.Bool(obj, path, "canUseAsTarget", r.canUseAsTarget, true);
}

bool ReadBomb(Checker& c, const Json& root, std::string_view key, int id, BombObjectData& r) {
    const std::string path(key);
    if (!root.contains(key)) return c.Fail(path, "missing");
    const Json& obj = root[std::string(key)];
    return c.Object(obj, path) &&
           c.OnlyKeys(obj, path, {"iddleAnimTemplate", "explodeAnimTemplate"}, BaseKeys) &&
           ReadBase(c, obj, path, id, r) &&
           c.String(obj, path, "iddleAnimTemplate", r.iddleAnimTemplate, false) &&
           c.String(obj, path, "explodeAnimTemplate", r.explodeAnimTemplate, false);
}

// A bomb family's records, keyed by the prefix and Vertical, Horizontal, Radial, with ids from
// firstId in that order; stops at the first that fails.
bool ReadBombFamily(Checker& c, const Json& root, std::string_view prefix, int firstId,
                    const std::array<BombObjectData*, 3>& records) {
    constexpr std::array<std::string_view, 3> dirs{"Vertical", "Horizontal", "Radial"};
    for (size_t i = 0; i < records.size(); ++i)
        if (!ReadBomb(c, root, std::string(prefix).append(dirs[i]), firstId + static_cast<int>(i),
                      *records[i]))
            return false;
    return true;
}

bool ReadBooster(Checker& c, const Json& obj, const std::string& path, int id, BoosterObjectData& r) {
    if (!c.Object(obj, path) || !c.OnlyKeys(obj, path, {"behaviourTemplate", "animTemplate"}, BaseKeys) ||
        !ReadBase(c, obj, path, id, r) ||
        !c.String(obj, path, "behaviourTemplate", r.behaviourTemplate, true) ||
        !c.String(obj, path, "animTemplate", r.animTemplate, false))
        return false;
    const auto& kinds = ContentLoader::BoosterKinds;
    if (std::find(std::begin(kinds), std::end(kinds), r.behaviourTemplate) == std::end(kinds))
        return c.Fail(Join(path, "behaviourTemplate"), r.behaviourTemplate + " is not a booster kind");
    return true;
}

// A family list; `capacity` is how many ids fit before the next family's range.
template <typename T, typename F>
bool ReadFamily(Checker& c, const Json& root, std::string_view key, int firstId, size_t capacity,
                bool needsOne, std::vector<T>& out, F readOne) {
    const Json* list = c.List(root, "", key, true);
    if (!list) return false;
    const std::string path(key);
    if (list->empty() && needsOne) return c.Fail(path, "must list at least one kind");
    if (list->size() > capacity)
        return c.Fail(path, std::to_string(list->size()) + " entries, but only " + std::to_string(capacity) +
                                " ids fit in this family's range");
    out.resize(list->size());
    for (size_t i = 0; i < list->size(); ++i)
        if (!readOne(c, (*list)[i], Index(path, i), firstId + static_cast<int>(i), out[i])) return false;
    return true;
}

bool ReadCatalogueInto(Checker& c, const Json& root, BoardObjectsSet& set) {
    if (!c.Object(root, "") ||
        !c.OnlyKeys(root, "",
                    {"backGrounds", "gridCellOdd", "gridCellEven", "gridCellDisabledSprite", "blockedObjects",
                     "matchObjects", "overlayObjects", "underlayObjects", "staticMatchBombObjectVertical",
                     "staticMatchBombObjectHorizontal", "staticMatchBombObjectRadial",
                     "dynamicMatchBombObjectVertical", "dynamicMatchBombObjectHorizontal",
                     "dynamicMatchBombObjectRadial", "dynamicClickBombObjectVertical",
                     "dynamicClickBombObjectHorizontal", "dynamicClickBombObjectRadial", "boosterObjects",
                     "fallingObject"}))
        return false;

    if (!root.contains("backGrounds")) return c.Fail("backGrounds", "missing");
    if (!c.ImageList(root, "", "backGrounds", set.backGrounds)) return false;
    if (set.backGrounds.empty()) return c.Fail("backGrounds", "needs at least one picture");
    if (!c.Image(root, "", "gridCellOdd", set.gridCellOdd, true) ||
        !c.Image(root, "", "gridCellEven", set.gridCellEven, true) ||
        !c.Image(root, "", "gridCellDisabledSprite", set.gridCellDisabledSprite, true))
        return false;

    using S = BoardObjectsSet;
    const bool families =
        ReadFamily(c, root, "blockedObjects", S::FirstBlockedID, S::FirstMatchID - S::FirstBlockedID, false,
                   set.blockedObjects, ReadBlocked) &&
        ReadFamily(c, root, "matchObjects", S::FirstMatchID, S::FirstOverlayID - S::FirstMatchID, true,
                   set.matchObjects, ReadMatch) &&
        ReadFamily(c, root, "overlayObjects", S::FirstOverlayID, S::FirstUnderlayID - S::FirstOverlayID,
                   false, set.overlayObjects, ReadOverlay) &&
        ReadFamily(c, root, "underlayObjects", S::FirstUnderlayID, S::FirstBoosterID - S::FirstUnderlayID,
                   false, set.underlayObjects, ReadUnderlay) &&
        ReadFamily(c, root, "boosterObjects", S::FirstBoosterID,
                   S::StaticMatchBombFirstID - S::FirstBoosterID, false, set.boosterObjects, ReadBooster);
    if (!families) return false;

    const bool bombs =
        ReadBombFamily(c, root, "staticMatchBombObject", S::StaticMatchBombFirstID,
                       {&set.staticMatchBombObjectVertical, &set.staticMatchBombObjectHorizontal,
                        &set.staticMatchBombObjectRadial}) &&
        ReadBombFamily(c, root, "dynamicMatchBombObject", S::DynamicMatchBombFirstID,
                       {&set.dynamicMatchBombObjectVertical, &set.dynamicMatchBombObjectHorizontal,
                        &set.dynamicMatchBombObjectRadial}) &&
        ReadBombFamily(c, root, "dynamicClickBombObject", S::DynamicClickBombFirstID,
                       {&set.dynamicClickBombObjectVertical, &set.dynamicClickBombObjectHorizontal,
                        &set.dynamicClickBombObjectRadial});
    if (!bombs) return false;

    if (!root.contains("fallingObject")) return c.Fail("fallingObject", "missing");
    if (!ReadFalling(c, root["fallingObject"], "fallingObject", set.fallingObject)) return false;

    set.AssignIds();
    return true;
}

// What a cell list may hold, for its id check and message.
struct CellListKind {
    std::string_view key;
    std::string_view what; // "a blocker kind"
    int defaultId;         // 0: the id must be written
};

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
    return level.underlayCells;
}

std::string GridText(int vert, int hor) {
    return std::to_string(vert) + "x" + std::to_string(hor) + " grid";
}

bool ReadCells(Checker& c, const Json& root, const CellListKind& kind, const BoardObjectsSet& set,
               LevelConstructSet& level) {
    const Json* list = c.List(root, "", kind.key, false);
    if (!list) return false;
    auto& out = CellListOf(level, kind.key);
    const std::string path(kind.key);
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& e = (*list)[i];
        const std::string p = Index(path, i);
        int id = kind.defaultId, row = 0, column = 0;
        if (!c.Object(e, p) || !c.OnlyKeys(e, p, {"id", "row", "column"}) ||
            !c.Int(e, p, "id", id, kind.defaultId == 0, INT_MIN, INT_MAX) ||
            !c.Int(e, p, "row", row, true, INT_MIN, INT_MAX) ||
            !c.Int(e, p, "column", column, true, INT_MIN, INT_MAX))
            return false;
        if (!IdFits(set, kind.key, id))
            return c.Fail(Join(p, "id"), std::to_string(id) + " is not " + std::string(kind.what));
        const std::string grid = GridText(level.vertSize, level.horSize);
        if (row < 0 || row >= level.vertSize)
            return c.Fail(Join(p, "row"), std::to_string(row) + " is outside the " + grid + " (rows 0-" +
                                              std::to_string(level.vertSize - 1) + ")");
        if (column < 0 || column >= level.horSize)
            return c.Fail(Join(p, "column"), std::to_string(column) + " is outside the " + grid +
                                                 " (columns 0-" + std::to_string(level.horSize - 1) + ")");
        out.emplace_back(id, row, column);
    }
    return true;
}

// Blocked and disabled positions stand alone; featured and falling exclude each other; every
// list holds a position at most once. Overlays and underlays may lie on anything else.
bool CheckPositions(Checker& c, const LevelConstructSet& level) {
    auto exclusive = [](std::string_view a, std::string_view b) {
        if (a == b) return true;
        auto alone = [](std::string_view k) { return k == "blockedCells" || k == "disabledCells"; };
        if (alone(a) || alone(b)) return true;
        return (a == "featuredCells" && b == "fallingCells") || (a == "fallingCells" && b == "featuredCells");
    };
    std::map<std::pair<int, int>, std::vector<std::pair<std::string_view, size_t>>> seen;
    for (const auto& kind : CellLists) {
        const auto& list = CellListOf(level, kind.key);
        for (size_t i = 0; i < list.size(); ++i) {
            auto& at = seen[{list[i].Row(), list[i].Column()}];
            for (const auto& [otherKey, otherIndex] : at)
                if (exclusive(kind.key, otherKey))
                    return c.Fail(Index(std::string(kind.key), i),
                                  "row " + std::to_string(list[i].Row()) + ", column " +
                                      std::to_string(list[i].Column()) + " is already in " +
                                      Index(std::string(otherKey), otherIndex));
            at.emplace_back(kind.key, i);
        }
    }
    return true;
}

// Every open cell must get pieces: spawners feed the topmost open cell of each column, and a
// cell's fill path may run through open cells in any direction.
bool CheckFillPaths(Checker& c, const LevelConstructSet& level) {
    const int rows = level.vertSize, cols = level.horSize;
    std::vector<char> open(static_cast<size_t>(rows * cols), 1);
    auto at = [cols](int r, int col) { return static_cast<size_t>(r * cols + col); };
    for (const auto& d : level.disabledCells)
        open[at(d.Row(), d.Column())] = 0;
    for (const auto& b : level.blockedCells)
        open[at(b.Row(), b.Column())] = 0;

    std::vector<char> reached(open.size(), 0);
    std::vector<std::pair<int, int>> wave;
    for (int col = 0; col < cols; ++col)
        for (int r = 0; r < rows; ++r)
            if (open[at(r, col)]) {
                reached[at(r, col)] = 1;
                wave.emplace_back(r, col);
                break;
            }
    if (wave.empty()) return c.Fail("", "the layout has no open cell");
    while (!wave.empty()) {
        const auto [r, col] = wave.back();
        wave.pop_back();
        const std::pair<int, int> next[] = {{r - 1, col}, {r + 1, col}, {r, col - 1}, {r, col + 1}};
        for (const auto& [nr, nc] : next)
            if (nr >= 0 && nr < rows && nc >= 0 && nc < cols && open[at(nr, nc)] && !reached[at(nr, nc)]) {
                reached[at(nr, nc)] = 1;
                wave.emplace_back(nr, nc);
            }
    }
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

bool ReadMission(Checker& c, const Json& root, const BoardObjectsSet& set, LevelConstructSet& level) {
    const std::string path = "levelMission";
    if (!root.contains(path)) return c.Fail(path, "missing");
    const Json& m = root[path];
    auto& mission = *level.levelMission;
    if (!c.Object(m, path) ||
        !c.OnlyKeys(m, path, {"description", "timeConstrain", "movesConstrain", "scoreTarget", "targets"}) ||
        !c.String(m, path, "description", mission.description, false) ||
        !c.Int(m, path, "timeConstrain", mission.timeConstrain, false, 0, 3600) ||
        !c.Int(m, path, "movesConstrain", mission.movesConstrain, true, 1, 999) ||
        !c.Int(m, path, "scoreTarget", mission.scoreTarget, false, 0, 100000000))
        return false;

    const std::string tpath = Join(path, "targets");
    if (!m.contains("targets")) return c.Fail(tpath, "missing");
    const Json& t = m["targets"];
    if (!c.Object(t, tpath) || !c.OnlyKeys(t, tpath, {"list"})) return false;
    const Json* list = c.List(t, tpath, "list", true);
    if (!list) return false;
    const std::string lpath = Join(tpath, "list");
    if (list->empty()) return c.Fail(lpath, "needs at least one target");
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& e = (*list)[i];
        const std::string p = Index(lpath, i);
        int id = 0, count = 0;
        if (!c.Object(e, p) || !c.OnlyKeys(e, p, {"id", "count"}) ||
            !c.Int(e, p, "id", id, true, INT_MIN, INT_MAX) || !c.Int(e, p, "count", count, true, 1, 10000))
            return false;
        if (!set.ContainTargetID(id))
            return c.Fail(Join(p, "id"), std::to_string(id) + " is not a target kind");
        if (mission.targets.GetById(id))
            return c.Fail(Join(p, "id"), std::to_string(id) + " is listed twice");
        // Overlays, underlays and falling items come only from the layout, so a target cannot ask
        // for more than the layout places.
        int placed = -1;
        if (set.ContainOverlayID(id)) placed = PlacedCount(level.overlayCells, id);
        if (set.ContainUnderlayID(id)) placed = PlacedCount(level.underlayCells, id);
        if (id == BoardObjectsSet::FallingID) placed = static_cast<int>(level.fallingCells.size());
        if (placed >= 0 && count > placed)
            return c.Fail(Join(p, "count"), std::to_string(count) + " needed, but the layout places only " +
                                                std::to_string(placed));
        mission.targets.AddById(id, count);
    }
    return true;
}

bool ReadLevelInto(Checker& c, const Json& root, const BoardObjectsSet& set, LevelConstructSet& level) {
    if (!c.Object(root, "") ||
        !c.OnlyKeys(root, "",
                    {"vertSize", "horSize", "distX", "distY", "scale", "backGroundNumber", "levelMission",
                     "blockedCells", "disabledCells", "featuredCells", "fallingCells", "overlayCells",
                     "underlayCells"}) ||
        !c.Int(root, "", "vertSize", level.vertSize, true, 2, 12) ||
        !c.Int(root, "", "horSize", level.horSize, true, 2, 12) ||
        !c.Float(root, "", "distX", level.distX, 0, 10) || !c.Float(root, "", "distY", level.distY, 0, 10) ||
        !c.Float(root, "", "scale", level.scale, 0.01f, 100) ||
        !c.Int(root, "", "backGroundNumber", level.backGroundNumber, false, 0, 1000))
        return false;
    for (const auto& kind : CellLists)
        if (!ReadCells(c, root, kind, set, level)) return false;
    return CheckPositions(c, level) && CheckFillPaths(c, level) && ReadMission(c, root, set, level);
}

} // namespace

ContentLoader::CatalogueResult ContentLoader::ReadCatalogue(std::string_view text, std::string_view fileName,
                                                            const std::filesystem::path& assetsRoot) {
    Checker c(fileName, assetsRoot);
    const auto root = ParseJson(text);
    if (!root) return {nullptr, std::string(fileName) + ": " + ParseErrorText(text)};
    auto set = std::make_shared<BoardObjectsSet>();
    set->assetName = "catalogue";
    if (!ReadCatalogueInto(c, *root, *set)) return {nullptr, c.error};
    return {set, {}};
}

ContentLoader::LevelResult ContentLoader::ReadLevel(std::string_view text, std::string_view fileName,
                                                    const BoardObjectsSet& catalogue) {
    Checker c(fileName);
    const auto root = ParseJson(text);
    if (!root) return {nullptr, std::string(fileName) + ": " + ParseErrorText(text)};
    auto level = std::make_shared<LevelConstructSet>();
    level->assetName = std::filesystem::path(fileName).stem().string();
    if (!ReadLevelInto(c, *root, catalogue, *level)) return {nullptr, c.error};
    return {level, {}};
}

ContentLoader::ContentResult ContentLoader::Load(const std::filesystem::path& root) {
    const std::string catalogueName = "content/catalogue.json";
    const auto catalogueText = ReadTextFile(root / catalogueName);
    if (!catalogueText) return {nullptr, catalogueName + ": cannot be read"};
    auto catalogue = ReadCatalogue(*catalogueText, catalogueName, root / "assets");
    if (!catalogue.catalogue) return {nullptr, catalogue.error};

    const std::string levelsName = "content/levels";
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(root / levelsName, ec), end; !ec && it != end;
         it.increment(ec))
        if (it->path().extension() == ".json") files.push_back(it->path());
    if (ec) return {nullptr, levelsName + ": cannot be read"};
    if (files.empty()) return {nullptr, levelsName + ": holds no level file"};
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });

    auto game = std::make_shared<GameConstructSet>();
    game->assetName = "levels";
    game->gOSet = catalogue.catalogue;
    for (const auto& file : files) {
        const std::string name = levelsName + "/" + file.filename().string();
        const auto text = ReadTextFile(file);
        if (!text) return {nullptr, name + ": cannot be read"};
        auto level = ReadLevel(*text, name, *game->gOSet);
        if (!level.level) return {nullptr, level.error};
        game->levelSets.push_back(std::move(level.level));
    }
    return {game, {}};
}

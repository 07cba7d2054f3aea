/*
 * Turns the JSON text of each location into a LocationSettings, refusing anything malformed,
 * unknown or out of range. Load walks a folder in sorted order and hands each text to Read, which
 * checks the top level and passes each difficulty row to ReadRow and, through it, to ReadSettings
 * and ReadIds. Nested Reader objects share one error string: once it holds a fault, later reads do
 * nothing, so one message comes out with its full path. Values are written into the result as they
 * are read, so the settings count only when the error is still empty at the end.
 */
#include "contracts/LocationsContent.h"

#include "board/BoardObjectsSet.h"
#include "board/GameConstructSet.h"
#include "board/LevelConstructSet.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace {
// Reads the members of one object, checking each; the first fault is kept with its path.
class Reader {
  public:
    // Keeps references to the JSON value and the error string, so both must outlive the reader.
    // Nested readers get the parent's error, which lets a fault deep inside stop the outer loops
    // too.
    Reader(const Json& j, std::string path, std::string& error) : j(j), path(std::move(path)), error(error) {}

    [[nodiscard]] bool Ok() const { return error.empty(); }
    bool Fail(const std::string& field, const std::string& what) {
        // Only the first fault is stored; later calls leave it untouched, so callers may go on
        // reading after a failure.
        if (error.empty()) error = Path(field) + ": " + what;
        return false;
    }
    // Joins with a dot, except at the root, whose path is empty: "difficulty" and "unlockedLevel"
    // give "difficulty.unlockedLevel".
    [[nodiscard]] std::string Path(const std::string& field) const {
        return path.empty() ? field : path + "." + field;
    }

    // Every member must be one the reader knows.
    void Only(std::initializer_list<std::string_view> known) {
        // Called before the other members are read: a value that is no object fails here, and the
        // reads after it then return at their Ok() check.
        if (!j.is_object()) {
            Fail("", "expected an object");
            return;
        }
        for (auto it = j.begin(); it != j.end(); ++it)
            if (std::find(known.begin(), known.end(), it.key()) == known.end())
                Fail(it.key(), "unknown field");
    }
    // Both bounds are inclusive and must fit T, because the value is cast after the range check. A
    // missing optional member leaves `out` at the default it already had.
    template <typename T>
    void Int(const char* key, T& out, long long low, long long high, bool required = true) {
        if (!Ok()) return;
        if (!j.contains(key)) {
            if (required) Fail(key, "missing");
            return;
        }
        auto v = AsInt(j.at(key));
        if (!v || *v < low || *v > high) {
            Fail(key, "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high));
            return;
        }
        out = static_cast<T>(*v);
    }
    void Float(const char* key, float& out, float low, float high) {
        if (!Ok()) return;
        auto v = JsonFloat(j, key);
        if (!v || *v < low || *v > high) {
            Fail(key, "expected a number from " + std::to_string(static_cast<int>(low)) + " to " +
                          std::to_string(static_cast<int>(high)));
            return;
        }
        out = *v;
    }
    // Null means a fault is already recorded, so callers just skip the part without reporting
    // anything.
    const Json* Array(const char* key) {
        if (!Ok()) return nullptr;
        const Json* a = JsonArray(j, key);
        if (!a) Fail(key, "expected a list");
        return a;
    }
    const Json* Object(const char* key) {
        if (!Ok()) return nullptr;
        const Json* o = JsonObject(j, key);
        if (!o) Fail(key, "expected an object");
        return o;
    }

    const Json& j;
    std::string path;
    std::string& error;
};

// Path step of a list entry, counted from 0: ("difficults", 2) gives "difficults[2]".
std::string Item(const std::string& path, std::size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

// Appends the ids in file order, duplicates included, and stops at the first one not in `pieces`.
void ReadIds(Reader& r, const char* key, std::vector<int>& out, const std::set<int>& pieces) {
    const Json* list = r.Array(key);
    if (!list) return;
    for (std::size_t i = 0; i < list->size() && r.Ok(); ++i) {
        auto id = AsInt((*list)[i]);
        if (!id || !pieces.contains(*id))
            r.Fail(Item(key, i), "expected the id of a garbage kind of the catalogue");
        else
            out.push_back(*id);
    }
}

// `usual` may be true only when `s` really is a UsualContractSettings: it allows the four target
// fields and the unchecked downcast further down.
void ReadSettings(Reader& parent, const char* key, ContractSettings& s, bool usual,
                  const GameConstructSet& levels) {
    const Json* o = parent.Object(key);
    if (!o) return;
    Reader r(*o, parent.Path(key), parent.error);
    if (usual)
        r.Only({"matchLevels", "elementsCount", "percentage", "price", "minTargetCount", "maxTargetCount",
                "sumTargetsCount", "addPricePercentPerTarget"});
    else
        r.Only({"matchLevels", "elementsCount", "percentage", "price"});
    if (const Json* pool = r.Array("matchLevels")) {
        if (pool->empty()) r.Fail("matchLevels", "expected at least one level");
        for (std::size_t i = 0; i < pool->size() && r.Ok(); ++i) {
            Reader lr((*pool)[i], r.Path(Item("matchLevels", i)), r.error);
            lr.Only({"map", "weight"});
            WLevel level;
            lr.Int("weight", level.weight, -5, 5);
            // Leaves before the map name is looked up, since the entry may not even be an object.
            if (!lr.Ok()) break;
            auto name = JsonString((*pool)[i], "map");
            level.map = name.value_or("");
            if (!level.Resolve(&levels)) {
                lr.Fail("map", "no level file is named \"" + level.map + "\"");
                break;
            }
            // The name resolved just above, so the layout is used without a null check. A level
            // without a mission, or with a timeConstrain of 0, passes.
            if (const auto* layout = level.Resolve(&levels);
                layout->levelMission && layout->levelMission->timeConstrain > 0) {
                lr.Fail("map", "\"" + level.map + "\" is a timed level; a contract is played on moves");
                break;
            }
            s.matchLevels.push_back(level);
        }
    }
    r.Int("elementsCount", s.elementsCount, 20, 100000);
    // The draw takes a tenth either way and truncates: from 2 on it never yields a share of 0 %.
    r.Int("percentage", s.percentage, 2, 90);
    r.Int("price", s.price, 0, 1000000);
    if (!usual) return;
    auto& u = static_cast<UsualContractSettings&>(s);
    r.Int("minTargetCount", u.minTargetCount, 1, 12);
    r.Int("maxTargetCount", u.maxTargetCount, 1, 12);
    r.Int("sumTargetsCount", u.sumTargetsCount, 1, 100000);
    r.Int("addPricePercentPerTarget", u.addPricePercentPerTarget, 0, 1000);
    // Equal bounds are accepted: 3 and 3 pass, 4 and 3 fail.
    if (r.Ok() && u.minTargetCount > u.maxTargetCount) r.Fail("minTargetCount", "above maxTargetCount");
}

// `known` carries the kinds introduced by the earlier rows, so rows must be read in order with the
// same vector.
void ReadRow(const Json& j, const std::string& path, Difficult& row, std::vector<int>& known,
             const GameConstructSet& levels, const std::set<int>& pieces, std::string& error) {
    Reader r(j, path, error);
    r.Only({"usualContractSettings", "terminableContractSettings", "additionalElementsIds", "elementsWeights",
            "maxContractsCount", "contractsUpdateTime"});
    ReadSettings(r, "usualContractSettings", row.usualContractSettings, true, levels);
    ReadSettings(r, "terminableContractSettings", row.terminableContractSettings, false, levels);
    ReadIds(r, "additionalElementsIds", row.additionalElementsIds, pieces);
    // Kinds add up over the rows: if row 0 adds 1 and 2 and row 1 adds 3, row 1 must give weights
    // for 1, 2 and 3.
    known.insert(known.end(), row.additionalElementsIds.begin(), row.additionalElementsIds.end());
    if (const Json* weights = r.Array("elementsWeights")) {
        for (std::size_t i = 0; i < weights->size() && r.Ok(); ++i) {
            Reader wr((*weights)[i], r.Path(Item("elementsWeights", i)), error);
            wr.Only({"id", "includeWeight", "spawnWeight", "spawnPercent"});
            ElementWeights w;
            wr.Int("id", w.id, 0, 1000000);
            wr.Int("includeWeight", w.includeWeight, -5, 5);
            wr.Int("spawnWeight", w.spawnWeight, -5, 5);
            wr.Int("spawnPercent", w.spawnPercent, 0, 100);
            if (wr.Ok() && !pieces.contains(w.id))
                wr.Fail("id", "expected the id of a garbage kind of the catalogue");
            // A faulty entry is pushed as well; it does no harm because Read discards the whole
            // result once an error is set.
            row.elementsWeights.push_back(w);
        }
    }
    r.Int("maxContractsCount", row.maxContractsCount, 1, 20);
    r.Int("contractsUpdateTime", row.contractsUpdateTime, 1, 7 * 24 * 3600);
    if (!r.Ok()) return;
    // Every kind that exists at this row needs its weights, and the board a kind to fill it with.
    int spawning = 0;
    for (int id : known) {
        // With two entries for one id, the first is the one checked here.
        auto it = std::find_if(row.elementsWeights.begin(), row.elementsWeights.end(),
                               [id](const ElementWeights& w) { return w.id == id; });
        if (it == row.elementsWeights.end()) {
            r.Fail("elementsWeights", "kind " + std::to_string(id) + " is missing");
            return;
        }
        // Counts only kinds already introduced; weights for a kind of a later row are allowed but
        // do not count. A first row that introduces no kind therefore fails.
        if (it->spawnPercent > 0) ++spawning;
    }
    if (spawning == 0) r.Fail("elementsWeights", "no kind has a spawnPercent above 0");
}
} // namespace

std::optional<LocationSettings> LocationsContent::Read(std::string_view text, std::string_view fileName,
                                                       const GameConstructSet& levels, std::string& error) {
    // Text left from an earlier call would make every Reader treat the file as already failed.
    error.clear();
    auto parsed = ParseJson(text);
    if (!parsed) {
        error = std::string(fileName) + ": not valid JSON";
        return std::nullopt;
    }
    // The kinds a file may name: the catalogue's target objects except PartsId. Without a
    // catalogue the set stays empty and every listed id is refused.
    std::set<int> pieces;
    if (const auto* catalogue = levels.GOSet())
        for (const auto* o : catalogue->TargetObjects())
            if (o->ID() != Contract::PartsId) pieces.insert(o->ID());
    LocationSettings s;
    Reader r(*parsed, "", error);
    r.Only({"locNumber", "plantsIDs", "difficulty"});
    r.Int("locNumber", s.locNumber, 1, 1000);
    if (const Json* plants = r.Array("plantsIDs"))
        for (std::size_t i = 0; i < plants->size() && r.Ok(); ++i) {
            auto id = AsInt((*plants)[i]);
            if (!id || *id < 0)
                r.Fail(Item("plantsIDs", i), "expected a plant id");
            else
                s.plantsIDs.push_back(*id);
        }
    if (const Json* d = r.Object("difficulty")) {
        Reader dr(*d, "difficulty", error);
        dr.Only({"unlockedLevel", "minusDeltaPrice", "minusDeltaElementsCount", "minusDeltaSumTargetsCount",
                 "plusDeltaTargetsContract", "firstContractPercent", "difficults"});
        auto& table = s.difficulty;
        dr.Int("unlockedLevel", table.unlockedLevel, 0, 1000);
        dr.Float("minusDeltaPrice", table.minusDeltaPrice, 0, 100);
        dr.Float("minusDeltaElementsCount", table.minusDeltaElementsCount, 0, 100);
        dr.Float("minusDeltaSumTargetsCount", table.minusDeltaSumTargetsCount, 0, 100);
        dr.Float("plusDeltaTargetsContract", table.plusDeltaTargetsContract, 0, 1000);
        // The one optional member; when absent, the DifficultController's own default stays.
        dr.Int("firstContractPercent", table.firstContractPercent, 1, 100, false);
        if (const Json* rows = dr.Array("difficults")) {
            if (rows->empty()) dr.Fail("difficults", "expected at least one row");
            // Declared outside the loop so that each row sees the kinds of the rows before it.
            std::vector<int> known;
            for (std::size_t i = 0; i < rows->size() && dr.Ok(); ++i) {
                Difficult row;
                ReadRow((*rows)[i], dr.Path(Item("difficults", i)), row, known, levels, pieces, error);
                table.difficults.push_back(std::move(row));
            }
        }
    }
    // Puts the file in front of the path, as in "a.json:
    // difficulty.difficults[1].maxContractsCount: missing".
    if (!error.empty()) {
        error = std::string(fileName) + ": " + error;
        return std::nullopt;
    }
    return s;
}

// Stops at the first bad file. Locations read before it stay in the result next to the error, so
// callers must test the error first.
LocationsContent::Result LocationsContent::Load(const std::filesystem::path& folder,
                                                const GameConstructSet& levels) {
    Result result;
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // With `ec` passed, a folder that cannot be opened yields an empty loop instead of an
    // exception and is reported below.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    if (ec || files.empty()) {
        result.error = folder.string() + ": no location files";
        return result;
    }
    // Directory order is unspecified; sorting fixes the order of the locations and which of two
    // clashing files gets the blame.
    std::sort(files.begin(), files.end());
    std::set<unsigned> numbers;
    for (const auto& file : files) {
        const std::string name = "content/locations/" + file.filename().string();
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        // Catches a file that did not open. An empty file sets the fail state on `text` instead
        // and goes on to Read as empty text.
        if (!in) {
            result.error = name + ": cannot be read";
            return result;
        }
        auto s = Read(text.str(), name, levels, result.error);
        if (!s) return result;
        // insert reports false for a number already taken: if a.json and b.json both use 3, b.json
        // is refused.
        if (!numbers.insert(s->locNumber).second) {
            result.error =
                name + ": locNumber: " + std::to_string(s->locNumber) + " is used by another location";
            return result;
        }
        result.locations.push_back(std::move(*s));
    }
    return result;
}

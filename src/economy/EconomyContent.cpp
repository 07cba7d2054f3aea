/*
 * Reads the four economy files into one EconomyContent and checks every row on the way. Each file
 * goes through a Reader, which parses the text, checks the fields and holds the error message;
 * ReadRows walks the file's single list and passes each entry to a row function. The row functions
 * return false at the first bad field, and the public Read methods return the Reader's message,
 * empty on success. Plants must be read after garbage, because their processing rules are checked
 * against the catalogue already loaded.
 */
#include "economy/EconomyContent.h"

#include "economy/StoredRecord.h"
#include "platform/FieldChecker.h"
#include "platform/Json.h"
#include "platform/TextFile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <set>

namespace {
std::string Join(const std::string& path, std::string_view key) {
    return FieldChecker::Join(path, key);
}

std::string Index(const std::string& path, size_t i) {
    return FieldChecker::Index(path, i);
}

// Stands for "no upper limit" in the range checks below.
constexpr float maxFloat = std::numeric_limits<float>::max();

// The game's field checks, plus what the economy's files need besides: objects with only the
// named members, volumes and times above 0, pictures below assets/ and lists with a minimum size.
class Reader : public FieldChecker {
  public:
    // With no assets folder given, Image checks only the form of the path, not whether the file
    // exists.
    Reader(std::string_view file, std::filesystem::path assetsRoot = {})
        : FieldChecker(file), assetsRoot(std::move(assetsRoot)) {}

    // The file's top object, or null with the message.
    const Json* Root(std::string_view text) {
        // The parsed document is kept in the Reader because the returned pointer, and the list and
        // row references taken from it, point into it. They are valid only while the Reader lives
        // and Root is not called again.
        parsed = Parse(text);
        return parsed && FieldChecker::Object(*parsed, "") ? &*parsed : nullptr;
    }

    // Refusing unlisted members means a misspelled name is reported instead of being silently
    // passed over.
    bool Object(const Json& v, const std::string& path, std::initializer_list<std::string_view> allowed) {
        return FieldChecker::Object(v, path) && OnlyKeys(v, path, allowed);
    }

    // The range check lets 0 through, so a second test refuses it. Later code can therefore divide
    // by a value read here.
    bool Positive(const Json& obj, const std::string& path, std::string_view key, float& out) {
        return Float(obj, path, key, out, true, 0, maxFloat) &&
               (out > 0 || Fail(Join(path, key), NumberText(out) + " must be above 0"));
    }

    // A picture below assets/ that exists (when the assets are known).
    bool Image(const Json& obj, const std::string& path, std::string_view key, std::string& out) {
        const std::string field = Join(path, key);
        if (!String(obj, path, key, out, true)) return false;
        const std::filesystem::path p(out);
        // The test looks for two dots anywhere in the text, so a name such as "a..b.png" is
        // refused as well as a step to a parent folder.
        if (p.is_absolute() || out.find("..") != std::string::npos)
            return Fail(field, "\"" + out + "\" must be a path below assets/");
        // The error code overload keeps the file check from throwing; a path that cannot be
        // examined counts as missing.
        std::error_code ec;
        if (!assetsRoot.empty() && !std::filesystem::is_regular_file(assetsRoot / p, ec))
            return Fail(field, out + " does not exist below assets/");
        return true;
    }

    // A required list with at least `minSize` entries.
    const Json* Rows(const Json& obj, const std::string& path, std::string_view key, size_t minSize) {
        // Null means the message is already recorded, so callers just return false.
        const Json* list = List(obj, path, key, true);
        if (list && list->size() < minSize) {
            Fail(Join(path, key), "must have at least " + std::to_string(minSize) + " entries");
            return nullptr;
        }
        return list;
    }

  private:
    std::filesystem::path assetsRoot;
    std::optional<Json> parsed;
};

// The fields are read in a chain that stops at the first fault, so the volume check below runs
// only when both volumes are known to be above 0. The price may be negative; the weights may be 0
// but not less.
bool ReadGarbageItem(Reader& r, const Json& v, const std::string& path, GarbageItem& g) {
    if (!r.Object(v, path,
                  {"name", "ID", "location", "elementWeight", "elementVolume", "blockWeight", "blockVolume",
                   "initialPrice", "image"}))
        return false;
    if (!r.String(v, path, "name", g.name, false) || !r.Int(v, path, "ID", g.ID, true, 1, INT_MAX) ||
        !r.Int(v, path, "location", g.location, false, 0, INT_MAX) ||
        !r.Float(v, path, "elementWeight", g.elementWeight, false, 0, maxFloat) ||
        !r.Positive(v, path, "elementVolume", g.elementVolume) ||
        !r.Float(v, path, "blockWeight", g.blockWeight, false, 0, maxFloat) ||
        !r.Positive(v, path, "blockVolume", g.blockVolume) ||
        !r.Float(v, path, "initialPrice", g.initialPrice, false, -maxFloat, maxFloat) ||
        !r.Image(v, path, "image", g.image))
        return false;
    // A block must hold a whole number of pieces, or the storage would hand out the wrong amount.
    const double pieces = static_cast<double>(g.blockVolume) / g.elementVolume;
    // The tolerance absorbs float rounding: 0.5 / 0.1 comes out just under 5 and passes, while 0.6
    // / 0.25 gives 2.4 and is refused. The second test catches a block far smaller than a piece,
    // where a ratio of 0.00005 is close enough to 0 to pass the first.
    if (std::abs(pieces - std::round(pieces)) > 1e-4 || std::round(pieces) < 1)
        return r.Fail(Join(path, "blockVolume"), "must be a whole multiple of elementVolume");
    return true;
}

bool ReadStorageLevel(Reader& r, const Json& v, const std::string& path, StorageLevel& l) {
    return r.Object(v, path, {"coins", "parts", "volume", "updateTimeToNextLevel", "forceUpdateDiamonds"}) &&
           r.Int(v, path, "coins", l.coins, false, 0, INT_MAX) &&
           r.Int(v, path, "parts", l.parts, false, 0, INT_MAX) && r.Positive(v, path, "volume", l.volume) &&
           r.Int(v, path, "updateTimeToNextLevel", l.updateTimeToNextLevel, false, 0, INT_MAX) &&
           r.Int(v, path, "forceUpdateDiamonds", l.forceUpdateDiamonds, false, 0, INT_MAX);
}

// The queue length must lie between 1 and 1000, so each plant level can hold at least one entry.
bool ReadPlantLevel(Reader& r, const Json& v, const std::string& path, PlantLevel& l) {
    return r.Object(v, path,
                    {"coins", "parts", "speed", "maxQueueLength", "playerLevel", "updateTimeToNextLevel",
                     "forceUpdateDiamonds"}) &&
           r.Int(v, path, "coins", l.coins, false, 0, INT_MAX) &&
           r.Int(v, path, "parts", l.parts, false, 0, INT_MAX) && r.Positive(v, path, "speed", l.speed) &&
           r.Int(v, path, "maxQueueLength", l.maxQueueLength, true, 1, 1000) &&
           r.Int(v, path, "playerLevel", l.playerLevel, false, 0, INT_MAX) &&
           r.Int(v, path, "updateTimeToNextLevel", l.updateTimeToNextLevel, false, 0, INT_MAX) &&
           r.Int(v, path, "forceUpdateDiamonds", l.forceUpdateDiamonds, false, 0, INT_MAX);
}

// Needs content.garbage to be filled already; with an empty catalogue every rule would be refused.
bool ReadRule(Reader& r, const Json& v, const std::string& path, const EconomyContent& content,
              ProcessingBlockData& rule) {
    if (!r.Object(v, path, {"inputID", "outputID", "fullProcessingTime"}) ||
        !r.Int(v, path, "inputID", rule.inputID, true, 1, INT_MAX) ||
        !r.Int(v, path, "outputID", rule.outputID, true, 1, INT_MAX) ||
        !r.Positive(v, path, "fullProcessingTime", rule.fullProcessingTime))
        return false;
    auto known = [&](int id) {
        return std::any_of(content.garbage.begin(), content.garbage.end(),
                           [id](const GarbageItem& g) { return g.ID == id; });
    };
    // The input is checked before the output, so when both are unknown the message names inputID.
    for (auto [key, id] : {std::pair{"inputID", rule.inputID}, std::pair{"outputID", rule.outputID}})
        if (!known(id))
            return r.Fail(Join(path, key), std::to_string(id) + " is not in the garbage catalogue");
    return true;
}

// Levels and rules are appended to p, so p must arrive empty, as the fresh entry made by ReadRows
// does. At least one of each is required.
bool ReadPlant(Reader& r, const Json& v, const std::string& path, const EconomyContent& content,
               PlantSettings& p) {
    if (!r.Object(v, path,
                  {"id", "icon", "initialBlocked", "forceProcessingPrice", "levels", "processingSupport"}) ||
        !r.Int(v, path, "id", p.id, true, 1, INT_MAX) || !r.Image(v, path, "icon", p.icon) ||
        !r.Bool(v, path, "initialBlocked", p.initialBlocked, false) ||
        !r.Int(v, path, "forceProcessingPrice", p.forceProcessingPrice, false, 0, INT_MAX))
        return false;
    const Json* levels = r.Rows(v, path, "levels", 1);
    if (!levels) return false;
    for (size_t i = 0; i < levels->size(); ++i) {
        p.levels.emplace_back();
        // The path grows with the nesting, so a fault in the first level of the third plant is
        // reported under plants[2].levels[0].
        if (!ReadPlantLevel(r, (*levels)[i], Index(Join(path, "levels"), i), p.levels.back())) return false;
    }
    const Json* rules = r.Rows(v, path, "processingSupport", 1);
    if (!rules) return false;
    for (size_t i = 0; i < rules->size(); ++i) {
        p.processingSupport.emplace_back();
        if (!ReadRule(r, (*rules)[i], Index(Join(path, "processingSupport"), i), content,
                      p.processingSupport.back()))
            return false;
    }
    return true;
}

bool ReadTool(Reader& r, const Json& v, const std::string& path, ToolSettings& t) {
    if (!r.Object(v, path, {"location", "repairData", "levels"}) ||
        !r.Int(v, path, "location", t.location, true, 1, INT_MAX))
        return false;
    const std::string repairPath = Join(path, "repairData");
    // Tested before the lookup, so that an absent object is reported as missing and the lookup is
    // made only on a member that exists.
    if (!v.contains("repairData")) return r.Fail(repairPath, "missing");
    const Json& repair = v["repairData"];
    if (!r.Object(repair, repairPath, {"percent", "parts"}) ||
        !r.Int(repair, repairPath, "percent", t.repairData.percent, true, 0, 100) ||
        !r.Int(repair, repairPath, "parts", t.repairData.parts, true, 0, INT_MAX))
        return false;
    const Json* levels = r.Rows(v, path, "levels", 1);
    if (!levels) return false;
    for (size_t i = 0; i < levels->size(); ++i) {
        const std::string row = Index(Join(path, "levels"), i);
        // The reference is good for this pass only, since the next emplace_back may move the
        // levels.
        ToolLevel& l = t.levels.emplace_back();
        if (!r.Object((*levels)[i], row,
                      {"coins", "parts", "maxForce", "updateTimeToNextLevel", "forceUpdateDiamonds"}) ||
            !r.Int((*levels)[i], row, "coins", l.coins, false, 0, INT_MAX) ||
            !r.Int((*levels)[i], row, "parts", l.parts, false, 0, INT_MAX) ||
            !r.Int((*levels)[i], row, "maxForce", l.maxForce, true, 1, 100000) ||
            !r.Int((*levels)[i], row, "updateTimeToNextLevel", l.updateTimeToNextLevel, false, 0, INT_MAX) ||
            !r.Int((*levels)[i], row, "forceUpdateDiamonds", l.forceUpdateDiamonds, false, 0, INT_MAX))
            return false;
    }
    return true;
}

// Ids of a list must be unique: stored records name them.
template <typename T, typename Id>
bool Unique(Reader& r, const std::vector<T>& items, const std::string& list, std::string_view key, Id id) {
    // The fault is reported at the later entry: with the ids 4, 7, 4 in plants, the third insert
    // fails and the message names plants[2].id.
    std::set<int> seen;
    for (size_t i = 0; i < items.size(); ++i)
        if (!seen.insert(id(items[i])).second)
            return r.Fail(Index(list, i) + "." + std::string(key),
                          std::to_string(id(items[i])) + " is used twice");
    return true;
}

// A file whose one member `key` lists rows, each read by `readRow` into `out`.
template <typename T, typename RowReader>
bool ReadRows(Reader& r, std::string_view text, std::string_view key, std::vector<T>& out,
              RowReader readRow) {
    // Root only makes sure that the top is an object; the second check limits it to the one
    // expected member.
    const Json* root = r.Root(text);
    if (!root || !r.Object(*root, "", {key})) return false;
    const Json* list = r.Rows(*root, "", key, 1);
    if (!list) return false;
    // The old rows are cleared only once a usable list is found. If a row then fails, out keeps
    // the rows before it and the partly filled one, so the caller must discard out on an error.
    out.clear();
    for (size_t i = 0; i < list->size(); ++i)
        if (!readRow(r, (*list)[i], Index(std::string(key), i), out.emplace_back())) return false;
    return true;
}

} // namespace

// ReadTools refuses two tools for one location, so the first match is the only one in content it
// has accepted. The pointer leads into the tools list and ends with it; null means the location
// has no tool.
const ToolSettings* EconomyContent::ToolFor(int location) const {
    for (const auto& t : tools)
        if (t.location == location) return &t;
    return nullptr;
}

std::string EconomyContent::ReadGarbage(std::string_view text, std::string_view fileName,
                                        const std::filesystem::path& assetsRoot, EconomyContent& out) {
    Reader r(fileName, assetsRoot);
    // The result of Unique can be ignored, because a duplicate leaves its message in the Reader
    // and Error returns it. Uniqueness is checked only when all rows were read.
    if (ReadRows(r, text, "garbageItems", out.garbage, ReadGarbageItem))
        Unique(r, out.garbage, "garbageItems", "ID", [](const GarbageItem& g) { return g.ID; });
    return r.Error();
}

std::string EconomyContent::ReadStorage(std::string_view text, std::string_view fileName,
                                        EconomyContent& out) {
    Reader r(fileName);
    if (!ReadRows(r, text, "levels", out.storageLevels, ReadStorageLevel)) return r.Error();
    // An upgrade that shrinks the storage would drop nothing but would strand its contents.
    for (size_t i = 1; i < out.storageLevels.size(); ++i)
        if (out.storageLevels[i].volume < out.storageLevels[i - 1].volume)
            r.Fail(Index("levels", i) + ".volume", "must not be below the level before");
    return r.Error();
}

std::string EconomyContent::ReadPlants(std::string_view text, std::string_view fileName,
                                       const std::filesystem::path& assetsRoot, EconomyContent& out) {
    Reader r(fileName, assetsRoot);
    // ReadRows passes four arguments, so the lambda supplies the fifth. Here out is both the
    // source of the garbage catalogue and the target of the plants.
    auto read = [&out](Reader& rr, const Json& v, const std::string& path, PlantSettings& p) {
        return ReadPlant(rr, v, path, out, p);
    };
    if (ReadRows(r, text, "plants", out.plants, read))
        Unique(r, out.plants, "plants", "id", [](const PlantSettings& p) { return p.id; });
    return r.Error();
}

std::string EconomyContent::ReadTools(std::string_view text, std::string_view fileName, EconomyContent& out) {
    Reader r(fileName);
    if (ReadRows(r, text, "tools", out.tools, ReadTool))
        Unique(r, out.tools, "tools", "location", [](const ToolSettings& t) { return t.location; });
    return r.Error();
}

EconomyContent::Result EconomyContent::Load(const std::filesystem::path& root) {
    auto content = std::make_shared<EconomyContent>();
    const auto assets = root / "assets";
    using Step =
        std::string (*)(std::string_view, std::string_view, const std::filesystem::path&, EconomyContent&);
    // The order matters: garbage must come before plants. Storage and tools have no pictures to
    // check, so small adapters drop the assets folder to fit the common function type.
    const std::pair<const char*, Step> files[] = {
        {"content/garbage.json", ReadGarbage},
        {"content/storage.json", [](std::string_view t, std::string_view f, const std::filesystem::path&,
                                    EconomyContent& c) { return ReadStorage(t, f, c); }},
        {"content/plants.json", ReadPlants},
        {"content/tools.json", [](std::string_view t, std::string_view f, const std::filesystem::path&,
                                  EconomyContent& c) { return ReadTools(t, f, c); }},
    };
    // Stops at the first file that fails and returns null content with the message, so a partly
    // filled EconomyContent is never handed out.
    for (const auto& [name, read] : files) {
        const auto text = ReadTextFile(root / name);
        if (!text) return {nullptr, std::string(name) + ": cannot be read"};
        if (auto error = read(*text, name, assets, *content); !error.empty()) return {nullptr, error};
    }
    return {content, {}};
}

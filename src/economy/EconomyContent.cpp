#include "economy/EconomyContent.h"

#include "platform/Json.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>

namespace {
std::string Join(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string Index(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

// Reads the members of one content file, keeping the first fault as the message.
class Reader {
  public:
    Reader(std::string_view file, std::filesystem::path assetsRoot = {})
        : file(file), assetsRoot(std::move(assetsRoot)) {}

    bool Fail(const std::string& field, const std::string& what) {
        if (error.empty()) error = file + ": " + (field.empty() ? what : field + ": " + what);
        return false;
    }

    // The file's top object, or null with the message.
    const Json* Root(std::string_view text) {
        parsed = ParseJson(text);
        if (!parsed) return Fail("", "is not valid JSON"), nullptr;
        if (!parsed->is_object()) return Fail("", "must be a JSON object"), nullptr;
        return &*parsed;
    }

    // An object with only the named members, so that a misspelt field is reported, not ignored.
    bool Object(const Json& v, const std::string& path, std::initializer_list<std::string_view> allowed) {
        if (!v.is_object()) return Fail(path, "must be an object");
        for (const auto& item : v.items())
            if (std::find(allowed.begin(), allowed.end(), item.key()) == allowed.end())
                return Fail(Join(path, item.key()), "unknown field");
        return true;
    }

    bool Int(const Json& obj, const std::string& path, std::string_view key, int& out, int lo, int hi,
             bool required = false) {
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

    // A number above `lo` (or at least `lo` when `inclusive`).
    bool Float(const Json& obj, const std::string& path, std::string_view key, float& out, float lo,
               bool inclusive, bool required = false) {
        const std::string field = Join(path, key);
        if (!obj.contains(key)) return !required || Fail(field, "missing");
        const auto v = JsonFloat(obj, key);
        if (!v || !std::isfinite(*v)) return Fail(field, "must be a number");
        if (inclusive ? *v < lo : *v <= lo) {
            std::ostringstream s;
            s << *v << " must be " << (inclusive ? "at least " : "above ") << lo;
            return Fail(field, s.str());
        }
        out = *v;
        return true;
    }

    bool AnyFloat(const Json& obj, const std::string& path, std::string_view key, float& out) {
        return Float(obj, path, key, out, -std::numeric_limits<float>::max(), true);
    }

    bool Bool(const Json& obj, const std::string& path, std::string_view key, bool& out) {
        if (!obj.contains(key)) return true;
        const auto v = JsonBool(obj, key);
        if (!v) return Fail(Join(path, key), "must be true or false");
        out = *v;
        return true;
    }

    bool String(const Json& obj, const std::string& path, std::string_view key, std::string& out) {
        if (!obj.contains(key)) return true;
        const auto v = JsonString(obj, key);
        if (!v) return Fail(Join(path, key), "must be a text");
        out = *v;
        return true;
    }

    // A picture below assets/ that exists (when the assets are known).
    bool Image(const Json& obj, const std::string& path, std::string_view key, std::string& out) {
        const std::string field = Join(path, key);
        if (!obj.contains(key)) return Fail(field, "missing");
        if (!String(obj, path, key, out)) return false;
        const std::filesystem::path p(out);
        if (out.empty() || p.is_absolute() || out.find("..") != std::string::npos)
            return Fail(field, "\"" + out + "\" must be a path below assets/");
        std::error_code ec;
        if (!assetsRoot.empty() && !std::filesystem::is_regular_file(assetsRoot / p, ec))
            return Fail(field, out + " does not exist below assets/");
        return true;
    }

    // A list with at least `minSize` entries.
    const Json* List(const Json& obj, const std::string& path, std::string_view key, size_t minSize) {
        const std::string field = Join(path, key);
        if (!obj.contains(key)) return Fail(field, "missing"), nullptr;
        const Json* list = JsonArray(obj, key);
        if (!list || !list->is_array()) return Fail(field, "must be a list"), nullptr;
        if (list->size() < minSize)
            return Fail(field, "must have at least " + std::to_string(minSize) + " entries"), nullptr;
        return list;
    }

    std::string file;
    std::filesystem::path assetsRoot;
    std::string error;
    std::optional<Json> parsed;
};

bool ReadGarbageItem(Reader& r, const Json& v, const std::string& path, GarbageItem& g) {
    if (!r.Object(v, path,
                  {"name", "ID", "location", "elementWeight", "elementVolume", "blockWeight", "blockVolume",
                   "initialPrice", "image"}))
        return false;
    if (!r.String(v, path, "name", g.name) || !r.Int(v, path, "ID", g.ID, 1, INT_MAX, true) ||
        !r.Int(v, path, "location", g.location, 0, INT_MAX) ||
        !r.Float(v, path, "elementWeight", g.elementWeight, 0, true) ||
        !r.Float(v, path, "elementVolume", g.elementVolume, 0, false, true) ||
        !r.Float(v, path, "blockWeight", g.blockWeight, 0, true) ||
        !r.Float(v, path, "blockVolume", g.blockVolume, 0, false, true) ||
        !r.AnyFloat(v, path, "initialPrice", g.initialPrice) || !r.Image(v, path, "image", g.image))
        return false;
    // A block must hold a whole number of pieces, or the storage would hand out the wrong amount.
    const double pieces = static_cast<double>(g.blockVolume) / g.elementVolume;
    if (std::abs(pieces - std::round(pieces)) > 1e-4 || std::round(pieces) < 1)
        return r.Fail(Join(path, "blockVolume"), "must be a whole multiple of elementVolume");
    return true;
}

bool ReadStorageLevel(Reader& r, const Json& v, const std::string& path, StorageLevel& l) {
    return r.Object(v, path, {"coins", "parts", "volume", "updateTimeToNextLevel", "forceUpdateDiamonds"}) &&
           r.Int(v, path, "coins", l.coins, 0, INT_MAX) && r.Int(v, path, "parts", l.parts, 0, INT_MAX) &&
           r.Float(v, path, "volume", l.volume, 0, false, true) &&
           r.Int(v, path, "updateTimeToNextLevel", l.updateTimeToNextLevel, 0, INT_MAX) &&
           r.Int(v, path, "forceUpdateDiamonds", l.forceUpdateDiamonds, 0, INT_MAX);
}

bool ReadPlantLevel(Reader& r, const Json& v, const std::string& path, PlantLevel& l) {
    return r.Object(v, path,
                    {"coins", "parts", "speed", "maxQueueLength", "playerLevel", "updateTimeToNextLevel",
                     "forceUpdateDiamonds"}) &&
           r.Int(v, path, "coins", l.coins, 0, INT_MAX) && r.Int(v, path, "parts", l.parts, 0, INT_MAX) &&
           r.Float(v, path, "speed", l.speed, 0, false, true) &&
           r.Int(v, path, "maxQueueLength", l.maxQueueLength, 1, 1000, true) &&
           r.Int(v, path, "playerLevel", l.playerLevel, 0, INT_MAX) &&
           r.Int(v, path, "updateTimeToNextLevel", l.updateTimeToNextLevel, 0, INT_MAX) &&
           r.Int(v, path, "forceUpdateDiamonds", l.forceUpdateDiamonds, 0, INT_MAX);
}

bool ReadRule(Reader& r, const Json& v, const std::string& path, const EconomyContent& content,
              ProcessingBlockData& rule) {
    if (!r.Object(v, path, {"inputID", "outputID", "fullProcessingTime"}) ||
        !r.Int(v, path, "inputID", rule.inputID, 1, INT_MAX, true) ||
        !r.Int(v, path, "outputID", rule.outputID, 1, INT_MAX, true) ||
        !r.Float(v, path, "fullProcessingTime", rule.fullProcessingTime, 0, false, true))
        return false;
    auto known = [&](int id) {
        return std::any_of(content.garbage.begin(), content.garbage.end(),
                           [id](const GarbageItem& g) { return g.ID == id; });
    };
    for (auto [key, id] : {std::pair{"inputID", rule.inputID}, std::pair{"outputID", rule.outputID}})
        if (!known(id))
            return r.Fail(Join(path, key), std::to_string(id) + " is not in the garbage catalogue");
    return true;
}

bool ReadPlant(Reader& r, const Json& v, const std::string& path, const EconomyContent& content,
               PlantSettings& p) {
    if (!r.Object(v, path,
                  {"id", "icon", "initialBlocked", "forceProcessingPrice", "levels", "processingSupport"}) ||
        !r.Int(v, path, "id", p.id, 1, INT_MAX, true) || !r.Image(v, path, "icon", p.icon) ||
        !r.Bool(v, path, "initialBlocked", p.initialBlocked) ||
        !r.Int(v, path, "forceProcessingPrice", p.forceProcessingPrice, 0, INT_MAX))
        return false;
    const Json* levels = r.List(v, path, "levels", 1);
    if (!levels) return false;
    for (size_t i = 0; i < levels->size(); ++i) {
        p.levels.emplace_back();
        if (!ReadPlantLevel(r, (*levels)[i], Index(Join(path, "levels"), i), p.levels.back())) return false;
    }
    const Json* rules = r.List(v, path, "processingSupport", 1);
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
        !r.Int(v, path, "location", t.location, 1, INT_MAX, true))
        return false;
    const std::string repairPath = Join(path, "repairData");
    if (!v.contains("repairData")) return r.Fail(repairPath, "missing");
    const Json& repair = v["repairData"];
    if (!r.Object(repair, repairPath, {"percent", "parts"}) ||
        !r.Int(repair, repairPath, "percent", t.repairData.percent, 0, 100, true) ||
        !r.Int(repair, repairPath, "parts", t.repairData.parts, 0, INT_MAX, true))
        return false;
    const Json* levels = r.List(v, path, "levels", 1);
    if (!levels) return false;
    for (size_t i = 0; i < levels->size(); ++i) {
        const std::string row = Index(Join(path, "levels"), i);
        ToolLevel& l = t.levels.emplace_back();
        if (!r.Object((*levels)[i], row,
                      {"coins", "parts", "maxForce", "updateTimeToNextLevel", "forceUpdateDiamonds"}) ||
            !r.Int((*levels)[i], row, "coins", l.coins, 0, INT_MAX) ||
            !r.Int((*levels)[i], row, "parts", l.parts, 0, INT_MAX) ||
            !r.Int((*levels)[i], row, "maxForce", l.maxForce, 1, 100000, true) ||
            !r.Int((*levels)[i], row, "updateTimeToNextLevel", l.updateTimeToNextLevel, 0, INT_MAX) ||
            !r.Int((*levels)[i], row, "forceUpdateDiamonds", l.forceUpdateDiamonds, 0, INT_MAX))
            return false;
    }
    return true;
}

// Ids of a list must be unique: stored records name them.
template <typename T, typename Id>
bool Unique(Reader& r, const std::vector<T>& items, const std::string& list, std::string_view key, Id id) {
    std::set<int> seen;
    for (size_t i = 0; i < items.size(); ++i)
        if (!seen.insert(id(items[i])).second)
            return r.Fail(Index(list, i) + "." + std::string(key),
                          std::to_string(id(items[i])) + " is used twice");
    return true;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

const ToolSettings* EconomyContent::ToolFor(int location) const {
    for (const auto& t : tools)
        if (t.location == location) return &t;
    return nullptr;
}

std::string EconomyContent::ReadGarbage(std::string_view text, std::string_view fileName,
                                        const std::filesystem::path& assetsRoot, EconomyContent& out) {
    Reader r(fileName, assetsRoot);
    const Json* root = r.Root(text);
    if (!root || !r.Object(*root, "", {"garbageItems"})) return r.error;
    const Json* list = r.List(*root, "", "garbageItems", 1);
    if (!list) return r.error;
    out.garbage.clear();
    for (size_t i = 0; i < list->size(); ++i)
        if (!ReadGarbageItem(r, (*list)[i], Index("garbageItems", i), out.garbage.emplace_back()))
            return r.error;
    Unique(r, out.garbage, "garbageItems", "ID", [](const GarbageItem& g) { return g.ID; });
    return r.error;
}

std::string EconomyContent::ReadStorage(std::string_view text, std::string_view fileName,
                                        EconomyContent& out) {
    Reader r(fileName);
    const Json* root = r.Root(text);
    if (!root || !r.Object(*root, "", {"levels"})) return r.error;
    const Json* list = r.List(*root, "", "levels", 1);
    if (!list) return r.error;
    out.storageLevels.clear();
    for (size_t i = 0; i < list->size(); ++i) {
        if (!ReadStorageLevel(r, (*list)[i], Index("levels", i), out.storageLevels.emplace_back()))
            return r.error;
        // An upgrade that shrinks the storage would drop nothing but would strand its contents.
        if (i > 0 && out.storageLevels[i].volume < out.storageLevels[i - 1].volume)
            return r.Fail(Index("levels", i) + ".volume", "must not be below the level before"), r.error;
    }
    return r.error;
}

std::string EconomyContent::ReadPlants(std::string_view text, std::string_view fileName,
                                       const std::filesystem::path& assetsRoot, EconomyContent& out) {
    Reader r(fileName, assetsRoot);
    const Json* root = r.Root(text);
    if (!root || !r.Object(*root, "", {"plants"})) return r.error;
    const Json* list = r.List(*root, "", "plants", 1);
    if (!list) return r.error;
    out.plants.clear();
    for (size_t i = 0; i < list->size(); ++i)
        if (!ReadPlant(r, (*list)[i], Index("plants", i), out, out.plants.emplace_back())) return r.error;
    Unique(r, out.plants, "plants", "id", [](const PlantSettings& p) { return p.id; });
    return r.error;
}

std::string EconomyContent::ReadTools(std::string_view text, std::string_view fileName, EconomyContent& out) {
    Reader r(fileName);
    const Json* root = r.Root(text);
    if (!root || !r.Object(*root, "", {"tools"})) return r.error;
    const Json* list = r.List(*root, "", "tools", 1);
    if (!list) return r.error;
    out.tools.clear();
    for (size_t i = 0; i < list->size(); ++i)
        if (!ReadTool(r, (*list)[i], Index("tools", i), out.tools.emplace_back())) return r.error;
    Unique(r, out.tools, "tools", "location", [](const ToolSettings& t) { return t.location; });
    return r.error;
}

EconomyContent::Result EconomyContent::Load(const std::filesystem::path& root) {
    auto content = std::make_shared<EconomyContent>();
    const auto assets = root / "assets";
    using Step =
        std::string (*)(std::string_view, std::string_view, const std::filesystem::path&, EconomyContent&);
    const std::pair<const char*, Step> files[] = {
        {"content/garbage.json", ReadGarbage},
        {"content/storage.json", [](std::string_view t, std::string_view f, const std::filesystem::path&,
                                    EconomyContent& c) { return ReadStorage(t, f, c); }},
        {"content/plants.json", ReadPlants},
        {"content/tools.json", [](std::string_view t, std::string_view f, const std::filesystem::path&,
                                  EconomyContent& c) { return ReadTools(t, f, c); }},
    };
    for (const auto& [name, read] : files) {
        const auto text = ReadFile(root / name);
        if (!text) return {nullptr, std::string(name) + ": cannot be read"};
        if (auto error = read(*text, name, assets, *content); !error.empty()) return {nullptr, error};
    }
    return {content, {}};
}

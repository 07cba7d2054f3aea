#include "player/ProfileSettings.h"

#include "platform/Json.h"

#include <fstream>
#include <set>
#include <sstream>

const char* HardModeName(HardMode mode) {
    return mode == HardMode::Hard ? "Hard" : "Easy";
}

namespace {
// Reads one optional member into `out`; false with a message when it is present but unfit.
bool ReadInt(const Json& j, const char* key, int minValue, int& out, std::string& error) {
    if (!j.contains(key)) return true;
    auto v = JsonInt(j, key);
    if (!v || *v < minValue) {
        error =
            std::string("field \"") + key + "\" must be an integer of at least " + std::to_string(minValue);
        return false;
    }
    out = *v;
    return true;
}

bool ReadRewards(const Json& j, std::vector<DiffLevelReward>& out, std::string& error) {
    if (!j.contains("diffLevelRewards")) return true;
    const Json* list = JsonArray(j, "diffLevelRewards");
    if (!list || !list->is_array()) {
        error = "field \"diffLevelRewards\" must be a list of {coins, parts, diamonds}";
        return false;
    }
    out.clear();
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& row = (*list)[i];
        DiffLevelReward r;
        const std::string where = "diffLevelRewards[" + std::to_string(i) + "]";
        if (!row.is_object()) {
            error = "field \"" + where + "\" must be an object";
            return false;
        }
        for (auto& [k, v] : row.items()) {
            if (k != "coins" && k != "parts" && k != "diamonds") {
                error = "field \"" + where + "." + k + "\" is unknown";
                return false;
            }
        }
        std::string inner;
        if (!ReadInt(row, "coins", 0, r.coins, inner) || !ReadInt(row, "parts", 0, r.parts, inner) ||
            !ReadInt(row, "diamonds", 0, r.diamonds, inner)) {
            error = where + ": " + inner;
            return false;
        }
        out.push_back(r);
    }
    return true;
}

bool ReadExperience(const Json& j, std::vector<int>& out, std::string& error) {
    if (!j.contains("experienceToLevel")) return true;
    const Json* list = JsonArray(j, "experienceToLevel");
    if (!list || !list->is_array()) {
        error = "field \"experienceToLevel\" must be a list of integers";
        return false;
    }
    out.clear();
    for (size_t i = 0; i < list->size(); ++i) {
        auto v = AsInt((*list)[i]);
        if (!v || *v < 0) {
            error = "field \"experienceToLevel[" + std::to_string(i) + "]\" must be an integer of at least 0";
            return false;
        }
        out.push_back(*v);
    }
    return true;
}

bool ReadHardMode(const Json& j, HardMode& out, std::string& error) {
    if (!j.contains("defHardMode")) return true;
    const Json& v = j["defHardMode"];
    if (v.is_string()) {
        const auto s = v.get<std::string>();
        if (s == "Easy" || s == "Hard") {
            out = s == "Hard" ? HardMode::Hard : HardMode::Easy;
            return true;
        }
    } else if (auto n = AsInt(v); n && (*n == 0 || *n == 1)) {
        out = static_cast<HardMode>(*n);
        return true;
    }
    error = "field \"defHardMode\" must be \"Easy\", \"Hard\", 0 or 1";
    return false;
}
} // namespace

std::optional<ProfileSettings> ProfileSettings::FromJsonText(std::string_view text, std::string& error) {
    auto parsed = ParseJson(text);
    if (!parsed || !parsed->is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    const Json& j = *parsed;
    static const std::set<std::string, std::less<>> known = {
        "defCoinsCount",      "defFBCoinsGift", "defLifesCount",     "defDiamondsCount", "defPartsCount",
        "defExperienceCount", "maxLifesCount",  "maxStarsCount",     "defHardMode",      "defFullName",
        "saveData",           "maxdiffLevel",   "experienceToLevel", "diffLevelRewards", "adsMinusTime",
        "lifeIncTime",        "incIfLessThan"};
    for (auto& [k, v] : j.items()) {
        if (!known.contains(k)) {
            error = "field \"" + k + "\" is unknown";
            return std::nullopt;
        }
    }

    ProfileSettings s;
    const bool ok =
        ReadInt(j, "defCoinsCount", 0, s.defCoinsCount, error) &&
        ReadInt(j, "defFBCoinsGift", 0, s.defFBCoinsGift, error) &&
        ReadInt(j, "defLifesCount", 0, s.defLifesCount, error) &&
        ReadInt(j, "defDiamondsCount", 0, s.defDiamondsCount, error) &&
        ReadInt(j, "defPartsCount", 0, s.defPartsCount, error) &&
        ReadInt(j, "defExperienceCount", 0, s.defExperienceCount, error) &&
        ReadInt(j, "maxLifesCount", 1, s.maxLifesCount, error) &&
        ReadInt(j, "maxStarsCount", 1, s.maxStarsCount, error) && ReadHardMode(j, s.defHardMode, error) &&
        ReadInt(j, "maxdiffLevel", 0, s.maxdiffLevel, error) &&
        ReadExperience(j, s.experienceToLevel, error) && ReadRewards(j, s.diffLevelRewards, error) &&
        ReadInt(j, "adsMinusTime", 0, s.adsMinusTime, error) &&
        ReadInt(j, "lifeIncTime", 1, s.lifeIncTime, error) &&
        ReadInt(j, "incIfLessThan", 0, s.incIfLessThan, error);
    if (!ok) return std::nullopt;
    if (j.contains("defFullName")) {
        auto name = JsonString(j, "defFullName");
        if (!name || name->empty()) {
            error = "field \"defFullName\" must be a non-empty text";
            return std::nullopt;
        }
        s.defFullName = *name;
    }
    if (j.contains("saveData")) {
        auto save = JsonBool(j, "saveData");
        if (!save) {
            error = "field \"saveData\" must be true or false";
            return std::nullopt;
        }
        s.saveData = *save;
    }
    if (s.defLifesCount > s.maxLifesCount) {
        error = "field \"defLifesCount\" must not exceed \"maxLifesCount\"";
        return std::nullopt;
    }
    return s;
}

std::optional<ProfileSettings> ProfileSettings::Load(const std::filesystem::path& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path.string() + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string inner;
    auto s = FromJsonText(text.str(), inner);
    if (!s) error = path.string() + ": " + inner;
    return s;
}

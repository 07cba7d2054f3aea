/*
 * Turns JSON text or a settings file into a ProfileSettings, or into an error message. Both public
 * entry points hand the same Read callback to FieldChecker, so text and files obey the same member
 * rules. Read starts from a default-built value and overwrites it member by member, with the
 * helper readers reporting through the same checker. The caller gets settings only when the whole
 * chain of checks has passed, not a half-filled object.
 */
#include "player/ProfileSettings.h"

#include "platform/FieldChecker.h"

#include <array>
#include <climits>

// Any value other than Hard yields "Easy", so a number outside the enum still gets a printable
// name.
const char* HardModeName(HardMode mode) {
    return mode == HardMode::Hard ? "Hard" : "Easy";
}

namespace {
// The positions must match the HardMode values, because ReadHardMode casts the resulting index
// straight to the enum.
constexpr std::array<const char*, 2> HardModeNames{"Easy", "Hard"};

// A missing list leaves `out` as it was, while a present one replaces it whole, so an empty list
// removes all rewards. A bad row returns false with the earlier rows already in `out`; Read then
// discards the whole object.
bool ReadRewards(FieldChecker& c, const Json& j, std::vector<DiffLevelReward>& out) {
    const Json* list = c.List(j, "", "diffLevelRewards", false);
    if (!list) return false;
    if (!j.contains("diffLevelRewards")) return true;
    out.clear();
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& row = (*list)[i];
        const std::string path = FieldChecker::Index("diffLevelRewards", i);
        // Members absent from a row stay at 0: a row with only coins 50 gives no parts and no
        // diamonds.
        DiffLevelReward r;
        if (!c.Object(row, path) || !c.OnlyKeys(row, path, {"coins", "parts", "diamonds"}) ||
            !c.Int(row, path, "coins", r.coins, false, 0, INT_MAX) ||
            !c.Int(row, path, "parts", r.parts, false, 0, INT_MAX) ||
            !c.Int(row, path, "diamonds", r.diamonds, false, 0, INT_MAX))
            return false;
        out.push_back(r);
    }
    return true;
}

bool ReadExperience(FieldChecker& c, const Json& j, std::vector<int>& out) {
    const Json* list = c.List(j, "", "experienceToLevel", false);
    if (!list) return false;
    if (!j.contains("experienceToLevel")) return true;
    out.clear();
    for (size_t i = 0; i < list->size(); ++i) {
        const auto v = AsInt((*list)[i]);
        // Zero passes, so a level may begin at the same experience as the one before it.
        if (!v || *v < 0)
            return c.Fail(FieldChecker::Index("experienceToLevel", i),
                          "must be a whole number of at least 0");
        out.push_back(*v);
    }
    return true;
}

// "Easy" or "Hard", or the stored form 0 or 1.
bool ReadHardMode(FieldChecker& c, const Json& j, HardMode& out) {
    // Starting from the current mode keeps it when the member is absent.
    int mode = static_cast<int>(out);
    // Only a present, non-string member takes the number path; a name or an absent member goes to
    // the name lookup.
    const bool ok = j.contains("defHardMode") && !j["defHardMode"].is_string()
                        ? c.Int(j, "", "defHardMode", mode, false, 0, 1)
                        : c.Enum(j, "", "defHardMode", HardModeNames, mode, false);
    out = static_cast<HardMode>(mode);
    return ok;
}

std::optional<ProfileSettings> Read(FieldChecker& c, const std::optional<Json>& parsed, std::string& error) {
    ProfileSettings s;
    // The chain stops at the first failure, so later members are not read. The lives comparison
    // comes last because it needs both final values: content that sets only maxLifesCount to 3
    // fails, since defLifesCount is still 5. An empty defFullName is refused;
    // MatchPlayer::SetFullName would ignore it.
    const bool ok =
        parsed && c.Object(*parsed, "") &&
        c.OnlyKeys(*parsed, "",
                   {"defCoinsCount", "defFBCoinsGift", "defLifesCount", "defDiamondsCount", "defPartsCount",
                    "defExperienceCount", "maxLifesCount", "maxStarsCount", "defHardMode", "defFullName",
                    "saveData", "maxdiffLevel", "experienceToLevel", "diffLevelRewards", "adsMinusTime",
                    "lifeIncTime", "incIfLessThan", "rateGameAddress"}) &&
        c.Int(*parsed, "", "defCoinsCount", s.defCoinsCount, false, 0, INT_MAX) &&
        c.Int(*parsed, "", "defFBCoinsGift", s.defFBCoinsGift, false, 0, INT_MAX) &&
        c.Int(*parsed, "", "defLifesCount", s.defLifesCount, false, 0, INT_MAX) &&
        c.Int(*parsed, "", "defDiamondsCount", s.defDiamondsCount, false, 0, INT_MAX) &&
        c.Int(*parsed, "", "defPartsCount", s.defPartsCount, false, 0, INT_MAX) &&
        c.Int(*parsed, "", "defExperienceCount", s.defExperienceCount, false, 0, INT_MAX) &&
        c.Int(*parsed, "", "maxLifesCount", s.maxLifesCount, false, 1, INT_MAX) &&
        c.Int(*parsed, "", "maxStarsCount", s.maxStarsCount, false, 1, INT_MAX) &&
        ReadHardMode(c, *parsed, s.defHardMode) &&
        c.String(*parsed, "", "defFullName", s.defFullName, false) &&
        (!s.defFullName.empty() || c.Fail("defFullName", "must not be empty")) &&
        c.Bool(*parsed, "", "saveData", s.saveData, false) &&
        c.Int(*parsed, "", "maxdiffLevel", s.maxdiffLevel, false, 0, INT_MAX) &&
        ReadExperience(c, *parsed, s.experienceToLevel) && ReadRewards(c, *parsed, s.diffLevelRewards) &&
        c.Int(*parsed, "", "adsMinusTime", s.adsMinusTime, false, 0, INT_MAX) &&
        c.Int(*parsed, "", "lifeIncTime", s.lifeIncTime, false, 1, INT_MAX) &&
        c.Int(*parsed, "", "incIfLessThan", s.incIfLessThan, false, 0, INT_MAX) &&
        c.String(*parsed, "", "rateGameAddress", s.rateGameAddress, false) &&
        (s.defLifesCount <= s.maxLifesCount ||
         c.Fail("defLifesCount", std::to_string(s.defLifesCount) + " is more than maxLifesCount (" +
                                     std::to_string(s.maxLifesCount) + ")"));
    if (!ok) {
        error = c.Error();
        return std::nullopt;
    }
    return s;
}
} // namespace

std::optional<ProfileSettings> ProfileSettings::FromJsonText(std::string_view text, std::string_view fileName,
                                                             std::string& error) {
    return FieldChecker::ParseWith(text, fileName, error, Read);
}

std::optional<ProfileSettings> ProfileSettings::Load(const std::filesystem::path& path,
                                                     std::string_view fileName, std::string& error) {
    return FieldChecker::LoadWith(path, fileName, error, Read);
}

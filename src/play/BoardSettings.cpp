/*
 * Reads the board settings from JSON and evaluates the curves among them. Parse and Load both hand
 * Read to FieldChecker, so text and files obey the same rules. Read starts from the defaults,
 * overwrites what the JSON gives and returns the settings only if every check passed.
 * AnimationCurve sorts its keys on construction, and Evaluate relies on that order.
 */
#include "play/BoardSettings.h"

#include "platform/FieldChecker.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

AnimationCurve::AnimationCurve(std::vector<std::pair<float, float>> k) : keys(std::move(k)) {
    // A stable sort keeps keys of equal time in their written order; inside a curve such a pair
    // makes a jump from the first value to the second.
    std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.first < b.first; });
}

float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().first) return keys.front().second;
    if (t >= keys.back().first) return keys.back().second;
    for (size_t i = 1; i < keys.size(); ++i) {
        const auto& [t1, v1] = keys[i];
        if (t > t1) continue;
        const auto& [t0, v0] = keys[i - 1];
        const float span = t1 - t0;
        return span <= 0 ? v1 : v0 + (v1 - v0) * (t - t0) / span;
    }
    return keys.back().second;
}

namespace {
// The order in these lists has to match the enums, because Read casts the number found for a name
// straight to the enum type.
constexpr std::array<const char*, 3> BombTypeNames{"StaticMatch", "DynamicMatch", "DynamicClick"};
constexpr std::array<const char*, 2> FillTypeNames{"Step", "Fast"};
constexpr std::array<const char*, 3> SpawnerStyleNames{"AllEnabled", "AllEnabledAlign", "DisabledAligned"};

bool ReadCurve(FieldChecker& c, const Json& j, std::string_view key, AnimationCurve& out) {
    const Json* list = c.List(j, "", key, false);
    if (!list) return false;
    // Tells an absent key from an empty list: the first keeps the default curve, the second is an
    // error.
    if (!j.contains(key)) return true;
    if (list->empty()) return c.Fail(std::string(key), "needs at least one [time, value] key");
    std::vector<std::pair<float, float>> keys;
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& k = (*list)[i];
        const auto t = k.is_array() && k.size() == 2 ? AsFloat(k[0]) : std::nullopt;
        const auto v = k.is_array() && k.size() == 2 ? AsFloat(k[1]) : std::nullopt;
        // A NaN time would break the ordering that the sort needs, and infinite values would spoil
        // the interpolation.
        if (!t || !v || !std::isfinite(*t) || !std::isfinite(*v))
            return c.Fail(FieldChecker::Index(std::string(key), i),
                          "must be a [time, value] pair of numbers");
        keys.emplace_back(*t, *v);
    }
    // Assigned only once the whole list has been read, so a bad entry leaves the curve in `out` as
    // it was.
    out = AnimationCurve(std::move(keys));
    return true;
}

std::optional<BoardSettings> Read(FieldChecker& c, const std::optional<Json>& parsed, std::string& error) {
    BoardSettings s;
    // The enums are read through ints that start at the defaults, so a field not written casts
    // back to its default.
    int bomb = static_cast<int>(s.bombType);
    int fill = static_cast<int>(s.fillType);
    int style = static_cast<int>(s.spawnerStyle);
    // The chain stops at the first failure, and the test of `parsed` has to stay in front because
    // the later checks dereference it. A new setting needs its name in the OnlyKeys list as well
    // as a read of its own.
    const bool ok = parsed && c.Object(*parsed, "") &&
                    c.OnlyKeys(*parsed, "",
                               {"bombType", "showBombExplode", "dragExplode", "showWhirlWind", "fastAuto",
                                "showAlmostMessage", "almostCoins", "flyCollected", "fillType",
                                "spawnerStyle", "anySwap", "showDrag", "dlog", "explodeCurve", "arcCurve"}) &&
                    c.Enum(*parsed, "", "bombType", BombTypeNames, bomb, false) &&
                    c.Bool(*parsed, "", "showBombExplode", s.showBombExplode, false) &&
                    c.Bool(*parsed, "", "dragExplode", s.dragExplode, false) &&
                    c.Bool(*parsed, "", "showWhirlWind", s.showWhirlWind, false) &&
                    c.Bool(*parsed, "", "fastAuto", s.fastAuto, false) &&
                    c.Bool(*parsed, "", "showAlmostMessage", s.showAlmostMessage, false) &&
                    c.Int(*parsed, "", "almostCoins", s.almostCoins, false, 0, INT_MAX) &&
                    c.Bool(*parsed, "", "flyCollected", s.flyCollected, false) &&
                    c.Enum(*parsed, "", "fillType", FillTypeNames, fill, false) &&
                    c.Enum(*parsed, "", "spawnerStyle", SpawnerStyleNames, style, false) &&
                    c.Bool(*parsed, "", "anySwap", s.anySwap, false) &&
                    c.Bool(*parsed, "", "showDrag", s.showDrag, false) &&
                    c.Bool(*parsed, "", "dlog", s.dlog, false) &&
                    ReadCurve(c, *parsed, "explodeCurve", s.explodeCurve) &&
                    ReadCurve(c, *parsed, "arcCurve", s.arcCurve);
    if (!ok) {
        error = c.Error();
        return std::nullopt;
    }
    s.bombType = static_cast<BombType>(bomb);
    s.fillType = static_cast<FillType>(fill);
    s.spawnerStyle = static_cast<SpawnerStyle>(style);
    return s;
}
} // namespace

std::optional<BoardSettings> BoardSettings::Parse(std::string_view text, std::string_view fileName,
                                                  std::string& error) {
    return FieldChecker::ParseWith(text, fileName, error, Read);
}

std::optional<BoardSettings> BoardSettings::Load(const std::filesystem::path& file, std::string_view fileName,
                                                 std::string& error) {
    return FieldChecker::LoadWith(file, fileName, error, Read);
}

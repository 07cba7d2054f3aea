#include "play/BoardSettings.h"

#include "platform/Json.h"
#include "platform/TextFile.h"

#include <algorithm>
#include <array>

AnimationCurve::AnimationCurve(std::vector<std::pair<float, float>> k) : keys(std::move(k)) {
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
template <size_t N>
bool ReadEnum(const Json& j, const char* key, const std::array<const char*, N>& names, int& out,
              std::string& error) {
    if (!j.contains(key)) return true;
    if (auto s = JsonString(j, key)) {
        for (size_t i = 0; i < N; ++i)
            if (*s == names[i]) {
                out = static_cast<int>(i);
                return true;
            }
    }
    error = std::string("field \"") + key + "\": expected one of";
    for (auto* n : names)
        error += std::string(" ") + n;
    return false;
}

bool ReadBool(const Json& j, const char* key, bool& out, std::string& error) {
    if (!j.contains(key)) return true;
    auto v = JsonBool(j, key);
    if (!v) {
        error = std::string("field \"") + key + "\": expected true or false";
        return false;
    }
    out = *v;
    return true;
}

bool ReadCurve(const Json& j, const char* key, AnimationCurve& out, std::string& error) {
    if (!j.contains(key)) return true;
    const Json* arr = JsonArray(j, key);
    std::vector<std::pair<float, float>> keys;
    bool ok = arr != nullptr && arr->is_array() && !arr->empty();
    if (ok)
        for (const auto& k : *arr) {
            if (!k.is_array() || k.size() != 2) {
                ok = false;
                break;
            }
            auto t = AsFloat(k[0]);
            auto v = AsFloat(k[1]);
            if (!t || !v) {
                ok = false;
                break;
            }
            keys.emplace_back(*t, *v);
        }
    if (!ok) {
        error = std::string("field \"") + key + "\": expected a list of [time, value] pairs";
        return false;
    }
    out = AnimationCurve(std::move(keys));
    return true;
}
} // namespace

std::optional<BoardSettings> BoardSettings::Parse(std::string_view text, std::string& error) {
    auto parsed = ParseJson(text);
    if (!parsed || !parsed->is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    const Json& j = *parsed;
    BoardSettings s;
    int bomb = static_cast<int>(s.bombType);
    int fill = static_cast<int>(s.fillType);
    int style = static_cast<int>(s.spawnerStyle);
    const bool ok =
        ReadEnum(j, "bombType", std::array{"StaticMatch", "DynamicMatch", "DynamicClick"}, bomb, error) &&
        ReadBool(j, "showBombExplode", s.showBombExplode, error) &&
        ReadBool(j, "dragExplode", s.dragExplode, error) &&
        ReadBool(j, "showWhirlWind", s.showWhirlWind, error) && ReadBool(j, "fastAuto", s.fastAuto, error) &&
        ReadBool(j, "showAlmostMessage", s.showAlmostMessage, error) &&
        ReadBool(j, "flyCollected", s.flyCollected, error) &&
        ReadEnum(j, "fillType", std::array{"Step", "Fast"}, fill, error) &&
        ReadEnum(j, "spawnerStyle", std::array{"AllEnabled", "AllEnabledAlign", "DisabledAligned"}, style,
                 error) &&
        ReadBool(j, "anySwap", s.anySwap, error) && ReadBool(j, "showDrag", s.showDrag, error) &&
        ReadBool(j, "dlog", s.dlog, error) && ReadCurve(j, "explodeCurve", s.explodeCurve, error) &&
        ReadCurve(j, "arcCurve", s.arcCurve, error);
    if (!ok) return std::nullopt;
    s.bombType = static_cast<BombType>(bomb);
    s.fillType = static_cast<FillType>(fill);
    s.spawnerStyle = static_cast<SpawnerStyle>(style);
    if (j.contains("almostCoins")) {
        auto coins = JsonInt(j, "almostCoins");
        if (!coins || *coins < 0) {
            error = "field \"almostCoins\": expected a whole number of at least 0";
            return std::nullopt;
        }
        s.almostCoins = *coins;
    }
    return s;
}

std::optional<BoardSettings> BoardSettings::Load(const std::filesystem::path& file, std::string& error) {
    return ParseFile(file, error, [](std::string_view text, std::string& e) { return Parse(text, e); });
}

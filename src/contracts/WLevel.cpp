/*
 * Finds a level layout by its asset name in a GameConstructSet and converts the reference to and
 * from JSON. Both lookups share IndexOf, which skips empty slots and returns the first match.
 */
#include "contracts/WLevel.h"

#include "board/GameConstructSet.h"

namespace {
int IndexOf(const GameConstructSet& set, const std::string& name) {
    for (int i = 0; i < set.LevelCount(); ++i)
        if (set.levelSets[static_cast<std::size_t>(i)] &&
            set.levelSets[static_cast<std::size_t>(i)]->assetName == name)
            return i;
    return -1;
}
} // namespace

// The pointer is borrowed from the set and must not be kept longer than the set holds that layout.
const LevelConstructSet* WLevel::Resolve(const GameConstructSet* gcSet) const {
    if (!gcSet || map.empty()) return nullptr;
    const int i = IndexOf(*gcSet, map);
    return i < 0 ? nullptr : gcSet->levelSets[static_cast<std::size_t>(i)].get();
}

std::uint32_t WLevel::GetMapIndex(const GameConstructSet* gcSet) const {
    if (!gcSet || map.empty()) return 0;
    return static_cast<std::uint32_t>(IndexOf(*gcSet, map));
}

Json WLevel::ToJson() const {
    return Json{{"map", map}, {"weight", weight}};
}

std::optional<WLevel> WLevel::FromJson(const Json& j) {
    auto m = JsonString(j, "map");
    auto w = JsonInt(j, "weight");
    if (!m || !w) return std::nullopt;
    return WLevel{*m, *w};
}

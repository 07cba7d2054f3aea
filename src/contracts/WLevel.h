#pragma once

#include "platform/Json.h"

#include <cstdint>
#include <optional>
#include <string>

class GameConstructSet;
class LevelConstructSet;

// A weighted reference to one level layout of a difficulty row's pool. The layout is named by
// its asset name (the level file's name), which is what a stored contract keeps, so the reference
// resolves to the same layout after a restart while the level files keep their names.
struct WLevel {
    // The layout of the level list with the name `map`; null when it is empty or not there.
    [[nodiscard]] const LevelConstructSet* Resolve(const GameConstructSet* gcSet) const;
    // The layout's position in the level list: 0 without a set or without a name, 4294967295
    // (the "not found" −1) when the list does not hold it.
    [[nodiscard]] std::uint32_t GetMapIndex(const GameConstructSet* gcSet) const;
    [[nodiscard]] bool Empty() const { return map.empty(); }

    [[nodiscard]] Json ToJson() const;
    [[nodiscard]] static std::optional<WLevel> FromJson(const Json& j);

    std::string map;
    int weight = 0;
};

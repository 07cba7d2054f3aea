#pragma once

#include "platform/KeyValueStore.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

// A stored value that is none of the three kinds the game writes (an integer beyond int, a real
// beyond float, a blob, a null): kept as it was, so that it stays until the game writes its key.
struct RawValue {
    struct Blob {
        std::string bytes;
        bool operator==(const Blob&) const = default;
    };
    std::variant<std::monostate, std::int64_t, double, Blob> value;
    bool operator==(const RawValue&) const = default;
};

// A store that holds each key's value as one Value, of whatever kind: every typed write comes
// down to the one Set a store defines.
class ValueStore : public KeyValueStore {
  public:
    using Value = std::variant<int, float, std::string, RawValue>;

    void SetInt(std::string_view key, int value) final { Set(key, value); }
    void SetFloat(std::string_view key, float value) final { Set(key, value); }
    void SetString(std::string_view key, std::string_view value) final { Set(key, std::string(value)); }

  protected:
    virtual void Set(std::string_view key, Value value) = 0;
};

// Writes value under key in a map of a store's keys; the key's string is made only for a new key.
template <typename Map, typename V> void AssignKey(Map& map, std::string_view key, V&& value) {
    if (auto it = map.find(key); it != map.end())
        it->second = std::forward<V>(value);
    else
        map.emplace(std::string(key), std::forward<V>(value));
}

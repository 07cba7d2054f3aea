#pragma once

#include "platform/KeyValueStore.h"

#include <map>
#include <string>
#include <variant>

// A key-value store that lives only in memory: the fallback store of unit tests, and the model
// SqliteStore keeps of its file.
class MemoryStore final : public KeyValueStore {
  public:
    using Value = std::variant<int, float, std::string>;

    [[nodiscard]] int GetInt(std::string_view key, int def = 0) const override;
    [[nodiscard]] float GetFloat(std::string_view key, float def = 0) const override;
    [[nodiscard]] std::string GetString(std::string_view key, std::string_view def = "") const override;
    void SetInt(std::string_view key, int value) override { Set(key, value); }
    void SetFloat(std::string_view key, float value) override { Set(key, value); }
    void SetString(std::string_view key, std::string_view value) override { Set(key, std::string(value)); }
    [[nodiscard]] bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override { values.clear(); }

    // The stored value of the key, null when absent.
    [[nodiscard]] const Value* Find(std::string_view key) const;
    void Set(std::string_view key, Value value);
    [[nodiscard]] size_t Size() const { return values.size(); }
    [[nodiscard]] const std::map<std::string, Value, std::less<>>& Values() const { return values; }

  private:
    std::map<std::string, Value, std::less<>> values;
};

#pragma once

#include "platform/ValueStore.h"

#include <map>
#include <optional>
#include <set>
#include <string>

// A key-value store that lives only in memory: the fallback store of unit tests, and the model
// SqliteStore keeps of its file. A get converts an int to a float and a float to an int when the
// value stays exactly the same; any other value of another kind gives the default, with one
// error line per key naming key and value.
class MemoryStore final : public ValueStore {
  public:
    [[nodiscard]] int GetInt(std::string_view key, int def = 0) const override;
    [[nodiscard]] float GetFloat(std::string_view key, float def = 0) const override;
    [[nodiscard]] std::string GetString(std::string_view key, std::string_view def = "") const override;
    [[nodiscard]] bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

    // The stored value of the key, null when absent.
    [[nodiscard]] const Value* Find(std::string_view key) const;
    void Set(std::string_view key, Value value) override;
    [[nodiscard]] size_t Size() const { return values.size(); }
    [[nodiscard]] const std::map<std::string, Value, std::less<>>& Values() const { return values; }

    // How a value reads in a log line: "the int 5", "the text \"936\"".
    [[nodiscard]] static std::string Describe(const Value& value);

  private:
    // The key's value as as() reads it; when it cannot, the default, reported once.
    template <typename T, typename Def>
    T Read(std::string_view key, Def def, std::optional<T> (*as)(const Value&),
           std::string_view wanted) const;
    void ReportUnreadable(std::string_view key, const Value& value, std::string_view wanted) const;

    std::map<std::string, Value, std::less<>> values;
    // Keys whose unreadable value was already reported; a write of the key forgets it.
    mutable std::set<std::string, std::less<>> reported;
};

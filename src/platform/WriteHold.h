#pragma once

#include "platform/MemoryStore.h"
#include "platform/ValueStore.h"

#include <set>
#include <string>

// Holds the game's writes back from the store while something is in between two states the game
// can be saved in (a board move from the swipe until it settles). While it lives it is the
// installed store: reads see what was written since, the frame's commit commits nothing. Release()
// hands everything to the store below at once, so its next commit holds all of it; a hold that
// is never released drops its writes, and a kill or quit meanwhile keeps the state before it.
class WriteHold final : public ValueStore {
  public:
    WriteHold();
    ~WriteHold() override;
    WriteHold(const WriteHold&) = delete;
    WriteHold& operator=(const WriteHold&) = delete;

    [[nodiscard]] int GetInt(std::string_view key, int def = 0) const override;
    [[nodiscard]] float GetFloat(std::string_view key, float def = 0) const override;
    [[nodiscard]] std::string GetString(std::string_view key, std::string_view def = "") const override;
    [[nodiscard]] bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    [[nodiscard]] bool SavesFailing() const override { return below.SavesFailing(); }

    // Writes what was held into the store below and installs that store again.
    void Release();

  private:
    // What the key reads through get: the held write, else the store below unless deleted.
    template <typename T, typename Def>
    T Read(std::string_view key, Def def, T (KeyValueStore::*get)(std::string_view, Def) const) const;
    void Set(std::string_view key, Value value) override;
    [[nodiscard]] bool Hidden(std::string_view key) const { return clearAll || deleted.contains(key); }
    void Uninstall();

    KeyValueStore& below;
    MemoryStore written;
    std::set<std::string, std::less<>> deleted;
    bool clearAll = false;
    bool installed = true;
};

#pragma once

#include <string>
#include <string_view>

// The persistent key-value store: int, float and string values by key. A get of a missing key
// yields the default; an int read as a float or a float read as an int converts when exact, any
// other value of another type yields the default (and stays stored until the key is written).
class KeyValueStore {
  public:
    virtual ~KeyValueStore() = default;

    [[nodiscard]] virtual int GetInt(std::string_view key, int def = 0) const = 0;
    [[nodiscard]] virtual float GetFloat(std::string_view key, float def = 0) const = 0;
    [[nodiscard]] virtual std::string GetString(std::string_view key, std::string_view def = "") const = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    [[nodiscard]] virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;

    // Makes every write so far durable (one transaction); the frame loop calls it once a frame.
    virtual void Flush() {}
    // A quiet moment (pause, scene change, quit): fold the write-ahead log into the database.
    virtual void Checkpoint() {}
    // True while writes do not reach the disk (full disk, lost file): progress is not being saved.
    [[nodiscard]] virtual bool SavesFailing() const { return false; }
};

// A stored text that cannot be read whole is kept under its key + this suffix before the key is
// written anew.
inline constexpr std::string_view UnreadableCopySuffix = ".unreadable";

// The store the game uses; the application or a test installs it.
KeyValueStore& Prefs();
void SetPrefs(KeyValueStore* store);
// Counts the stores installed so far: what was said about the values of one is new for the next.
[[nodiscard]] unsigned PrefsInstalls();

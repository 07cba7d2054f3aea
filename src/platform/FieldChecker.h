#pragma once

#include "platform/Json.h"

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Reads the members of one content or settings file, keeping the first fault as the one message
// every such file gives, naming the file and the field:
//   content/levels/level_07.json: levelMission.movesConstrain: 0 is not in 1..999
// Each read returns false when its field is at fault, so a reader chains them with && and stops at
// the first fault. A field path is written as members joined by "." and list indexes in
// brackets; the empty path is the file's top level.
class FieldChecker {
  public:
    explicit FieldChecker(std::string_view file) : file(file) {}

    // The file's text as JSON; none (and the message) when it cannot be read or is not JSON.
    [[nodiscard]] std::optional<Json> ReadFile(const std::filesystem::path& path);
    [[nodiscard]] std::optional<Json> Parse(std::string_view text);

    // A whole settings file, from its text or from its path: `read(checker, json, error)` makes the
    // settings of the JSON (none when it could not be read, with `error` naming the file and field).
    template <typename Read>
    static auto ParseWith(std::string_view text, std::string_view fileName, std::string& error, Read read) {
        FieldChecker c(fileName);
        return read(c, c.Parse(text), error);
    }
    template <typename Read>
    static auto LoadWith(const std::filesystem::path& path, std::string_view fileName, std::string& error,
                         Read read) {
        FieldChecker c(fileName);
        return read(c, c.ReadFile(path), error);
    }

    // Keeps the first fault only; always false, so `return c.Fail(...)` reads as a refusal.
    bool Fail(const std::string& field, const std::string& what);

    bool Object(const Json& v, const std::string& path);
    // Every member must be one of `allowed` or `more`, so that a misspelt field is reported.
    bool OnlyKeys(const Json& obj, const std::string& path, std::initializer_list<std::string_view> allowed,
                  std::span<const std::string_view> more = {});
    // An absent optional member leaves `out` as it is.
    bool Int(const Json& obj, const std::string& path, std::string_view key, int& out, bool required, int lo,
             int hi);
    bool Float(const Json& obj, const std::string& path, std::string_view key, float& out, bool required,
               float lo, float hi);
    bool Bool(const Json& obj, const std::string& path, std::string_view key, bool& out, bool required);
    // A required text must not be empty either.
    bool String(const Json& obj, const std::string& path, std::string_view key, std::string& out,
                bool required);
    // A text that must be one of `names`; `out` becomes its index.
    bool Enum(const Json& obj, const std::string& path, std::string_view key,
              std::span<const char* const> names, int& out, bool required);
    // The member as a list; a missing optional list is empty, a fault is null.
    const Json* List(const Json& obj, const std::string& path, std::string_view key, bool required);

    [[nodiscard]] static std::string Join(const std::string& path, std::string_view key);
    [[nodiscard]] static std::string Index(const std::string& path, size_t i);

    // The first fault's message; empty while nothing failed.
    [[nodiscard]] const std::string& Error() const { return error; }

  private:
    std::string file;
    std::string error;
};

#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

// Records are written with keys in declaration order. Nothing here throws into game code:
// a text that does not parse, or a member of the wrong type or range, is "none".
using Json = nlohmann::ordered_json;

// Texts nested deeper than this are refused: writing them back out would recurse that deep.
inline constexpr int MaxJsonDepth = 256;

[[nodiscard]] std::optional<Json> ParseJson(std::string_view text);
// Never throws; invalid UTF-8 in strings is replaced.
[[nodiscard]] std::string DumpJson(const Json& j, int indent = -1);

// Typed reads of one member, checked for type and range; none when absent or unfit.
[[nodiscard]] std::optional<int> JsonInt(const Json& j, std::string_view key);
[[nodiscard]] std::optional<unsigned> JsonUnsigned(const Json& j, std::string_view key);
[[nodiscard]] std::optional<float> JsonFloat(const Json& j, std::string_view key);
[[nodiscard]] std::optional<bool> JsonBool(const Json& j, std::string_view key);
[[nodiscard]] std::optional<std::string> JsonString(const Json& j, std::string_view key);
// The member when it is present and of the array or object kind; null otherwise.
[[nodiscard]] const Json* JsonArray(const Json& j, std::string_view key);
[[nodiscard]] const Json* JsonObject(const Json& j, std::string_view key);
// The same checks for a value itself (an array element). Integral floats (3.0, 1e3) count as
// integers when they fit; 2.5 does not.
[[nodiscard]] std::optional<int> AsInt(const Json& v);
[[nodiscard]] std::optional<unsigned> AsUnsigned(const Json& v);
[[nodiscard]] std::optional<float> AsFloat(const Json& v);

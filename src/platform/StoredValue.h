#pragma once

#include "platform/WallClock.h"

#include <optional>
#include <string>
#include <string_view>

// Stored values read against what the game can use. A missing key gives the default without a
// word; every other fallback logs one line naming the key and the value: a value of another kind
// gives the default (the store says so), a number out of its range is held to the nearest end,
// and a real that is no number (NaN, infinite) reads as `noNumber`, else as the default.
[[nodiscard]] int StoredInt(std::string_view key, int def, int lo, int hi);
[[nodiscard]] float StoredFloat(std::string_view key, float def, float lo, float hi,
                                std::optional<float> noNumber = std::nullopt);
// A stored 0 or 1; anything else is the default.
[[nodiscard]] bool StoredFlag(std::string_view key, bool def);
// A stored instant; an empty or unreadable text reads as now ("key: text--> Bad Format").
[[nodiscard]] WallTime StoredInstant(std::string_view key);
// The text as a log line shows a stored value: quoted, cut after 40 bytes.
[[nodiscard]] std::string StoredTextShown(std::string_view text);

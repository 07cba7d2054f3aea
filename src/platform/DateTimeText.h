#pragma once

#include "platform/WallClock.h"

#include <optional>
#include <string>
#include <string_view>

// The stored form of instants: local time "MM/dd/yyyy HH:mm:ss" (stored data relies on it).
[[nodiscard]] std::string FormatDateTime(WallTime t);
// Strict: a text counts as read only when formatting the result gives the same text back,
// so 02/31/2021 or 23:59:60 are not read. None for anything unreadable, and for years outside
// 1900 … 2150, where the clock's arithmetic would overflow.
[[nodiscard]] std::optional<WallTime> ParseDateTime(std::string_view text);
// The instant a stored text names, or now (Clock()) when it cannot be read. An empty text is
// simply now; any other unreadable text also logs the text followed by "--> Bad Format".
[[nodiscard]] WallTime ReadDateTimeOrNow(std::string_view text);
// Whole seconds from `from` to `to`, never negative (a clock moved backwards runs no timer back).
[[nodiscard]] double SecondsBetweenClamped(WallTime from, WallTime to);

/*
 * Sets aside the raw text of a record that failed to load and turns numbers into text.
 */
#include "economy/StoredRecord.h"

#include "platform/KeyValueStore.h"
#include "platform/Log.h"

#include <charconv>

void KeepUnreadableRecord(std::string_view key, std::string_view text, std::string_view fault) {
    const std::string copyKey = std::string(key) + std::string(UnreadableCopySuffix);
    // An empty text holds nothing worth keeping, so the copy's key stays free for a later one.
    if (!text.empty() && !Prefs().HasKey(copyKey)) Prefs().SetString(copyKey, text);
    Log::Error(std::string(key) + ": " + std::string(fault) + (text.empty() ? "" : "; kept as " + copyKey));
}

std::string NumberText(double value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

#include "platform/DateTimeText.h"

#include "platform/Log.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace {
constexpr std::string_view Pattern = "00/00/0000 00:00:00";
// The clock counts nanoseconds in 64 bits (about 1678 to 2262); within these years any two
// instants are less than that range apart, so their difference cannot overflow either.
constexpr int FirstYear = 1900, LastYear = 2150;

std::optional<int> Digits(std::string_view text, size_t from, size_t count) {
    int v = 0;
    for (size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        v = v * 10 + (text[i] - '0');
    }
    return v;
}
} // namespace

std::string FormatDateTime(WallTime t) {
    const std::time_t secs =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(t));
    std::tm local{};
    // An instant the C library cannot place in local time: stored as empty, which reads as now.
    if (!localtime_r(&secs, &local)) return {};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", local.tm_mon + 1, local.tm_mday,
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    return buf;
}

std::optional<WallTime> ParseDateTime(std::string_view text) {
    if (text.size() != Pattern.size()) return std::nullopt;
    for (size_t i = 0; i < Pattern.size(); ++i)
        if (Pattern[i] != '0' && text[i] != Pattern[i]) return std::nullopt;
    const auto month = Digits(text, 0, 2), day = Digits(text, 3, 2), year = Digits(text, 6, 4);
    const auto hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
    if (!month || !day || !year || !hour || !minute || !second) return std::nullopt;
    if (*year < FirstYear || *year > LastYear) return std::nullopt;

    std::tm local{};
    local.tm_mon = *month - 1;
    local.tm_mday = *day;
    local.tm_year = *year - 1900;
    local.tm_hour = *hour;
    local.tm_min = *minute;
    local.tm_sec = *second;
    local.tm_isdst = -1;
    const std::time_t secs = std::mktime(&local);
    // mktime rolls 02/31 over to March and 23:59:60 to the next day; such a text is not read.
    // This also refuses local times skipped by a daylight-saving change.
    const auto t = std::chrono::system_clock::from_time_t(secs);
    if (FormatDateTime(t) != text) return std::nullopt;
    return t;
}

WallTime ReadDateTimeOrNow(std::string_view text) {
    if (text.empty()) return Clock().Now();
    if (auto t = ParseDateTime(text)) return *t;
    Log::Info(std::string(text) + "--> Bad Format");
    return Clock().Now();
}

double SecondsBetweenClamped(WallTime from, WallTime to) {
    if (to <= from) return 0;
    return std::floor(std::chrono::duration<double>(to - from).count());
}

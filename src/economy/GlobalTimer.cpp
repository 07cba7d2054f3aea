#include "economy/GlobalTimer.h"

#include "platform/DateTimeText.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/MathUtil.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {
using std::chrono::duration_cast;
using std::chrono::milliseconds;
using Seconds = std::chrono::duration<double>;

double SecondsFrom(WallTime from, WallTime to) {
    return duration_cast<Seconds>(to - from).count();
}

struct Split {
    int days = 0, hours = 0, minutes = 0;
    float seconds = 0;
};

// Days, hours, minutes and seconds of a span; the milliseconds round into the seconds, so
// 59 s 700 ms shows as 60. A negative span splits into zeros.
Split SplitSpan(WallTime::duration span) {
    const long long ms = std::max<long long>(0, duration_cast<milliseconds>(span).count());
    Split s;
    s.days = static_cast<int>(ms / 86'400'000);
    s.hours = static_cast<int>(ms / 3'600'000 % 24);
    s.minutes = static_cast<int>(ms / 60'000 % 60);
    s.seconds = static_cast<float>(ms / 1000 % 60 + RoundToEven(static_cast<double>(ms % 1000) * 0.001));
    return s;
}
} // namespace

GlobalTimer::GlobalTimer(std::string_view timerName, float daySpan, float hoursSpan, float minutesSpan,
                         float secondsSpan)
    : name(timerName) {
    SetKeys();
    RemoveAllPrefs();
    const double d = std::max(0.0f, daySpan);
    const double h = std::clamp(hoursSpan, 0.0f, 24.0f);
    const double m = std::clamp(minutesSpan, 0.0f, 60.0f);
    const double s = std::clamp(secondsSpan, 0.0f, 60.0f);
    const double length = d * 24 * 3600 + h * 3600 + m * 60 + s;
    startDT = lastDT = currentDT = Clock().Now();
    endDT = startDT + duration_cast<WallTime::duration>(Seconds(length));
    Prefs().SetString(startTickSaveKey, FormatDateTime(startDT));
    Prefs().SetString(endTickSaveKey, FormatDateTime(endDT));
    Log::Info("-------------------- new timer: " + name + " ; initTime: " + SecondsText(length) +
              " -----------------------");
}

GlobalTimer::GlobalTimer(std::string_view timerName) : name(timerName) {
    SetKeys();
    if (!Exist(name)) {
        inert = true;
        return;
    }
    lastDT = currentDT = Clock().Now();
    startDT = DTFromSring(Prefs().GetString(startTickSaveKey));
    endDT = DTFromSring(Prefs().GetString(endTickSaveKey));
    Log::Info("-------------------- continue timer: " + name + " ; end time: " + FormatDateTime(endDT) +
              " ------------------------");
    Log::Info("-------------------- startDT: " + FormatDateTime(startDT) + " ------------------------");
}

void GlobalTimer::SetKeys() {
    startTickSaveKey = name + "_startTick";
    endTickSaveKey = name + "_endTick";
}

void GlobalTimer::Update() {
    if (inert || passed || !Exist(name)) return;
    // The clock may be moved backwards; the timer then waits instead of running back.
    currentDT = std::max(Clock().Now(), currentDT);
    if (currentDT >= endDT) {
        RemoveAllPrefs();
        passed = true;
        TimePassedEvent.Raise(std::max(0.0, SecondsFrom(startDT, endDT)),
                              std::max(0.0, SecondsFrom(startDT, currentDT)));
    }
    if (SecondsFrom(lastDT, currentDT) >= 1.0) {
        lastDT = currentDT;
        RecomputeSplit();
        TickPassedSecondsEvent.Raise(std::max(0.0, SecondsFrom(startDT, currentDT)));
        TickRestSecondsEvent.Raise(passed ? 0.0 : RestSecondsNow());
        TickPassedDaysHourMinSecEvent.Raise(days, hours, minutes, seconds);
        TickRestDaysHourMinSecEvent.Raise(rest_days, rest_hours, rest_minutes, rest_seconds);
    }
}

double GlobalTimer::RestSecondsNow() const {
    const double length = std::max(0.0, SecondsFrom(startDT, endDT));
    return std::clamp(SecondsFrom(std::max(Clock().Now(), currentDT), endDT), 0.0, length);
}

void GlobalTimer::RecomputeSplit() {
    const Split p = SplitSpan(currentDT - std::min(startDT, currentDT));
    days = p.days;
    hours = p.hours;
    minutes = p.minutes;
    seconds = p.seconds;
    // Never more left than the timer's length, whatever the clock did.
    const Split r = SplitSpan(std::min(endDT - currentDT, endDT - std::min(startDT, endDT)));
    rest_days = r.days;
    rest_hours = r.hours;
    rest_minutes = r.minutes;
    rest_seconds = r.seconds;
}

bool GlobalTimer::Exist(std::string_view timerName) {
    const std::string n(timerName);
    return Prefs().HasKey(n + "_startTick") && Prefs().HasKey(n + "_endTick");
}

void GlobalTimer::RemoveAllPrefs(std::string_view timerName) {
    const std::string n(timerName);
    for (const auto& key : {n + "_startTick", n + "_endTick"})
        if (Prefs().HasKey(key)) Prefs().DeleteKey(key);
}

void GlobalTimer::RemoveAllPrefs() {
    RemoveAllPrefs(name);
}

WallTime GlobalTimer::DTFromSring(std::string_view text) {
    return ReadDateTimeOrNow(text);
}

std::string GlobalTimer::SecondsText(double seconds) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, seconds, std::chars_format::fixed);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

/*
 * Runs a named countdown against the wall clock and keeps its start and end as text in the store.
 * One constructor plans and stores a new span, the other takes over a stored one and corrects it
 * when the clock makes it implausible. Update then moves currentDT forward, raises the completion
 * event once and raises the tick events at most once per second. The two store keys also act as
 * the running flag: with either one gone, Update does nothing.
 */
#include "economy/GlobalTimer.h"

#include "platform/DateTimeText.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/MathUtil.h"
#include "platform/StoredValue.h"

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
    // Clamping before the division keeps every field non-negative.
    const long long ms = std::max<long long>(0, duration_cast<milliseconds>(span).count());
    Split s;
    s.days = static_cast<int>(ms / 86'400'000);
    s.hours = static_cast<int>(ms / 3'600'000 % 24);
    s.minutes = static_cast<int>(ms / 60'000 % 60);
    // The rounded second is not carried into the minutes, so 1 min 59.7 s splits into 1 minute and
    // 60 seconds.
    s.seconds = static_cast<float>(ms / 1000 % 60 + RoundToEven(static_cast<double>(ms % 1000) * 0.001));
    return s;
}
} // namespace

GlobalTimer::GlobalTimer(std::string_view timerName, float daySpan, float hoursSpan, float minutesSpan,
                         float secondsSpan)
    : name(timerName) {
    SetKeys();
    RemoveAllPrefs();
    // Negative parts count as 0 and parts that are too large are cut. For example 1 day, 2 hours
    // and 30 minutes give 86400 + 7200 + 1800 = 95400 s.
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

GlobalTimer::GlobalTimer(std::string_view timerName, double longest) : name(timerName) {
    SetKeys();
    if (!Exist(name)) {
        // Update returns at once for an inert timer, even if another object later stores a timer
        // under the same name.
        inert = true;
        return;
    }
    const WallTime now = Clock().Now();
    lastDT = currentDT = now;
    startDT = StoredInstant(startTickSaveKey);
    endDT = StoredInstant(endTickSaveKey);
    Log::Info("-------------------- continue timer: " + name + " ; end time: " + FormatDateTime(endDT) +
              " ------------------------");
    Log::Info("-------------------- startDT: " + FormatDateTime(startDT) + " ------------------------");
    // An end stored before its start counts as a length of zero instead of a negative one.
    auto length = std::max(WallTime::duration::zero(), endDT - startDT);
    // With a stored span of 2 h and longest 3600, a timer begun 10 minutes ago ends 110 minutes
    // ahead, more than 1 h, and restarts with 1 h. Begun 90 minutes ago, it has 30 minutes left
    // and is kept.
    if (longest > 0) length = std::min(length, duration_cast<WallTime::duration>(Seconds(longest)));
    if (startDT > now)
        Replan(now, length, length, "starts in the future");
    else if (endDT - now > length)
        Replan(now, length, length, "ends further ahead than its length");
}

void GlobalTimer::Replan(WallTime now, WallTime::duration length, WallTime::duration left,
                         std::string_view why) {
    const WallTime oldStart = startDT, oldEnd = endDT;
    // The time already passed lies before now: length 100 s with 40 s left starts 60 s ago and
    // ends 40 s ahead.
    startDT = now - (length - left);
    endDT = now + left;
    Prefs().SetString(startTickSaveKey, FormatDateTime(startDT));
    Prefs().SetString(endTickSaveKey, FormatDateTime(endDT));
    Log::Info("timer " + name + " " + std::string(why) + " (" + FormatDateTime(oldStart) + " - " +
              FormatDateTime(oldEnd) + "): planned again from now, " +
              SecondsText(duration_cast<Seconds>(left).count()) + " s left, until " + FormatDateTime(endDT));
}

void GlobalTimer::SetKeys() {
    startTickSaveKey = name + "_startTick";
    endTickSaveKey = name + "_endTick";
}

void GlobalTimer::Update() {
    if (inert || passed || !Exist(name)) return;
    const WallTime now = Clock().Now();
    // A clock moved back by more than a moment: the timer keeps what it had left. Smaller
    // steps back are waited out, so a timer never runs back.
    if (now < currentDT - std::chrono::seconds(1)) {
        // What is left is measured from currentDT, the last instant seen. Last seen at 12:00 with
        // the end at 12:05, a clock now at 11:00 gives a new end of 11:05.
        const auto left = std::max(WallTime::duration::zero(), endDT - currentDT);
        // Shifted by the same jump, so the next tick does not wait for the clock to catch up.
        lastDT -= currentDT - now;
        Replan(now, std::max(left, endDT - startDT), left, "saw the clock go back");
        currentDT = now;
    }
    currentDT = std::max(now, currentDT);
    if (currentDT >= endDT) {
        // The keys go and passed is set before the event, so a listener may store a new timer of
        // this name without it being wiped here.
        RemoveAllPrefs();
        passed = true;
        TimePassedEvent.Raise(std::max(0.0, SecondsFrom(startDT, endDT)),
                              std::max(0.0, SecondsFrom(startDT, currentDT)));
    }
    if (SecondsFrom(lastDT, currentDT) >= 1.0) {
        // Set to the current instant, not advanced by one second, so a long gap gives one tick and
        // no burst.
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
    // Uses the later of the clock and currentDT, so a small step back does not make the rest grow.
    return std::clamp(SecondsFrom(std::max(Clock().Now(), currentDT), endDT), 0.0, length);
}

void GlobalTimer::RecomputeSplit() {
    // The start is capped at currentDT so the passed span cannot be negative.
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
    // Both keys are needed; half a record counts as no timer.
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
    // Without a precision, to_chars writes the shortest exact form, so 90.0 becomes "90". A number
    // too long for the buffer gives "0" below.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, seconds, std::chars_format::fixed);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

#include "economy/UpdateTimer.h"

#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
struct Split {
    int days, hours, minutes, seconds;
};
Split SplitSeconds(int total) {
    if (total < 0) total = 0;
    return {total / 86400, total % 86400 / 3600, total % 3600 / 60, total % 60};
}
} // namespace

void UpdateTimer::Init(std::string_view name, int longest) {
    timerName = std::string(name);
    if (debugTimer) Log::Info("Timer : " + timerName + "-> init");
    if (!GlobalTimer::Exist(timerName)) return;
    if (debugTimer) Log::Info("Timer : " + timerName + "-> start old timer");
    Attach(std::make_shared<GlobalTimer>(timerName, longest));
    IsWork = true;
    // The time left is known now; waiting for the first tick would let a rewarded video in the
    // first second after loading see nothing left and finish the upgrade.
    const int left = SaturateToInt(std::ceil(gTimer->RestSecondsNow()));
    const Split s = SplitSeconds(left);
    RestDays = static_cast<float>(s.days);
    RestHours = static_cast<float>(s.hours);
    RestMinutes = static_cast<float>(s.minutes);
    RestSeconds = static_cast<float>(s.seconds);
}

void UpdateTimer::StartTimer(int secondsSpan) {
    initTime = secondsSpan;
    StartNewTimer();
}

void UpdateTimer::StartNewTimer() {
    if (debugTimer) Log::Info("Timer : " + timerName + "-> start new timer");
    const Split s = SplitSeconds(initTime);
    Attach(std::make_shared<GlobalTimer>(timerName, static_cast<float>(s.days), static_cast<float>(s.hours),
                                         static_cast<float>(s.minutes), static_cast<float>(s.seconds)));
    IsWork = true;
    RestDays = static_cast<float>(s.days);
    RestHours = static_cast<float>(s.hours);
    RestMinutes = static_cast<float>(s.minutes);
    RestSeconds = static_cast<float>(s.seconds);
}

void UpdateTimer::AddUpgradeTime(int secondsSpan) {
    if (!IsWork) return;
    long long left = static_cast<long long>(RestDays) * 86400 + static_cast<long long>(RestHours) * 3600 +
                     static_cast<long long>(RestMinutes) * 60 + static_cast<long long>(RestSeconds);
    left += secondsSpan;
    IsWork = false;
    if (left > 0) {
        initTime = static_cast<int>(std::min<long long>(left, std::numeric_limits<int>::max()));
        StartNewTimer();
        return;
    }
    Detach();
    GlobalTimer::RemoveAllPrefs(timerName);
    TimePassedEvent.Raise(initTime, initTime);
}

void UpdateTimer::ForceUpdate() {
    IsWork = false;
    Detach();
    GlobalTimer::RemoveAllPrefs(timerName);
}

void UpdateTimer::update() {
    if (!IsWork || !gTimer) return;
    // Held here: the completion drops gTimer while its update is still running.
    auto timer = gTimer;
    timer->Update();
}

void UpdateTimer::Attach(std::shared_ptr<GlobalTimer> timer) {
    Detach();
    gTimer = std::move(timer);
    tickConnection = gTimer->TickRestDaysHourMinSecEvent.Subscribe(
        [this](int d, int h, int m, float s) { TickRestEventHandler(d, h, m, s); });
    passedConnection = gTimer->TimePassedEvent.Subscribe(
        [this](double init, double real) { TimePassedEventHandler(init, real); });
}

void UpdateTimer::Detach() {
    tickConnection.Reset();
    passedConnection.Reset();
    gTimer.reset();
}

void UpdateTimer::TickRestEventHandler(int d, int h, int m, float s) {
    RestDays = static_cast<float>(d);
    RestHours = static_cast<float>(h);
    RestMinutes = static_cast<float>(m);
    RestSeconds = s;
    if (debugUpdate) Log::Info("Timer : " + timerName + "->" + GlobalTimer::SecondsText(s));
    TickRestDaysHourMinSecEvent.Raise(d, h, m, s);
}

void UpdateTimer::TimePassedEventHandler(double initSeconds, double realSeconds) {
    Log::Info("TimePassed, init time: " + GlobalTimer::SecondsText(initSeconds) +
              ", realy time:" + GlobalTimer::SecondsText(realSeconds));
    IsWork = false;
    // The timer still raises its last tick in this update; that zero tick belongs to the timer
    // that ended, so it stays connected until a new timer replaces it.
    gTimer.reset();
    // A stored start far in the past (a clock once set to 1900) makes spans beyond int.
    TimePassedEvent.Raise(TruncateToInt(initSeconds), TruncateToInt(realSeconds));
}

#pragma once

#include "platform/Event.h"
#include "platform/WallClock.h"

#include <string>
#include <string_view>

// A wall-clock countdown whose start and end instants live in the store under its name, so a
// timer started in one run continues in the next and completes on the first update after its
// end instant, however long the game was closed. The owner calls Update() every frame.
//
// A clock moved back never makes a timer wait: a stored start in the future, or an end further
// ahead than the timer's length, is planned again from now with the time that was left (all of
// the length when nothing is known to have passed), and so is a running timer whose clock jumps
// back.
class GlobalTimer {
  public:
    // A new timer from now; overwrites any stored timer of that name. The duration comes split
    // (hours up to 24, minutes and seconds up to 60).
    GlobalTimer(std::string_view timerName, float daySpan, float hoursSpan, float minutesSpan,
                float secondsSpan);
    // Takes over the stored timer of that name; stays inert when there is none. `longest`, when
    // above 0, is the most the owner's timer can run (seconds); a stored span beyond counts as it.
    explicit GlobalTimer(std::string_view timerName, double longest = 0);

    void Update();

    [[nodiscard]] static bool Exist(std::string_view timerName);
    static void RemoveAllPrefs(std::string_view timerName);
    void RemoveAllPrefs();
    // Reads a stored instant; an empty or unreadable text reads as now (with a log line).
    [[nodiscard]] static WallTime DTFromSring(std::string_view text);
    // Seconds as the log lines write them: no trailing zeros, no exponent for ordinary values.
    [[nodiscard]] static std::string SecondsText(double seconds);

    // Seconds left as of now, 0 … the timer's length.
    [[nodiscard]] double RestSecondsNow() const;

    Event<double> TickPassedSecondsEvent;
    Event<double> TickRestSecondsEvent;
    Event<int, int, int, float> TickPassedDaysHourMinSecEvent;
    Event<int, int, int, float> TickRestDaysHourMinSecEvent;
    // (length of the timer, seconds really passed) in seconds.
    Event<double, double> TimePassedEvent;

    std::string name = "timer_default";
    WallTime lastDT{};
    WallTime currentDT{};
    WallTime endDT{};
    WallTime startDT{};
    std::string startTickSaveKey;
    std::string endTickSaveKey;
    int days = 0, hours = 0, minutes = 0;
    float seconds = 0;
    int rest_days = 0, rest_hours = 0, rest_minutes = 0;
    float rest_seconds = 0;
    bool passed = false;

  private:
    void SetKeys();
    // Plans the timer as [now - (length - left), now + left] and stores it, with a log line.
    void Replan(WallTime now, WallTime::duration length, WallTime::duration left, std::string_view why);
    void RecomputeSplit();
    bool inert = false;
};

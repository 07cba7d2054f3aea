#pragma once

#include "economy/GlobalTimer.h"
#include "platform/Event.h"
#include "platform/Node.h"

#include <memory>
#include <string>
#include <string_view>

// The upgrade clock an upgradable object owns (storage, plant, tool, location): one persisted
// wall-clock timer that is resumed at start, ticked every frame while it runs, shortened by a
// rewarded video, finished at once for diamonds, and whose completion is reported to the owner.
//
// An owner calls Init(its name) when it starts and then subscribes to TimePassedEvent: a timer
// that ended while the game was closed completes on the first frame, after the owners subscribed.
class UpdateTimer : public Node {
  public:
    explicit UpdateTimer(std::string nodeName = "UpdateTimer") : Node(std::move(nodeName)) {}

    // Remembers the name and continues the stored timer of that name, if there is one;
    // `longest` (seconds, when above 0) is the most it can run (GlobalTimer).
    void Init(std::string_view name, int longest = 0);
    void StartTimer(int secondsSpan);
    // Adds (negative: removes) time to the running timer; reaching 0 completes the upgrade.
    void AddUpgradeTime(int secondsSpan);
    // Stops at once and deletes the stored timer, without a completion notice: the owner
    // completes the upgrade itself.
    void ForceUpdate();
    [[nodiscard]] static bool Exist(std::string_view name) { return GlobalTimer::Exist(name); }
    // Seconds left now, between ticks too; 0 when no timer runs.
    [[nodiscard]] double RestSecondsNow() const { return IsWork && gTimer ? gTimer->RestSecondsNow() : 0; }

    void update() override;

    // (days, hours, minutes, seconds) left; once a second while running.
    Event<int, int, int, float> TickRestDaysHourMinSecEvent;
    // (initTime, seconds passed) on completion.
    Event<int, int> TimePassedEvent;

    std::shared_ptr<GlobalTimer> gTimer;
    std::string timerName;
    int initTime = 20;
    bool debugTimer = false;
    bool debugUpdate = false;
    bool IsWork = false;
    float RestDays = 0, RestHours = 0, RestMinutes = 0, RestSeconds = 0;

  private:
    void StartNewTimer();
    void Attach(std::shared_ptr<GlobalTimer> timer);
    void Detach();
    void TickRestEventHandler(int d, int h, int m, float s);
    void TimePassedEventHandler(double initSeconds, double realSeconds);

    Connection tickConnection;
    Connection passedConnection;
};

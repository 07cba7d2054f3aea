#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

// What the readiness check of the analytics service found.
enum class DependencyStatus { Available, UnavailableDisabled, UnavailableMissing, UnavailableOther };

[[nodiscard]] std::string_view DependencyStatusName(DependencyStatus status);

// The event logger of an analytics service: an event name with at most one named parameter.
// Events are fire-and-forget.
class AnalyticsService {
  public:
    // The service's own names for a level reached.
    static constexpr std::string_view EventLevelUp = "level_up";
    static constexpr std::string_view ParameterLevel = "level";

    virtual ~AnalyticsService() = default;

    // Checks (and where it can, repairs) what the service needs. The check runs in the background;
    // `onMainThread` is called with its result on the main thread, through the main-thread queue.
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onMainThread) = 0;

    virtual void LogEvent(std::string_view name) = 0;
    virtual void LogEvent(std::string_view name, std::string_view parameter, std::int64_t value) = 0;
    virtual void LogEvent(std::string_view name, std::string_view parameter, std::string_view value) = 0;
};

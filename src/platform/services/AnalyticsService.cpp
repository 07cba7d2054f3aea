/*
 * Maps each readiness result to a string literal, so the returned view stays valid for the whole
 * run.
 */
#include "platform/services/AnalyticsService.h"

std::string_view DependencyStatusName(DependencyStatus status) {
    switch (status) {
    case DependencyStatus::Available:
        return "Available";
    case DependencyStatus::UnavailableDisabled:
        return "UnavailableDisabled";
    case DependencyStatus::UnavailableMissing:
        return "UnavailableMissing";
    case DependencyStatus::UnavailableOther:
        return "UnavailableOther";
    }
    // Only a value cast from outside the enumerators gets here.
    return "UnavailableOther";
}

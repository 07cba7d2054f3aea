/*
 * Holds one borrowed reporter pointer; callers must expect null until one is set.
 */
#include "economy/EconomyAnalytics.h"

namespace {
EconomyAnalytics* installed = nullptr;
}

EconomyAnalytics* EconomyReporter() {
    return installed;
}

void SetEconomyAnalytics(EconomyAnalytics* analytics) {
    installed = analytics;
}

/*
 * Builds the local services and the nodes that use them. Install creates only what Held still
 * lacks, so a call after a failed one carries on from there. The nodes get raw pointers to
 * services that Held owns, which is why Uninstall destroys the nodes before it empties Held.
 */
#include "services/GameServices.h"

#include "platform/SceneManager.h"
#include "services/AdsControl.h"
#include "services/AnalyticsManager.h"
#include "services/CsvLocalization.h"
#include "services/FileAnalytics.h"
#include "services/LocalAdNetworks.h"

#include <memory>

namespace {
struct Held {
    std::unique_ptr<CsvLocalization> localization;
    std::unique_ptr<FileAnalytics> analytics;
    std::filesystem::path analyticsFile;
    std::unique_ptr<LocalPrimaryNetwork> primary;
    std::unique_ptr<LocalSecondaryNetwork> secondary;
    AdsSettings ads;
};

Held& State() {
    static Held held;
    return held;
}
} // namespace

bool GameServices::Install(const Options& options, std::string& error) {
    auto& s = State();
    // Loaded once: a later call with another folder keeps the first tables until Uninstall.
    if (!s.localization) {
        s.localization = CsvLocalization::Load(options.localizationFolder, error);
        if (!s.localization) return false;
        SetLocalization(s.localization.get());
    }
    // `primary` stands for the settings and both networks, which are set together.
    if (!s.primary) {
        auto settings = AdsSettings::Load(options.adsSettingsFile, error);
        if (!settings) return false;
        s.ads = *settings;
        s.primary = std::make_unique<LocalPrimaryNetwork>(s.ads.primaryNetwork);
        s.secondary = std::make_unique<LocalSecondaryNetwork>(s.ads.secondaryNetwork);
    }
    if (!options.analyticsFile.empty() && options.analyticsFile != s.analyticsFile) {
        // The manager points to the old service, so it goes before that service is replaced. An
        // empty path keeps the current service.
        if (auto* m = AnalyticsManager::Instance()) m->Destroy();
        s.analytics = std::make_unique<FileAnalytics>(options.analyticsFile);
        s.analyticsFile = options.analyticsFile;
    }
    auto& persistent = SceneManager::Get().Persistent();
    // Without an analytics file the pointer is null, and the manager then sends nothing.
    if (!AnalyticsManager::Instance()) Node::Create<AnalyticsManager>(&persistent, s.analytics.get());
    if (!AdsControl::Instance())
        Node::Create<AdsControl>(&persistent, s.ads, s.primary.get(), s.secondary.get());
    return true;
}

void GameServices::Uninstall() {
    if (auto* m = AnalyticsManager::Instance()) m->Destroy();
    if (auto* a = AdsControl::Instance()) a->Destroy();
    auto& s = State();
    // Withdraws the pointer before the next statement frees the object behind it.
    SetLocalization(nullptr);
    s = Held{};
}

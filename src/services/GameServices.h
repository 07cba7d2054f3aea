#pragma once

#include <filesystem>
#include <string>

// The game's local services, made once and kept for the run: the language tables, the analytics
// file, the two ad networks, and the managers over them (AnalyticsManager, AdsControl) under the
// persistent root. Install makes whatever is missing, so it may be called again after the scenes
// were cleared.
class GameServices {
  public:
    struct Options {
        std::filesystem::path localizationFolder; // the CODE.csv tables
        std::filesystem::path adsSettingsFile;
        std::filesystem::path analyticsFile; // empty: no analytics service
    };

    // False, with the file and the fault in `error`, when a table or the settings are bad.
    static bool Install(const Options& options, std::string& error);
    // Destroys the managers and the services (tests, quit).
    static void Uninstall();
};

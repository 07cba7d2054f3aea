#pragma once

#include "services/LocalAdNetworks.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The authored settings of the ad controller and of the two local networks.
struct AdsSettings {
    bool requestBanner = true;
    bool onlySecondary = false;
    std::string bannerAdUnitId;
    std::vector<std::string> testDeviceIds;
    struct Placement {
        std::string tag;
        std::string adUnitIdAndroid;
        std::string adUnitIdIOS;
    };
    std::vector<Placement> placements;
    std::string secondaryGameIdAndroid;
    std::string secondaryGameIdIOS;
    std::string secondaryPlacementId = "rewardedVideo";
    bool secondaryTestMode = true;
    LocalNetworkSettings primaryNetwork;
    LocalNetworkSettings secondaryNetwork;

    // None, with the file and the field in `error`, when the file is missing or a field is unfit.
    [[nodiscard]] static std::optional<AdsSettings> Load(const std::filesystem::path& file,
                                                         std::string& error);
    [[nodiscard]] static std::optional<AdsSettings> Parse(std::string_view text, std::string& error);
};

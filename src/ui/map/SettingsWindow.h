#pragma once

#include "ui/map/MapPopup.h"

#include <string_view>

// Sound, music and volume (kept in the store), the language, and the account: logging in the
// first time brings the profile's coin gift.
class SettingsWindow : public MapPopup {
  public:
    SettingsWindow();
    static void Open();

    // The stored sound choices into the mixer; 1 (on, full volume) where nothing is stored.
    static void ApplyStored();
    static void SetSound(bool on);
    static void SetMusic(bool on);
    static void SetVolume(float volume);
    // The local account stands for the social network's login.
    [[nodiscard]] static bool LoggedIn();
    static void Login_Click();

    static constexpr std::string_view SoundKey = "tv_soundon";
    static constexpr std::string_view MusicKey = "tv_musicon";
    static constexpr std::string_view VolumeKey = "tv_volume";
    static constexpr std::string_view LoginKey = "tv_loggedin";

  protected:
    void Build(Node& content) override;
};

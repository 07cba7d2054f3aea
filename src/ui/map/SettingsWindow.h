#pragma once

#include "ui/map/MapPopup.h"

#include <string_view>

// Sound, music and volume (the game's sound settings), the language, and the account: logging in the
// first time brings the profile's coin gift.
class SettingsWindow : public MapPopup {
  public:
    SettingsWindow();
    static void Open();

    // The local account stands for the social network's login.
    [[nodiscard]] static bool LoggedIn();
    static void Login_Click();

    static constexpr std::string_view LoginKey = "tv_loggedin";

  protected:
    void Build(Node& content) override;
};

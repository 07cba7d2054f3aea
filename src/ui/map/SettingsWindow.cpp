/*
 * Builds the settings popup from the stored state: two switches, the volume slider, the language
 * control and the login button. The switches and the login button store the new state first and
 * then call RefreshWindow, because their captions and colours are chosen when Build runs. The
 * slider writes its value straight through.
 */
#include "ui/map/SettingsWindow.h"

#include "platform/KeyValueStore.h"
#include "platform/StoredValue.h"
#include "platform/services/LocalizationService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "player/MatchPlayer.h"
#include "ui/LocalizeControl.h"
#include "ui/MatchGUIController.h"
#include "ui/SoundSettings.h"
#include "ui/map/MapWidgets.h"

using namespace MapLook;

SettingsWindow::SettingsWindow() : MapPopup("SettingsWindow", {40, 200, 460, 560}) {}

void SettingsWindow::Open() {
    Show<SettingsWindow>();
}

bool SettingsWindow::LoggedIn() {
    return StoredFlag(LoginKey, false);
}

// Flips the stored login flag. AddFbCoins is called on each change to logged in, not on logging
// out, and nothing here checks whether the gift was given before.
void SettingsWindow::Login_Click() {
    const bool now = !LoggedIn();
    Prefs().SetInt(LoginKey, now ? 1 : 0);
    if (now)
        if (auto* p = MatchPlayer::Instance()) p->AddFbCoins();
}

void SettingsWindow::Build(Node& content) {
    captionLabel->text = Tr("settings_title");
    const bool sound = SoundSettings::SoundOn();
    const bool music = SoundSettings::MusicOn();
    auto toggle = [&](float y, const char* name, const char* key, bool on, std::function<void()> press) {
        auto* label = Text(content, {24, y, 240, 60}, Tr(key), 24, true);
        label->align = TextAlign::Left;
        auto* b = MakeButton(content, {280, y, 156, 60}, name, on ? Green : Grey);
        b->SetText(Tr(on ? "settings_on" : "settings_off"));
        // Captures only `this` and the moved `press`, since the other locals of Build are gone by
        // the time the button is pressed.
        b->ClickEvent.AddListener([this, press = std::move(press)] {
            press();
            RefreshWindow();
        });
    };
    // The state is captured by value, so a press stores the opposite of what the button shows:
    // drawn as on, it stores off. The refresh afterwards is what makes the next press switch back.
    toggle(76, "Sound", "settings_sound", sound, [sound] { SoundSettings::SetSoundOn(!sound); });
    toggle(150, "Music", "settings_music", music, [music] { SoundSettings::SetMusicOn(!music); });
    auto* volume = Text(content, {24, 224, 240, 50}, Tr("settings_volume"), 24, true);
    volume->align = TextAlign::Left;
    auto slider = Node::Create<Slider>(&content, "Volume", Rect{200, 234, 236, 32});
    // Showing the stored volume is not a change by the player, so it must not raise ChangeEvent.
    slider->SetValueWithoutNotify(SoundSettings::Volume());
    // Needs no RefreshWindow, as nothing else in the window depends on the volume.
    slider->ChangeEvent.AddListener([](float v) { SoundSettings::SetVolume(v); });
    auto* language = Text(content, {24, 296, 240, 56}, Tr("settings_language"), 24, true);
    language->align = TextAlign::Left;
    Node::Create<LocalizeControl>(&content, Rect{246, 296, 190, 56});
    const bool in = LoggedIn();
    // The login flag is stored apart from the player object, so the name falls back to an empty
    // text when there is no player.
    auto* account = Text(content, {24, 374, 412, 60},
                         in ? TrFormat("settings_logged_in",
                                       MatchPlayer::Instance() ? MatchPlayer::Instance()->FullName() : "")
                            : Tr("settings_login_gift"),
                         20);
    account->color = {0.8f, 0.85f, 0.9f, 1};
    auto* login = MakeButton(content, {110, 454, 240, 64}, "Login", in ? Grey : Blue);
    login->SetText(Tr(in ? "settings_logout" : "settings_login"));
    login->ClickEvent.AddListener([this] {
        Login_Click();
        RefreshWindow();
    });
}

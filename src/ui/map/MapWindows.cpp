/*
 * Builds the map's message windows from one class, MapMessage, and opens them through the GUI
 * manager. Each function in MapWindows prepares callables for caption and text, a picture and a
 * list of choices, then passes the window to Open. A press runs the choice's action and closes the
 * window, after which the `closed` callback given to the manager runs. The callables are evaluated
 * at each refresh, so whatever they capture must live as long as the window.
 */
#include "ui/map/MapWindows.h"

#include "contracts/Location.h"
#include "economy/UpgradeNotices.h"
#include "platform/services/AddressOpener.h"
#include "platform/services/LocalizationService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "player/LevelUpEvents.h"
#include "player/MatchPlayer.h"
#include "services/AnalyticsManager.h"
#include "ui/MatchGUIController.h"
#include "ui/map/AwayWindow.h"
#include "ui/map/MapWidgets.h"

using namespace MapLook;

// The box height is chosen from `image` while the base is built, before the body moves the string
// into the icon: 340 without a picture, 430 with one.
MapMessage::MapMessage(std::string name, TextFn c, TextFn t, std::string image, std::vector<Choice> ch)
    : PopUpsController(std::move(name), {40, 270, 460, image.empty() ? 340.0f : 430.0f}),
      caption(std::move(c)), text(std::move(t)), choices(std::move(ch)) {
    Panel& box = Box();
    const float h = box.size.y;
    captionLabel = Text(box, {20, 16, 420, 56}, "", 30, true);
    captionLabel->color = {1, 0.86f, 0.45f, 1};
    float y = 78;
    if (!image.empty()) {
        picture = Icon(box, {170, y, 120, 120}, std::move(image));
        y += 126;
    }
    textLabel = Text(box, {24, y, 412, h - y - 96}, "", 22);
    const float count = static_cast<float>(choices.size());
    // Two buttons are 190 wide with a gap of (420 - 380) / 1 = 40, so they start at 20 and 250. A
    // single one is 220 wide at 120, the middle of the 460 wide box.
    const float w = count > 1 ? 190 : 220;
    const float gap = count > 1 ? (420 - w * count) / (count - 1) : 0;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const float x = count > 1 ? 20 + static_cast<float>(i) * (w + gap) : 120;
        auto* b = MakeButton(box, {x, h - 84, w, 64}, "Choice" + std::to_string(i), choices[i].color);
        // The index is captured by value, as the loop variable is gone by the time of a press. A
        // choice without an action just closes the window.
        b->ClickEvent.AddListener([this, i] {
            if (choices[i].onPress) choices[i].onPress();
            CloseWindow();
        });
        buttons.push_back(b);
    }
    // The labels and buttons were created without text; this first refresh fills them and needs
    // all of them to exist.
    RefreshWindow();
}

void MapMessage::RefreshWindow() {
    captionLabel->text = caption ? caption() : std::string{};
    textLabel->text = text ? text() : std::string{};
    // Buttons and choices share their index, since the constructor adds one button per choice in
    // the same order.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->SetText(Tr(choices[i].key));
}

namespace {
// The key is kept and translated at each call, so a refresh picks up the current language.
MapMessage::TextFn ByKey(std::string key) {
    return [key = std::move(key)] { return Tr(key); };
}

void Open(std::shared_ptr<MapMessage> window, Action closed) {
    auto* gui = MatchGUIController::Instance();
    // Without a GUI manager no window will ever close, so `closed` runs at once and whatever waits
    // for it can go on.
    if (!gui) {
        if (closed) closed();
        return;
    }
    gui->ShowPopUp([window] { return window; }, nullptr,
                   [closed = std::move(closed)](PopUpsController&) {
                       if (closed) closed();
                   });
}
} // namespace

namespace MapWindows {

// No `closed` callback is passed: the caller learns the outcome from the two actions alone.
void ShowStorageFull(Action play, Action update) {
    Open(std::make_shared<MapMessage>(
             "StorageFullWindow", ByKey("storage_full_title"), ByKey("storage_full_text"),
             "art/ui/storage.svg",
             std::vector<MapMessage::Choice>{{"storage_full_update", Blue, std::move(update)},
                                             {"button_play", Green, std::move(play)}}),
         nullptr);
}

void ShowUpgradeDone(const UpgradeNotice& notice, Action closed) {
    AwaySummary::NoteUpgrade();
    // The notice is copied into the callable, because the window can outlive the caller's
    // reference.
    auto text = [notice] { return FormatText(Tr(notice.descriptionKey), NamedArgs(notice.args)); };
    // The tool's notice has no caption of its own.
    const std::string caption = notice.captionKey.empty() ? "tool_upgrade_done_title" : notice.captionKey;
    Open(std::make_shared<MapMessage>("UpgradeDoneWindow", ByKey(caption), text, "art/ui/upgrade.svg",
                                      std::vector<MapMessage::Choice>{{"button_ok", Green, nullptr}}),
         std::move(closed));
}

void ShowLevelUp(LevelUpRewardController& reward, Action closed) {
    // Levels count from 0 and show from 1, so level 4 reads as 5.
    const int level = reward.level;
    auto caption = [level] { return TrFormat("levelup_title", std::to_string(level + 1)); };
    // The reward is captured by reference and read again at each refresh, so it must stay alive
    // until the window is gone.
    auto text = [&reward] {
        std::string t = Tr("levelup_text");
        if (reward.coins > 0) t += "\n" + TrFormat("levelup_coins", std::to_string(reward.coins));
        if (reward.parts > 0) t += "\n" + TrFormat("levelup_parts", std::to_string(reward.parts));
        if (reward.diamonds > 0) t += "\n" + TrFormat("levelup_diamonds", std::to_string(reward.diamonds));
        return t;
    };
    // The button has no action of its own; what follows the press happens in `closed`.
    Open(std::make_shared<MapMessage>("LevelUpWindow", caption, text, "art/ui/levelup.svg",
                                      std::vector<MapMessage::Choice>{{"levelup_get", Green, nullptr}}),
         std::move(closed));
}

void ShowRateGame(Action closed) {
    // Either answer is recorded and reported. The address opens only on yes, and only when the
    // player's settings hold one.
    auto answer = [](bool good) {
        LevelUpEvents::AnswerRate();
        if (auto* m = AnalyticsManager::Instance()) m->EventRateGame(good);
        auto* player = MatchPlayer::Instance();
        if (good && player && !player->settings.rateGameAddress.empty())
            AddressOpener::Open(player->settings.rateGameAddress);
    };
    Open(std::make_shared<MapMessage>(
             "RateGameWindow", ByKey("rate_title"), ByKey("rate_text"), "art/ui/star.svg",
             std::vector<MapMessage::Choice>{{"rate_later", Grey, [answer] { answer(false); }},
                                             {"rate_yes", Green, [answer] { answer(true); }}}),
         std::move(closed));
}

void ShowBlockedLocation(const Location& location) {
    const std::string nameKey = std::to_string(location.locNumber) + "_location_name";
    // The level and the name key are taken out now, so the window keeps no reference to the
    // location.
    const int level = location.difficulty.GetUnlockedLevel() + 1;
    auto text = [level] { return TrFormat("location_blocked_text", std::to_string(level)); };
    Open(std::make_shared<MapMessage>("BlockedLocationWindow", ByKey(nameKey), text, "art/ui/lock.svg",
                                      std::vector<MapMessage::Choice>{{"button_ok", Green, nullptr}}),
         nullptr);
}

void ShowNewElement(int id, Action closed) {
    // The name is looked up at each refresh, while the picture's path is resolved once, when the
    // window is made.
    auto text = [id] { return TrFormat("new_element_text", GarbageName(id)); };
    Open(std::make_shared<MapMessage>("NewElementWindow", ByKey("new_element_title"), text, GarbageImage(id),
                                      std::vector<MapMessage::Choice>{{"button_ok", Green, nullptr}}),
         std::move(closed));
}

void ShowNewPlant(int plantId, Action closed) {
    auto text = [plantId] { return TrFormat("new_plant_text", Tr(std::to_string(plantId) + "_plant_name")); };
    Open(std::make_shared<MapMessage>("NewPlantWindow", ByKey("new_plant_title"), text, PlantImage(plantId),
                                      std::vector<MapMessage::Choice>{{"button_ok", Green, nullptr}}),
         std::move(closed));
}

void Ask(std::string captionKey, std::string textKey, Action yes) {
    // "No" has no action and there is no `closed` callback, so a caller hears nothing unless the
    // answer is yes.
    Open(std::make_shared<MapMessage>("QuestionWindow", ByKey(std::move(captionKey)),
                                      ByKey(std::move(textKey)), "",
                                      std::vector<MapMessage::Choice>{{"button_no", Grey, nullptr},
                                                                      {"button_yes", Green, std::move(yes)}}),
         nullptr);
}
} // namespace MapWindows

/*
 * Fills the hooks of the contract and level-up code with handlers that queue steps in the GUI
 * manager or open message windows. The handlers look the manager up when they run, not when they
 * are installed. The windows go through Ask, which turns the closing of a popup into a yes or no
 * answer, and from there the waiting sequence is told to go on.
 */
#include "ui/ContractWindows.h"

#include "contracts/Location.h"
#include "contracts/LocationsMap.h"
#include "economy/GarbageItem.h"
#include "platform/services/LocalizationService.h"
#include "player/LevelUpEvents.h"
#include "ui/MatchGUIController.h"
#include "ui/MatchWindows.h"

#include <memory>

namespace {
// Opens a message window and calls `closed` with its answer when it closes; at once without a
// GUI manager.
void Ask(std::string name, std::string caption, std::string message, std::string yes, std::string no,
         std::function<void(bool yes)> closed) {
    auto* gui = MatchGUIController::Instance();
    if (!gui) {
        if (closed) closed(false);
        return;
    }
    // The lambdas hold copies of the texts and the callback, because the window closes after Ask
    // has returned and its parameters are gone.
    gui->ShowPopUp(
        [=] {
            auto w = std::make_shared<MessageWindow>(caption, message, yes, no);
            w->SetName(name);
            return w;
        },
        nullptr,
        [closed](PopUpsController& window) {
            // The cast holds because the factory above makes a MessageWindow. Any answer other
            // than Yes counts as no.
            if (closed) closed(static_cast<MessageWindow&>(window).answer == MessageWindow::Answer::Yes);
        });
}

std::string KindName(int id) {
    return Tr(GarbageItem::NameKey(id));
}

// Amounts of zero or less are left out: 100 coins, 0 parts and 2 diamonds give "Your reward: 100
// coins, 2 diamonds".
std::string RewardText(const LevelUpRewardController& reward) {
    std::string text;
    const auto add = [&](int count, const char* what) {
        if (count <= 0) return;
        if (!text.empty()) text += ", ";
        text += std::to_string(count) + " " + what;
    };
    add(reward.coins, "coins");
    add(reward.parts, "parts");
    add(reward.diamonds, "diamonds");
    return text.empty() ? "Well done!" : "Your reward: " + text;
}
} // namespace

void ContractWindows::Install() {
    LevelUpEvents::AddMapStartAction = [](LevelUpEvents::Step step) {
        // Without a GUI manager the step is dropped, not kept for later.
        if (auto* gui = MatchGUIController::Instance()) gui->AddMapStartAction(std::move(step));
    };
    LevelUpEvents::AddMatchMapEndAction = [](LevelUpEvents::Step step) {
        if (auto* gui = MatchGUIController::Instance()) gui->AddMatchMapEndAction(std::move(step));
    };
    // The queue is static, so this can be asked even when there is no manager.
    LocationsMap::HasMapStartActions = [] { return MatchGUIController::mapStartActions != nullptr; };
    LocationsMap::PlayMapStartActions = [] {
        if (auto* gui = MatchGUIController::Instance()) gui->PlayMapStartActions();
    };
    LevelUpEvents::ShowRewardWindow = [](LevelUpRewardController& reward, Action closed) {
        // The window holds the reward until its Get button pays it.
        auto held = std::make_shared<LevelUpRewardController>(reward);
        // The stored level counts from zero, so a level of 4 is shown as "Level 5!".
        Ask("LevelUpRewardWindow", "Level " + std::to_string(held->level + 1) + "!", RewardText(*held), "Get",
            "", [held, closed](bool get) {
                // The reward is paid only on Get, but the closed action runs in either case, so
                // the steps waiting on it aren't held up.
                if (get) held->Get_Click();
                if (closed) closed();
            });
    };
    LocationsMap::ShowNewElement = [](Location& location, int id, Action closed) {
        Ask("NewElementWindow", "New garbage",
            KindName(id) + " now turns up in the contracts of location " +
                std::to_string(location.locNumber) + ".",
            "OK", "", [closed](bool) {
                // The answer is ignored: with a single button, closing the window is all that
                // matters.
                if (closed) closed();
            });
    };
    LocationsMap::ShowNewPlant = [](Location& location, int plantId, Action closed) {
        Ask("NewPlantWindow", "New plant",
            "Plant " + std::to_string(plantId) + " opens at location " + std::to_string(location.locNumber) +
                ".",
            "OK", "", [closed](bool) {
                if (closed) closed();
            });
    };
    Location::Windows.ShowStorageWarning = [](Action play, Action update) {
        Ask("StorageWarningWindow", "Storage almost full",
            "The garbage of this contract may not fit. Sell or recycle first, or play anyway.", "Play",
            "Storage", [play, update](bool yes) {
                // Play is the yes button and Storage the no button. Without a GUI manager Ask
                // answers no, so the storage action runs.
                if (yes && play) play();
                if (!yes && update) update();
            });
    };
}

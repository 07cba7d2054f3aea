#include "player/LevelUpEvents.h"

#include "platform/KeyValueStore.h"
#include "platform/StoredValue.h"
#include "player/MatchPlayer.h"

#include <memory>

LevelUpRewardController::LevelUpRewardController() {
    if (auto* p = MatchPlayer::Instance()) {
        coins = p->GetCoinsReward();
        parts = p->GetPartsReward();
        diamonds = p->GetDiamondsReward();
        level = p->DiffLevel();
    }
}

void LevelUpRewardController::Get_Click() {
    if (paid) return;
    paid = true;
    auto* p = MatchPlayer::Instance();
    if (!p) return;
    p->AddCoins(static_cast<float>(coins));
    p->AddParts(parts);
    p->AddDiamonds(diamonds);
}

LevelUpEvents::~LevelUpEvents() {
    UnregisterInstance();
}

void LevelUpEvents::awake() {
    if (!RegisterInstance(this)) Destroy();
}

void LevelUpEvents::start() {
    if (auto* p = MatchPlayer::Instance())
        levelConnection = p->ChangeDiffLevelEvent.Subscribe(
            [this](int oldLevel, int newLevel) { ChangeDiffLevelEventHandler(oldLevel, newLevel); });
}

void LevelUpEvents::onDestroy() {
    levelConnection.Reset();
    UnregisterInstance();
}

void LevelUpEvents::ChangeDiffLevelEventHandler(int oldDiffLevel, int newDiffLevel) {
    if (newDiffLevel <= oldDiffLevel) return;
    if (AddMapStartAction)
        AddMapStartAction([this, newDiffLevel](Action continuation) { MapStep(newDiffLevel, continuation); });
    if (AddMatchMapEndAction)
        AddMatchMapEndAction([](Action continuation) {
            if (!ShowRewardWindow) {
                if (continuation) continuation();
                return;
            }
            // The window shows the reward of the level reached when it opens.
            auto reward = std::make_shared<LevelUpRewardController>();
            ShowRewardWindow(*reward, [reward, continuation] {
                if (continuation) continuation();
            });
        });
}

void LevelUpEvents::MapStep(int newDiffLevel, const Action& continuation) {
    if (LocationsStep) LocationsStep(newDiffLevel);
    auto* p = MatchPlayer::Instance();
    if (!RateAnswered() && p && p->DiffLevel() > 2 && ShowRateGame) {
        ShowRateGame([continuation] {
            if (continuation) continuation();
        });
        return;
    }
    if (continuation) continuation();
}

bool LevelUpEvents::RateAnswered() {
    return StoredFlag(RateGameKey, false);
}

void LevelUpEvents::AnswerRate() {
    Prefs().SetInt(RateGameKey, 1);
}

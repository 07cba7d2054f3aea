/*
 * Carries a rise of the difficulty level from the profile's event to the player: the handler pays
 * and marks the reward, then queues the map step and the reward window through the hooks. Payment
 * and stored keys come before the queued calls, and the keys let start() pick up after a quit. The
 * queues hand each step a continuation, which it must call or pass on once for the queue to move.
 */
#include "player/LevelUpEvents.h"

#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/StoredValue.h"
#include "player/MatchPlayer.h"

#include <memory>

// A snapshot of the profile's figures, so it must be built after the level has changed; without a
// profile the amounts stay 0.
LevelUpRewardController::LevelUpRewardController() {
    if (auto* p = MatchPlayer::Instance()) {
        coins = p->GetCoinsReward();
        parts = p->GetPartsReward();
        diamonds = p->GetDiamondsReward();
        level = p->DiffLevel();
    }
}

void LevelUpRewardController::Pay() const {
    auto* p = MatchPlayer::Instance();
    if (!p) return;
    p->AddCoins(coins);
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
    auto* p = MatchPlayer::Instance();
    if (!p) return;
    levelConnection = p->ChangeDiffLevelEvent.Subscribe(
        [this](int oldLevel, int newLevel) { ChangeDiffLevelEventHandler(oldLevel, newLevel); });
    SettleOwed();
}

void LevelUpEvents::SettleOwed() {
    const int level = MatchPlayer::Instance()->DiffLevel();
    KeyValueStore& store = Prefs();
    if (!store.HasKey(RewardedLevelKey)) {
        // A save from before this key: what it reached was announced then.
        store.SetInt(RewardedLevelKey, level);
    } else if (const int rewarded = StoredInt(RewardedLevelKey, level, 0, level); rewarded < level) {
        Log::Info("level " + std::to_string(level) + " reward not paid (last paid " +
                  std::to_string(rewarded) + "); paid now");
        // One payment covers the whole gap: with 2 stored and level 4 reached, level 4's reward is
        // paid and 4 stored.
        PayLevel(level, LevelUpRewardController{});
        QueueMapStep(level);
    }
    if (store.HasKey(MapStepKey) && AddMapStartAction) {
        const int pending = StoredInt(MapStepKey, level, 0, level);
        AddMapStartAction([this, pending](Action continuation) { MapStep(pending, continuation); });
    }
}

void LevelUpEvents::PayLevel(int level, const LevelUpRewardController& reward) {
    // Paid before it is marked, so a stop between the two leaves the level owed.
    reward.Pay();
    Prefs().SetInt(RewardedLevelKey, level);
}

void LevelUpEvents::QueueMapStep(int newDiffLevel) {
    KeyValueStore& store = Prefs();
    // Keeps the highest pending level: with 3 waiting, a rise to 4 stores 4, while another rise to
    // 3 changes nothing.
    if (!store.HasKey(MapStepKey) || store.GetInt(MapStepKey, 0) < newDiffLevel)
        store.SetInt(MapStepKey, newDiffLevel);
}

void LevelUpEvents::onDestroy() {
    levelConnection.Reset();
    UnregisterInstance();
}

void LevelUpEvents::ChangeDiffLevelEventHandler(int oldDiffLevel, int newDiffLevel) {
    if (newDiffLevel <= oldDiffLevel) return;
    // A level lowered and reached again pays nothing twice.
    const bool owed = Prefs().GetInt(RewardedLevelKey, -1) < newDiffLevel;
    // Shared, because the queued step and the window's close callback keep the reward alive after
    // this handler returns.
    const auto reward = owed ? std::make_shared<LevelUpRewardController>() : nullptr;
    if (reward) PayLevel(newDiffLevel, *reward);
    QueueMapStep(newDiffLevel);
    if (AddMapStartAction)
        AddMapStartAction([this, newDiffLevel](Action continuation) { MapStep(newDiffLevel, continuation); });
    if (reward && AddMatchMapEndAction)
        AddMatchMapEndAction([reward](Action continuation) {
            if (!ShowRewardWindow) {
                if (continuation) continuation();
                return;
            }
            ShowRewardWindow(*reward, [reward, continuation] {
                if (continuation) continuation();
            });
        });
}

void LevelUpEvents::MapStep(int newDiffLevel, const Action& continuation) {
    // Run once: a map step queued in this run and again by a restart's start finds the key gone.
    if (!Prefs().HasKey(MapStepKey)) {
        if (continuation) continuation();
        return;
    }
    // The stored level wins over the argument: after rises to 3 and 4 the first step runs for 4,
    // and the second finds no key.
    const int level = Prefs().GetInt(MapStepKey, newDiffLevel);
    Prefs().DeleteKey(MapStepKey);
    if (LocationsStep) LocationsStep(level);
    auto* p = MatchPlayer::Instance();
    // The prompt takes over the continuation, hence the return: falling through would advance the
    // queue twice.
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

#pragma once

#include "platform/Event.h"
#include "platform/Node.h"
#include "platform/SingleInstance.h"

#include <functional>
#include <string_view>

// The reward of a reached difficulty level, read from the profile's current level. The level-up
// pays it in the frame the level rises, so its window only shows what is already saved.
class LevelUpRewardController {
  public:
    LevelUpRewardController();
    void Pay() const;

    int coins = 0;
    int parts = 0;
    int diamonds = 0;
    int level = 0;
};

// Answers a rise of the player's difficulty level: it pays the level's reward at once, shows it in
// a window at the end of the won play (end-of-match queue), then on the map adds one more
// contract for every unblocked location and shows the new kinds and plants of each (map-start
// queue), and the rate prompt from level 3 on. What is still owed is stored in the frame of the
// rise: the last level whose reward was paid and the level whose map step has not run, so a quit
// before the map loses neither, and a start pays or queues what an earlier run left owing. The
// queues and windows live above this layer: the game provides them through the hooks below. One
// instance for the run, under the persistent root; start it after the profile.
class LevelUpEvents : public Node, public SingleInstance<LevelUpEvents> {
  public:
    using Step = std::function<void(Action continuation)>;

    LevelUpEvents() : Node("LevelUpEvents") {}
    ~LevelUpEvents() override;

    void awake() override;
    void start() override;
    void onDestroy() override;

    // Nothing unless the level rose.
    void ChangeDiffLevelEventHandler(int oldDiffLevel, int newDiffLevel);
    // The map step: the locations' part, then the rate prompt, then the queue goes on.
    void MapStep(int newDiffLevel, const Action& continuation);

    // The two queues of the GUI manager.
    static inline std::function<void(Step)> AddMapStartAction;
    static inline std::function<void(Step)> AddMatchMapEndAction;
    // The locations' part of the map step (one contract each, their new kinds and plants); the
    // map provides it.
    static inline std::function<void(int newDiffLevel)> LocationsStep;
    // The windows; each calls its callable when it closes. Without one the queue goes straight on.
    static inline std::function<void(LevelUpRewardController& reward, Action closed)> ShowRewardWindow;
    static inline std::function<void(Action closed)> ShowRateGame;

    // The rate prompt was answered (either way).
    [[nodiscard]] static bool RateAnswered();
    static void AnswerRate();
    static constexpr std::string_view RateGameKey = "rate_game";
    // The highest level whose reward was paid; absent: the level of the first start with it.
    static constexpr std::string_view RewardedLevelKey = "levelup_rewarded";
    // The level whose map step (contracts, new kinds and plants) has not run yet; absent: none.
    static constexpr std::string_view MapStepKey = "levelup_mapstep";

  private:
    // Pays what the stored progress says is owed; queues a map step left from an earlier run.
    void SettleOwed();
    void PayLevel(int level, const LevelUpRewardController& reward);
    void QueueMapStep(int newDiffLevel);

    Connection levelConnection;
};

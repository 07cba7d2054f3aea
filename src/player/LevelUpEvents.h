#pragma once

#include "platform/Event.h"
#include "platform/Node.h"
#include "platform/SingleInstance.h"

#include <functional>
#include <string_view>

// The reward of a reached difficulty level, read from the profile when the window is made and
// paid by its "get" button only.
class LevelUpRewardController {
  public:
    LevelUpRewardController();
    // Pays the reward once; a second press pays nothing.
    void Get_Click();
    [[nodiscard]] bool Paid() const { return paid; }

    int coins = 0;
    int parts = 0;
    int diamonds = 0;
    int level = 0;

  private:
    bool paid = false;
};

// Answers a rise of the player's difficulty level: the reward window at the end of the won play
// (end-of-match queue), then on the map one more contract for every unblocked location and the
// new kinds and plants of each (map-start queue), and the rate prompt from level 3 on. The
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

  private:
    Connection levelConnection;
};

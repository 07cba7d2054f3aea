#pragma once

#include "ui/PopUpsController.h"

#include <functional>
#include <string>

class Button;
class Label;

// The plain windows of the match scene, built from the UI controls. Each window only shows data
// and calls the owners' operations from its buttons.

// A caption, a text and up to two buttons (Yes closes with that answer, No with the other).
class MessageWindow : public PopUpsController {
  public:
    MessageWindow(std::string caption, std::string message, std::string yesText = {},
                  std::string noText = {});

    enum class Answer { None, Yes, No };
    Answer answer = Answer::None;
    Label* captionLabel = nullptr;
    Label* messageLabel = nullptr;
    Button* yesButton = nullptr;
    Button* noButton = nullptr;
};

// The briefing before a play: the limits, the targets with their required counts, and the buttons
// Play (closes and starts the play) and Map (closes and loads the map).
class MissionWindow : public PopUpsController {
  public:
    MissionWindow();
    void RefreshWindow() override;

    bool toMap = false; // closed by the Map button
    Button* playButton = nullptr;
    Button* mapButton = nullptr;
    Label* titleLabel = nullptr;
    Label* limitLabel = nullptr;
    Label* descriptionLabel = nullptr;
};

// After a won play: the stars, the rewards of a contract, and Continue, which pays the contract,
// then plays the end-of-match queue whose last step loads the map.
class VictoryWindow : public PopUpsController {
  public:
    VictoryWindow();
    void RefreshWindow() override;
    void CloseContract_Click();

    Button* continueButton = nullptr;
    Label* starsLabel = nullptr;
    Label* rewardLabel = nullptr;
};

// After a lost mission: Replay starts the level again at once, Map goes to the map.
class LooseWindow : public PopUpsController {
  public:
    LooseWindow();
    void Replay_Click();
    void Map_Click();

    Button* replayButton = nullptr;
    Button* mapButton = nullptr;
};

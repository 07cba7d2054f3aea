#pragma once

#include "ui/PopUpsController.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class Booster;
class Button;
class Image;
class Label;
class PlayContract;
class Slider;

// The plain windows of the match scene, built from the UI controls. Each window only shows data
// and calls the owners' operations from its buttons. Their texts come by key from the language
// tables and are filled again when the language changes.

// A caption, a text and up to two buttons (Yes closes with that answer, No with the other). The
// four texts are keys of the language tables, or, with `translate` off, texts shown as written.
class MessageWindow : public PopUpsController {
  public:
    MessageWindow(std::string caption, std::string message, std::string yesText = {}, std::string noText = {},
                  bool translate = true);
    void RefreshWindow() override;

    enum class Answer { None, Yes, No };
    Answer answer = Answer::None;
    Label* captionLabel = nullptr;
    Label* messageLabel = nullptr;
    Button* yesButton = nullptr;
    Button* noButton = nullptr;

  private:
    [[nodiscard]] std::string Shown(const std::string& text) const;

    std::string caption, message, yesText, noText;
    bool translate;
};

// The briefing before a play: the limits, the targets with their required counts, and the buttons
// Play (closes and starts the play) and Map (closes and loads the map). A contract's briefing also
// shows its price and feature reward; a volume contract's names its share and shows its kinds
// without counts.
class MissionWindow : public PopUpsController {
  public:
    MissionWindow();
    void RefreshWindow() override;
    // Escape leaves for the map, as the Map button does.
    void Back() override;

    bool toMap = false; // closed by the Map button
    Button* playButton = nullptr;
    Button* mapButton = nullptr;
    Label* titleLabel = nullptr;
    Label* limitLabel = nullptr;
    Label* descriptionLabel = nullptr; // a mission's story; a contract's feature reward
    Label* emptyLabel = nullptr;
    Label* priceLabel = nullptr; // a contract's
    Label* taskLabel = nullptr;  // a contract's: its share or its targets

  private:
    void RefreshContract(const PlayContract& contract);
};

// After a won play: the stars, the rewards of a contract and what it collected, and Continue,
// which pays the contract, then plays the end-of-match queue whose last step loads the map.
class VictoryWindow : public PopUpsController {
  public:
    VictoryWindow();
    void RefreshWindow() override;
    // The rewards are paid by Continue only.
    void Back() override {}
    void CloseContract_Click();
    // Once the window is in, the stars won light up one after another, each with its sound.
    void update() override;

    static constexpr float StarInterval = 0.35f;

    Button* continueButton = nullptr;
    Label* titleLabel = nullptr;
    std::array<Image*, 3> starImages{};
    Label* rewardLabel = nullptr;
    UiElement* collectedRow = nullptr; // one icon and count per garbage kind collected
    int shownStars = 0;
    static constexpr const char* FullStar = "art/ui/star.svg";
    static constexpr const char* EmptyStar = "art/ui/star_empty.svg";

  private:
    void ShowStars();

    float revealTime = 0;
};

// After a lost mission: Replay starts the level again at once, Map goes to the map.
class LooseWindow : public PopUpsController {
  public:
    LooseWindow();
    void RefreshWindow() override;
    void Back() override { Map_Click(); }
    void Replay_Click();
    void Map_Click();

    Label* titleLabel = nullptr;
    Label* textLabel = nullptr;
    Button* replayButton = nullptr;
    Button* mapButton = nullptr;
};

// The tool of the contract has no force left: parts give back a share of its maximum (at the
// price shown, highlighted when lacking), a video restores 5 force (never past the maximum); both
// close the window and the play goes on. Map leaves the play. Without a tool only Map is offered.
class ToolRepairWindow : public PopUpsController {
  public:
    ToolRepairWindow();
    void RefreshWindow() override;
    // Pays the parts and gives back a share of the force; too few parts only warn.
    void Parts_Click();
    void Video_Click();
    void Map_Click();

    bool repaired = false; // closed after a repair: the play goes on
    Label* titleLabel = nullptr;
    Label* textLabel = nullptr;
    Label* percentLabel = nullptr;
    Label* movesLabel = nullptr;
    Button* partsButton = nullptr;
    Button* videoButton = nullptr;
    Button* mapButton = nullptr;
};

// The game is paused: sound and music on or off, the volume, Resume (the play goes on) and Map
// (leaves the play; the contract keeps what it saved).
class PauseWindow : public PopUpsController {
  public:
    PauseWindow();
    void RefreshWindow() override;
    void Back() override { Resume_Click(); }
    void Resume_Click();
    void Map_Click();

    Label* titleLabel = nullptr;
    Label* soundLabel = nullptr;
    Label* musicLabel = nullptr;
    Label* volumeLabel = nullptr;
    Button* soundButton = nullptr;
    Button* musicButton = nullptr;
    Slider* volumeSlider = nullptr;
    Button* resumeButton = nullptr;
    Button* mapButton = nullptr;
};

// No swap is possible on the board. Each booster that can change the board and that the player
// owns or can buy has a button: an owned one is used (a grid booster is armed for a tap on the
// board), another is bought with diamonds first. Give up ends the play as lost.
// What a window that offers boosters offers: the kinds that help, what a video gives, its texts.
struct BoosterOffer {
    std::string windowName;
    std::string titleKey, textKey, textNoneKey, videoKey;
    std::vector<std::string> kinds; // behaviour templates
    std::string videoKind;
    // No swap is possible: what changes the board.
    [[nodiscard]] static BoosterOffer StuckBoard();
    // The moves ran out before the targets were met: more moves.
    [[nodiscard]] static BoosterOffer OutOfMoves();
};

class NoMovesWindow : public PopUpsController {
  public:
    explicit NoMovesWindow(Action giveUp, BoosterOffer offer = BoosterOffer::StuckBoard());
    void RefreshWindow() override;
    // The board waits for an answer: a booster or giving up.
    void Back() override {}
    void GiveUp_Click();
    void Use_Click(Booster& booster);

    // The offered boosters that the player owns or can afford.
    [[nodiscard]] static std::vector<Booster*> Offers(const BoosterOffer& offer);

    // A video gives the offer's booster, used at once.
    void Video_Click();

    Label* titleLabel = nullptr;
    Label* textLabel = nullptr;
    Button* giveUpButton = nullptr;
    Button* videoButton = nullptr;
    std::vector<Button*> boosterButtons;

  private:
    Action giveUp;
    BoosterOffer offer;
};

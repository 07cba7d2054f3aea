#pragma once

#include "platform/Event.h"
#include "platform/ui/Panel.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

class Image;
class Label;
class MatchBoard;
class StarsGuiController;

// The header panel of the match scene: one counter per target with the count still missing and,
// on its left, what limits the play. A mission play shows its moves left (or its time); a contract
// play, whose moves only decide the stars, shows the stars, the strip of its move budget and the
// moves left before the next star is lost. A volume contract, which asks for a share of all pieces,
// shows its kinds without counts and the collected share against the asked one. It only shows
// what the board, its result controller and the contract announce.
class MatchHeader : public Panel {
  public:
    MatchHeader();
    ~MatchHeader() override;

    void awake() override;
    void update() override;
    void onDestroy() override;

    // The world point a target counter sits on (where collected pieces fly); the header's centre
    // when the kind has no counter.
    [[nodiscard]] Vec2 CounterCanvasPosition(int id) const;
    // The counter's text ("x" and the count still missing) and whether its tick shows; none
    // when the kind has no counter.
    [[nodiscard]] std::optional<std::pair<std::string, bool>> CounterShown(int id) const;

    Label* limitLabel = nullptr;
    // A contract play's: what the number stands for, and the moves left before a star is lost.
    Label* starMovesCaption = nullptr;
    Label* starMovesLabel = nullptr;
    // A volume contract's collected share against the asked one, as text and as a fill.
    Label* shareLabel = nullptr;
    Image* shareFill = nullptr;

    StarsGuiController* stars = nullptr;

  private:
    void Bind(MatchBoard& board);
    // The texts of the current language.
    void Localize();
    void ShowMoves(int moves);
    void ShowTime(float seconds);
    // The stars, the strip and the labels of a contract play.
    void BuildStarsPanel();
    void ShowStarMoves();
    void BuildSharePanel();
    void ShowShare();

    struct Counter {
        int id = 0;
        Label* count = nullptr;
        Label* complete = nullptr; // shown once the target is reached
        UiElement* root = nullptr;
    };
    std::vector<Counter> counters;
    std::optional<int> shownMoves;
    std::optional<float> shownTime;
    // The completed moves and the budget the labels were last filled for.
    std::optional<std::pair<int, int>> shownStarMoves;
    std::optional<int> shownShare;
    std::vector<Connection> connections;
    Connection ready;
};

#pragma once

#include "platform/Event.h"
#include "platform/ui/Panel.h"

#include <optional>
#include <vector>

class Button;
class Label;
class MatchBoard;
class StarsGuiController;

// The header panel of the match scene: moves left (or the time of a timed level), one counter per
// target with the count still missing, the stars of a contract play, the pause button and the
// way back to the map. It
// only shows what the board and its result controller announce.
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

    Label* limitLabel = nullptr;
    Label* starsLabel = nullptr;
    Button* pauseButton = nullptr;
    Button* mapButton = nullptr;

    // Asks whether to leave the play; nothing while paused.
    static void Map_Click();
    StarsGuiController* stars = nullptr;

  private:
    void Bind(MatchBoard& board);
    // The texts of the current language.
    void Localize();
    void ShowMoves(int moves);
    void ShowTime(float seconds);

    struct Counter {
        int id = 0;
        Label* count = nullptr;
        UiElement* root = nullptr;
    };
    std::vector<Counter> counters;
    std::optional<int> shownMoves;
    std::optional<float> shownTime;
    std::vector<Connection> connections;
    Connection ready;
};

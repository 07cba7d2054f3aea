#pragma once

#include "platform/Event.h"
#include "platform/ui/Panel.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

class Label;
class MatchBoard;
class StarsGuiController;

// The header panel of the match scene: moves left (or the time of a timed level), one counter per
// target with the count still missing and the stars of a contract play. It only shows what the
// board and its result controller announce.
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
    Label* starsLabel = nullptr;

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
        Label* complete = nullptr; // shown once the target is reached
        UiElement* root = nullptr;
    };
    std::vector<Counter> counters;
    std::optional<int> shownMoves;
    std::optional<float> shownTime;
    std::vector<Connection> connections;
    Connection ready;
};

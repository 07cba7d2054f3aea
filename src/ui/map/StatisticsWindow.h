#pragma once

#include "ui/map/MapPopup.h"

class GameStatistic;

// The player's business so far: level and experience, the capitalization, the contracts
// finished, the waste sorted and recycled, and a chart of the last days of play.
class StatisticsWindow : public MapPopup {
  public:
    StatisticsWindow();
    void awake() override;
    static void Open();

  protected:
    void Build(Node& content) override;

  private:
    void BuildChart(Node& content, const GameStatistic& stats, float y);
};

#pragma once

#include "ui/map/MapPopup.h"

// The player's business so far: level and experience, the capitalization, the contracts
// finished, and the waste sorted and recycled.
class StatisticsWindow : public MapPopup {
  public:
    StatisticsWindow();
    void awake() override;
    static void Open();

  protected:
    void Build(Node& content) override;
};

#pragma once

#include "ui/map/MapPopup.h"

// The training levels: one button per level with the stars won on it (a level opens once the one
// before it is passed), the lives, and a video that gives one. A level plays without a contract.
class TrainingWindow : public MapPopup {
  public:
    TrainingWindow();
    void awake() override;
    static void Open();

    // The first level not yet passed (the last one once all are).
    [[nodiscard]] static int NextLevel();
    static void OpenLevel(int level);
    static void LifeVideo_Click();
    // Lives a watched video gives.
    static constexpr int LifeVideoCount = 1;

  protected:
    void Build(Node& content) override;
};

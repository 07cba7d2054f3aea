#pragma once

#include "ui/map/MapPopup.h"

#include <memory>

class Plant;

// The list of plants: icon (locked while the player's level is too low), name, level, whether
// it is installed, and its queue slots. A line opens the plant's description.
class PlantsWindow : public MapPopup {
  public:
    PlantsWindow();
    void awake() override;
    static void Open();
    void Line_Click(Plant& plant);

  protected:
    void Build(Node& content) override;
};

// One plant: its rules with their times, speed and level, the queue with each block's progress,
// its cancel and force buttons, forcing the whole queue, buying while not installed, and the
// upgrade or its timer.
class PlantWindow : public MapPopup {
  public:
    explicit PlantWindow(std::weak_ptr<Plant> plant);
    void awake() override;
    void update() override;
    static void Open(Plant& plant);

  protected:
    void Build(Node& content) override;

  private:
    std::weak_ptr<Plant> plant;
    std::string rest;
};

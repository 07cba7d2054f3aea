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

// Buying or upgrading one plant: what the next row brings (speed and queue slots for an upgrade),
// its coins and parts (in the warning colour where the player has less) and the player level it
// needs while the player is below it. Its button is offered only when all of it suffices; it
// pays, buys or starts the upgrade, and closes the window.
class PlantOfferWindow : public MapPopup {
  public:
    enum class Offer { Purchase, Upgrade };
    PlantOfferWindow(std::weak_ptr<Plant> plant, Offer offer);
    void awake() override;
    static void Open(Plant& plant, Offer offer);

  protected:
    void Build(Node& content) override;

  private:
    std::weak_ptr<Plant> plant;
    Offer offer;
};

#pragma once

#include "economy/ActionReply.h"
#include "platform/Vec.h"
#include "ui/map/MapPopup.h"

#include <optional>
#include <string>

class Image;

// The storage: occupied and full volume, its level, the upgrade (or its timer and the diamonds
// that finish it), and one line per kind held with its volume, block price and actions: sell and
// recycle for a kind with a price, utilize for one that costs. An action that cannot be done
// says why.
class StorageWindow : public MapPopup {
  public:
    StorageWindow();
    void awake() override;

    static void Open();

    void Sell_Click(int id);
    void Recycle_Click(int id);
    void Utilize_Click(int id);

  protected:
    void Build(Node& content) override;

    // A sold, recycled or utilized block's icon reaches its mark in this time.
    static constexpr float MarkFlightTime = 0.25f;

  private:
    // The line's icon and the mark the next action flies between.
    void Aim(const Image& icon, const Button& mark);
    // The action's notice, after the icon's flight when it was done.
    void ShowAfterFlight(const ActionReply& reply);

    struct Flight {
        std::string image;
        Vec2 from, to;
    };
    std::optional<Flight> aim;
    std::string rest;
};

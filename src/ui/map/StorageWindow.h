#pragma once

#include "ui/map/MapPopup.h"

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

  private:
};

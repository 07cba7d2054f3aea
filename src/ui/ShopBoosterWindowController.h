#pragma once

#include "platform/Event.h"
#include "play/InGamePurchaser.h"
#include "ui/PopUpsController.h"

#include <string>
#include <vector>

class Button;
class Image;
class Label;
class ScrollList;

// One line of the booster shop: the booster's picture, name and description, how many the
// player owns, the price in diamonds and Buy, which works only with enough diamonds.
class ShopThingHelper : public Panel {
  public:
    explicit ShopThingHelper(const ShopThingDataInGame& product);
    void SetData(const ShopThingDataInGame& product);
    // The count owned, the price's colour and whether Buy works.
    void UpdateData();

    int id = 0;
    int price = 0;
    Image* thingImage = nullptr;
    Image* thingLabelImage = nullptr;
    Label* thingName = nullptr;
    Label* thingDescription = nullptr;
    Label* thingTextCount = nullptr;
    Label* thingTextCountOld = nullptr;
    Label* thingTextPrice = nullptr;
    Button* buyButton = nullptr;
    Color genericColor{1, 1, 1, 1};
    Color highlightColor{1, 0.4f, 0.35f, 1};
    // Raised after a purchase; the window refreshes every line then.
    Event<> BoughtEvent;
};

// The booster shop, cheapest offer first. Opened for one booster (ID set) it shows that
// booster's offers only.
class ShopBoosterWindowController : public PopUpsController {
  public:
    ShopBoosterWindowController();
    void RefreshWindow() override;

    // The offers to show: those whose product id is part of ID when it is set.
    static inline std::string ID;
    InGameShopType shopType = InGameShopType::Booster;
    std::vector<ShopThingHelper*> lines;
    Label* titleLabel = nullptr;
    Label* diamondsLabel = nullptr;
    Label* scrollFlag = nullptr;
    ScrollList* ThingsParent = nullptr;
    Button* closeButton = nullptr;

  private:
    void RefreshLines();
};

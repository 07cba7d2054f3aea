#pragma once

#include "platform/Event.h"
#include "platform/Node.h"
#include "platform/SingleInstance.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

enum class InGameShopType { None = 0, Booster = 1 };

// One offer of the in-game shop. For a booster kProductID is the booster's id in decimal,
// thingCount the boosters sold at once and thingPrice the price in diamonds.
struct ShopThingDataInGame {
    std::string name; // the key of the offer's texts: name + "_title", name + "_description"
    std::string thingImage;
    std::string thingLabelImage;
    int thingCount = 0;
    std::string thingCountText;
    std::string thingCountOldText;
    float thingPrice = 0;
    std::string thingPriceText;
    std::string kProductID;
    InGameShopType shopType = InGameShopType::Booster;
    Action clickEvent;
};

// The shop that sells boosters for diamonds, one per scene. Its products are content
// (content/shop_products.json).
class InGamePurchaser : public Node, public SingleInstance<InGamePurchaser> {
  public:
    explicit InGamePurchaser(std::vector<ShopThingDataInGame> products = {});
    ~InGamePurchaser() override;

    void awake() override;
    void start() override;
    void onDestroy() override;

    // Gives every product with an id its purchase as click action.
    void InitializePurchasing();
    // Adds `count` boosters of the id for `price` diamonds. Too few diamonds, an id that is not a
    // positive decimal number or names no booster: nothing changes.
    void BuyBoosterID(const std::string& prodID, const std::string& prodName, int count, int price);

    // The cheapest offer of that booster; none when the shop has none.
    [[nodiscard]] const ShopThingDataInGame* ProductFor(int boosterId) const;

    std::vector<ShopThingDataInGame> gameProducts;

    // None, with the file and the field in `error`, for a missing file or an unfit field.
    [[nodiscard]] static std::optional<std::vector<ShopThingDataInGame>>
    Load(const std::filesystem::path& file, std::string_view fileName, std::string& error);
    [[nodiscard]] static std::optional<std::vector<ShopThingDataInGame>>
    Parse(std::string_view text, std::string_view fileName, std::string& error);
};

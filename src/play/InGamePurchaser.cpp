/*
 * Sells boosters for diamonds and reads the offers from JSON. Load and Parse run the same Read,
 * which gives either the whole list or none. On start each product with an id gets a click action
 * that calls BuyBoosterID, which tests the player, the price and the id before it changes stock
 * and diamonds.
 */
#include "play/InGamePurchaser.h"

#include "platform/FieldChecker.h"
#include "platform/Log.h"
#include "play/Booster.h"
#include "play/BoostersHolder.h"
#include "player/MatchPlayer.h"
#include "services/AnalyticsManager.h"

#include <charconv>

InGamePurchaser::InGamePurchaser(std::vector<ShopThingDataInGame> products)
    : Node("InGamePurchaser"), gameProducts(std::move(products)) {}

InGamePurchaser::~InGamePurchaser() = default;

void InGamePurchaser::awake() {
    if (!RegisterInstance(this)) Destroy();
}

void InGamePurchaser::start() {
    InitializePurchasing();
}

void InGamePurchaser::onDestroy() {
    UnregisterInstance();
}

void InGamePurchaser::InitializePurchasing() {
    for (auto& p : gameProducts) {
        if (p.kProductID.empty()) continue;
        // Captures copies of the id, name, count and price, so a later change to the product needs
        // another InitializePurchasing to take effect. The cast drops the fraction: a price of
        // 49.9 costs 49 diamonds.
        p.clickEvent = [this, id = p.kProductID, name = p.name, count = p.thingCount,
                        price = static_cast<int>(p.thingPrice)] { BuyBoosterID(id, name, count, price); };
    }
}

void InGamePurchaser::BuyBoosterID(const std::string& prodID, const std::string& prodName, int count,
                                   int price) {
    auto* player = MatchPlayer::Instance();
    if (!player || player->Diamonds() < price) return;
    int id = 0;
    const auto [end, ec] = std::from_chars(prodID.data(), prodID.data() + prodID.size(), id);
    // The number must fill the whole string: "12" passes, "12a" leaves a rest, an empty string or
    // a number too big for int sets `ec`, and "0" or "-3" falls below 1.
    if (ec != std::errc{} || end != prodID.data() + prodID.size() || id < 1) return;
    const auto& holder = player->BoostHolder();
    Booster* b = holder ? holder->GetBoosterById(id) : nullptr;
    // The last test that can refuse the purchase. Keep such tests above AddCount, so that boosters
    // are not added without the payment below.
    if (!b) return;
    Log::Info("buy " + prodName);
    b->AddCount(count);
    if (auto* analytics = AnalyticsManager::Instance()) analytics->EventBuyBooster(id);
    player->AddDiamonds(-price);
}

// Ids are compared as text, so a product with "07" is not found for booster 7 although
// BuyBoosterID would accept it. Of equal prices the first offer wins. The pointer leads into
// gameProducts and is invalid once that vector is changed.
const ShopThingDataInGame* InGamePurchaser::ProductFor(int boosterId) const {
    const ShopThingDataInGame* best = nullptr;
    const std::string id = std::to_string(boosterId);
    for (const auto& p : gameProducts)
        if (p.kProductID == id && (!best || p.thingPrice < best->thingPrice)) best = &p;
    return best;
}

namespace {
using Products = std::vector<ShopThingDataInGame>;

std::optional<Products> Read(FieldChecker& c, const std::optional<Json>& root, std::string& error) {
    // Stays null when the root is missing, is no object, has a key other than "products" or has no
    // fitting list; the loop is then skipped.
    const Json* list = root && c.Object(*root, "") && c.OnlyKeys(*root, "", {"products"})
                           ? c.List(*root, "", "products", true)
                           : nullptr;
    Products out;
    for (size_t i = 0; list && i < list->size(); ++i) {
        const Json& j = (*list)[i];
        const std::string at = FieldChecker::Index("products", i);
        ShopThingDataInGame p;
        p.thingCount = 0;
        // The chain stops at the first field that does not fit, so no later field is read after an
        // error.
        const bool ok = c.Object(j, at) &&
                        c.OnlyKeys(j, at,
                                   {"name", "kProductID", "thingImage", "thingLabelImage", "thingCount",
                                    "thingCountText", "thingCountOldText", "thingPrice", "thingPriceText"}) &&
                        c.String(j, at, "name", p.name, true) &&
                        c.String(j, at, "kProductID", p.kProductID, true) &&
                        c.String(j, at, "thingImage", p.thingImage, false) &&
                        c.String(j, at, "thingLabelImage", p.thingLabelImage, false) &&
                        c.Int(j, at, "thingCount", p.thingCount, true, 1, 1000) &&
                        c.String(j, at, "thingCountText", p.thingCountText, false) &&
                        c.String(j, at, "thingCountOldText", p.thingCountOldText, false) &&
                        c.Float(j, at, "thingPrice", p.thingPrice, true, 0, 100000) &&
                        c.String(j, at, "thingPriceText", p.thingPriceText, false);
        // Leaves only the loop; the test below then finds the error and drops the offers read so
        // far.
        if (!ok) break;
        // Missing labels are made from the numbers: a count of 3 gives "x3", a price of 49.9 gives
        // "49", cut off the same way as the price charged.
        if (p.thingCountText.empty()) p.thingCountText = "x" + std::to_string(p.thingCount);
        if (p.thingPriceText.empty()) p.thingPriceText = std::to_string(static_cast<int>(p.thingPrice));
        out.push_back(std::move(p));
    }
    if (!list || !c.Error().empty()) {
        error = c.Error();
        return std::nullopt;
    }
    return out;
}
} // namespace

std::optional<Products> InGamePurchaser::Parse(std::string_view text, std::string_view fileName,
                                               std::string& error) {
    return FieldChecker::ParseWith(text, fileName, error, Read);
}

std::optional<Products> InGamePurchaser::Load(const std::filesystem::path& file, std::string_view fileName,
                                              std::string& error) {
    return FieldChecker::LoadWith(file, fileName, error, Read);
}

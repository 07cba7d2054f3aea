#include "play/InGamePurchaser.h"

#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/TextFile.h"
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
    if (ec != std::errc{} || end != prodID.data() + prodID.size() || id < 1) return;
    const auto& holder = player->BoostHolder();
    Booster* b = holder ? holder->GetBoosterById(id) : nullptr;
    if (!b) return;
    Log::Info("buy " + prodName);
    b->AddCount(count);
    if (auto* analytics = AnalyticsManager::Instance()) analytics->EventBuyBooster(id);
    player->AddDiamonds(-price);
}

const ShopThingDataInGame* InGamePurchaser::ProductFor(int boosterId) const {
    const ShopThingDataInGame* best = nullptr;
    const std::string id = std::to_string(boosterId);
    for (const auto& p : gameProducts)
        if (p.kProductID == id && (!best || p.thingPrice < best->thingPrice)) best = &p;
    return best;
}

std::optional<std::vector<ShopThingDataInGame>> InGamePurchaser::Parse(std::string_view text,
                                                                       std::string& error) {
    auto parsed = ParseJson(text);
    const Json* list = parsed && parsed->is_object() ? JsonArray(*parsed, "products") : nullptr;
    if (!list || !list->is_array()) {
        error = "expected an object with a \"products\" list";
        return std::nullopt;
    }
    std::vector<ShopThingDataInGame> out;
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& j = (*list)[i];
        const std::string at = "products[" + std::to_string(i) + "]";
        auto fail = [&](const std::string& what) {
            error = at + "." + what;
            return std::nullopt;
        };
        ShopThingDataInGame p;
        auto name = j.is_object() ? JsonString(j, "name") : std::nullopt;
        auto id = j.is_object() ? JsonString(j, "kProductID") : std::nullopt;
        auto count = j.is_object() ? JsonInt(j, "thingCount") : std::nullopt;
        auto price = j.is_object() ? JsonFloat(j, "thingPrice") : std::nullopt;
        if (!name || name->empty()) return fail("name: expected a text");
        if (!id) return fail("kProductID: expected a text");
        if (!count || *count < 1) return fail("thingCount: expected a whole number of at least 1");
        if (!price || *price < 0) return fail("thingPrice: expected a price of at least 0");
        p.name = *name;
        p.kProductID = *id;
        p.thingCount = *count;
        p.thingPrice = *price;
        p.thingImage = JsonString(j, "thingImage").value_or("");
        p.thingLabelImage = JsonString(j, "thingLabelImage").value_or("");
        p.thingCountText = JsonString(j, "thingCountText").value_or("x" + std::to_string(p.thingCount));
        p.thingCountOldText = JsonString(j, "thingCountOldText").value_or("");
        p.thingPriceText =
            JsonString(j, "thingPriceText").value_or(std::to_string(static_cast<int>(p.thingPrice)));
        out.push_back(std::move(p));
    }
    return out;
}

std::optional<std::vector<ShopThingDataInGame>> InGamePurchaser::Load(const std::filesystem::path& file,
                                                                      std::string& error) {
    return ParseFile(file, error, [](std::string_view text, std::string& e) { return Parse(text, e); });
}

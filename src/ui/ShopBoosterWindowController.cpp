/*
 * Fills the booster shop's window with one line per offer and keeps the lines in step with the
 * player's diamonds and booster counts. There are two levels of refresh: RefreshWindow destroys
 * and rebuilds the lines from the purchaser's products, while RefreshLines only updates the
 * figures of the lines that exist. A press on Buy runs the product's own click handler, compares
 * the booster's count before and after, and then raises the event through which the window updates
 * all its lines.
 */
#include "ui/ShopBoosterWindowController.h"

#include "platform/Log.h"
#include "platform/services/LocalizationService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListLayout.h"
#include "platform/ui/ScrollList.h"
#include "play/Booster.h"
#include "play/BoostersHolder.h"
#include "player/MatchPlayer.h"
#include "ui/MatchGUIController.h"
#include "ui/map/MapWidgets.h"

#include <algorithm>
#include <charconv>

namespace {
Label* Text(Node& parent, const char* name, Rect r, int size, bool bold) {
    auto* l = Node::Create<Label>(&parent, name, r, "").get();
    l->fontSize = size;
    l->bold = bold;
    return l;
}

// Looked up anew at each use instead of being kept. The callers accept null, which is the answer
// while there is no player or no booster holder.
Booster* BoosterOf(int id) {
    auto* p = MatchPlayer::Instance();
    return p && p->BoostHolder() ? p->BoostHolder()->GetBoosterById(id) : nullptr;
}
} // namespace

ShopThingHelper::ShopThingHelper(const ShopThingDataInGame& product)
    : Panel("ShopThing", {0, 0, 420, 96}, {0.2f, 0.24f, 0.3f, 1}) {
    cornerRadius = 14;
    thingImage = Node::Create<Image>(this, "Image", Rect{10, 12, 72, 72}).get();
    thingImage->raycastTarget = false;
    thingLabelImage = Node::Create<Image>(this, "Label", Rect{60, 6, 28, 28}).get();
    thingLabelImage->raycastTarget = false;
    thingName = Text(*this, "Name", {92, 6, 200, 30}, 20, true);
    thingName->align = TextAlign::Left;
    thingDescription = Text(*this, "Description", {92, 36, 200, 54}, 15, false);
    thingDescription->align = TextAlign::Left;
    thingDescription->valign = TextVAlign::Top;
    thingDescription->wrap = true;
    thingTextCount = Text(*this, "Count", {24, 66, 60, 24}, 16, true);
    thingTextCountOld = Text(*this, "CountOld", {296, 6, 110, 22}, 14, false);
    thingTextPrice = Text(*this, "Price", {296, 26, 110, 26}, 18, true);
    buyButton = Node::Create<Button>(this, "BuyButton", Rect{300, 52, 106, 38}).get();
    buyButton->color = MapLook::Green;
    buyButton->GetLabel().fontSize = 18;
    buyButton->GetLabel().bold = true;
    SetData(product);
}

void ShopThingHelper::SetData(const ShopThingDataInGame& product) {
    int parsed = 0;
    const auto& pid = product.kProductID;
    // Only the leading digits count: "12x" gives 12. An id that does not start with a number, or
    // is too large for an int, leaves the line's former id, 0 on a new line.
    if (std::from_chars(pid.data(), pid.data() + pid.size(), parsed).ec == std::errc{}) id = parsed;
    price = static_cast<int>(product.thingPrice);
    const Booster* b = BoosterOf(id);
    // The product's own picture comes first; the booster's is used only when the product names
    // none and the booster is known.
    thingImage->image = !product.thingImage.empty() || !b ? product.thingImage : b->GetGUIImage();
    thingLabelImage->image = product.thingLabelImage;
    thingLabelImage->SetActive(!product.thingLabelImage.empty());
    thingTextCountOld->text = product.thingCountOldText;
    thingTextPrice->text = TrFormat("shop_price", product.thingPriceText);
    thingName->text = Tr(product.name + "_title");
    thingDescription->text = Tr(product.name + "_description");
    buyButton->SetText(TrFormat("shop_buy", product.thingCountText));
    // SetData can be called again on the same line: without the clearing, one press would run the
    // old product's handler as well as the new one.
    buyButton->ClickEvent.Clear();
    // The handler and the name are copied, since `product` is only a reference and may be gone by
    // the time of the press. The id is read from the line at the press.
    buyButton->ClickEvent.AddListener([this, click = product.clickEvent, name = product.name] {
        const Booster* b = BoosterOf(id);
        // The click handler returns no result here, so a purchase is recognised by the count going
        // up: from 2 to 5 it announces 3, and an unchanged count announces nothing.
        const int before = b ? b->Count() : 0;
        if (click) click();
        if (b && b->Count() > before)
            if (auto* gui = MatchGUIController::Instance())
                gui->ShowMessageTopNotify(Tr(name + "_title"),
                                          TrFormat("shop_bought", std::to_string(b->Count() - before)), 3);
        UpdateData();
        // Raised after every press, whether or not the count rose. The other lines need it because
        // spending diamonds can put their prices out of reach.
        BoughtEvent.Raise();
    });
    UpdateData();
}

void ShopThingHelper::UpdateData() {
    const Booster* b = BoosterOf(id);
    thingTextCount->text = "x" + std::to_string(b ? b->Count() : 0);
    auto* p = MatchPlayer::Instance();
    // Exactly the price is enough: 50 diamonds buy an offer at 50. Without a player Buy stays off.
    const bool enough = p && p->Diamonds() >= price;
    thingTextPrice->color = enough ? genericColor : highlightColor;
    buyButton->interactable = enough;
}

ShopBoosterWindowController::ShopBoosterWindowController()
    : PopUpsController("ShopBoosterWindow", {40, 190, 460, 580}) {
    Panel& box = Box();
    titleLabel = Text(box, "Title", {20, 14, 420, 46}, 30, true);
    diamondsLabel = Text(box, "Diamonds", {20, 60, 420, 32}, 22, true);
    diamondsLabel->color = {0.6f, 0.85f, 1, 1};
    ThingsParent = Node::Create<ScrollList>(&box, "ThingsParent", Rect{20, 100, 420, 392}).get();
    ThingsParent->Content().spacing = 8;
    scrollFlag = Text(box, "ScrollFlag", {20, 492, 420, 16}, 14, false);
    closeButton = Node::Create<Button>(&box, "CloseButton", Rect{140, 508, 180, 60}).get();
    closeButton->color = MapLook::Grey;
    closeButton->GetLabel().fontSize = 24;
    closeButton->GetLabel().bold = true;
    closeButton->ClickEvent.AddListener([this] { CloseWindow(); });
    // Opening makes every button tappable: Buy stays so only with enough diamonds.
    OpenEvent.AddListener([this](PopUpsController&) { RefreshLines(); });
}

// Builds the list from nothing each time. The old lines are dropped before the early return, so
// RefreshLines never walks over destroyed ones.
void ShopBoosterWindowController::RefreshWindow() {
    titleLabel->text = Tr("shop_title");
    closeButton->SetText(Tr("button_close"));
    scrollFlag->text = "\u25bc";
    for (auto* l : lines)
        l->Destroy();
    lines.clear();
    scrollFlag->SetActive(false);
    auto* shop = InGamePurchaser::Instance();
    if (!shop || shop->gameProducts.empty()) {
        RefreshLines();
        return;
    }
    // A copy is sorted, which leaves the purchaser's own order alone. The sort is stable, so
    // offers at the same price stay in that order.
    auto products = shop->gameProducts;
    std::stable_sort(products.begin(), products.end(),
                     [](const auto& a, const auto& b) { return a.thingPrice < b.thingPrice; });
    for (const auto& p : products) {
        Log::Info(ID + " : " + p.kProductID);
        if (!ID.empty() && ID.find(p.kProductID) == std::string::npos) continue;
        if (p.shopType != shopType) continue;
        auto line = Node::Create<ShopThingHelper>(&ThingsParent->Content(), p);
        // This must not be RefreshWindow: it would destroy the line whose button handler is still
        // running.
        line->BoughtEvent.AddListener([this] { RefreshLines(); });
        lines.push_back(line.get());
    }
    scrollFlag->SetActive(lines.size() > 4);
    // ID is static and outlives the window, so it is used up here; left set, it would narrow the
    // next listing too.
    ID.clear();
    RefreshLines();
}

// Touches figures only and creates or destroys nothing, so a line may call it from its own press.
// Without a player the diamonds read 0.
void ShopBoosterWindowController::RefreshLines() {
    auto* p = MatchPlayer::Instance();
    diamondsLabel->text = TrFormat("shop_diamonds", std::to_string(p ? p->Diamonds() : 0));
    for (auto* l : lines)
        l->UpdateData();
}

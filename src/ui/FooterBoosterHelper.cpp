/*
 * Builds the footer button of one booster and ties the two together in both directions. A click on
 * the button goes through the booster's own click event, and the booster's events come back to
 * update the count and the pulse. The booster may outlive its footer, so onDestroy undoes what
 * Create set on it.
 */
#include "ui/FooterBoosterHelper.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "play/Booster.h"
#include "sequencing/SimpleTween.h"
#include "ui/map/MapWidgets.h"

FooterBoosterHelper::FooterBoosterHelper(Booster& b, Rect rect)
    : UiElement("FooterBooster", rect), booster(&b) {
    // The frame itself takes no presses; the two buttons inside it do.
    raycastTarget = false;
}

std::shared_ptr<FooterBoosterHelper> FooterBoosterHelper::Create(Booster& b, UiElement& parent, Rect rect,
                                                                 Action GotoShopHandler) {
    Log::Info("create footer booster");
    auto helper = Node::Create<FooterBoosterHelper>(&parent, b, rect);
    auto* self = helper.get();
    const float w = rect.w;
    self->boosterButton = Node::Create<Button>(self, "BoosterButton", Rect{0, 0, w, w}).get();
    self->boosterButton->image = b.GetGUIImage();
    self->boosterCounter = Node::Create<Label>(self, "Count", Rect{w - 24, w - 22, 28, 24}, "").get();
    self->boosterCounter->fontSize = 18;
    self->boosterCounter->bold = true;
    self->shopButton = Node::Create<Button>(self, "ShopButton", Rect{w - 24, w - 24, 28, 28}, "+").get();
    self->shopButton->color = MapLook::Green;
    self->shopButton->cornerRadius = 14;
    self->shopButton->GetLabel().fontSize = 22;
    self->shopButton->GetLabel().bold = true;
    b.footerBooster = helper;
    // The footer is drawn over the world: the booster object waits just above its button.
    std::weak_ptr<Node> weak = helper;
    // Holds the helper weakly, so a position asked for after the footer is gone gives zero instead
    // of reaching a dead node.
    b.instantiatePosition = [weak]() -> Vec3 {
        auto* engine = Engine::Instance();
        auto h = std::dynamic_pointer_cast<UiElement>(LockAlive(weak));
        if (!engine || !h) return {};
        const Rect r = h->CanvasRect();
        // The point is centred on the footer and 100 above its top edge: a rect at x 100, y 880,
        // 60 wide gives (130, 780) on the canvas.
        const Vec2 w = engine->GetCamera().CanvasToWorld({r.x + r.w / 2, r.y - 100});
        return {w.x, w.y, 0};
    };
    // The shop opens only when none is left; then the click goes on as any click does.
    b.FooterClickEvent.Clear();
    // The event belongs to the booster and is cleared first, so listeners left by an earlier
    // footer don't answer the same click again.
    b.FooterClickEvent.AddListener([&b, shop = GotoShopHandler] {
        if (b.Count() == 0 && shop) shop();
    });
    b.FooterClickEvent.AddListener([&b] { b.FooterClickEventHandler(); });
    // These connections are kept in the helper so that they end with it; the handlers below hold a
    // plain pointer to it.
    self->connections.push_back(
        self->boosterButton->ClickEvent.Subscribe([&b] { b.FooterClickEvent.Raise(); }));
    self->connections.push_back(self->shopButton->ClickEvent.Subscribe([shop = std::move(GotoShopHandler)] {
        if (shop) shop();
    }));
    self->connections.push_back(b.ChangeCountEvent.Subscribe([self] { self->Refresh(); }));
    self->connections.push_back(b.ActivateEvent.Subscribe([self] { self->SetPulse(true); }));
    self->connections.push_back(b.DeActivateEvent.Subscribe([self](Booster*) { self->SetPulse(false); }));
    // The events report changes only, so the present count and active state are applied once by
    // hand.
    self->Refresh();
    self->SetPulse(b.IsActive());
    return helper;
}

void FooterBoosterHelper::onDestroy() {
    connections.clear();
    // The tween's update writes to the button, so it must not run on after the footer is
    // destroyed.
    if (pulseTween) SimpleTween::Cancel(pulseTween, false);
    pulseTween = 0;
    // A newer footer may have taken this one's place on the booster, and its links must then be
    // left alone.
    if (booster && booster->footerBooster.lock().get() == this) {
        booster->footerBooster.reset();
        booster->instantiatePosition = nullptr;
    }
}

// The count and the shop button share a corner: a positive count shows the number, and zero shows
// the plus.
void FooterBoosterHelper::Refresh() {
    const int count = booster->Count();
    boosterCounter->text = std::to_string(count);
    boosterCounter->SetActive(count > 0);
    shopButton->SetActive(count == 0);
}

void FooterBoosterHelper::SetPulse(bool on) {
    // The running tween is cancelled first, so switching on twice doesn't leave two pulses writing
    // the same colour.
    if (pulseTween) SimpleTween::Cancel(pulseTween, false);
    pulseTween = 0;
    if (!boosterButton) return;
    // Back to full white, as the cancelled pulse may have stopped halfway.
    boosterButton->color = {1, 1, 1, 1};
    if (!on) return;
    Button* button = boosterButton;
    // The value is written to all four channels, so at 0.5 the button is both half as bright and
    // half transparent.
    pulseTween = SimpleTween::Value(boosterButton, 1, 0.5f, 0.5f)
                     .SetCycled()
                     .SetOnUpdate([button](float v) {
                         button->color = {v, v, v, v};
                     })
                     .ID;
}

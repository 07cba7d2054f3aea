/*
 * Builds one booster's button and keeps its looks in step with the stock. They follow the
 * booster's count and use events, not the tap itself, so a change made elsewhere shows here too.
 * The row builder makes one such element per booster of the current player.
 */
#include "ui/MissionBoosterHelper.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "play/Booster.h"
#include "play/BoostersHolder.h"
#include "player/MatchPlayer.h"
#include "ui/MatchGUIController.h"
#include "ui/map/MapWidgets.h"

#include <string>

MissionBoosterHelper::MissionBoosterHelper(Booster& b, Rect rect, Action GotoShopHandler)
    : UiElement("MissionBooster", rect), booster(&b), gotoShop(std::move(GotoShopHandler)) {
    // Presses are for the two buttons inside, not for the element around them.
    raycastTarget = false;
}

void MissionBoosterHelper::awake() {
    const float w = size.x;
    // The frame reaches 3 beyond the picture on each side, the width of its border: with w = 60 it
    // is 66 across.
    pickedFrame = Node::Create<Panel>(this, "Picked", Rect{-3, -3, w + 6, w + 6}, Color{1, 1, 1, 0}).get();
    pickedFrame->cornerRadius = 10;
    pickedFrame->borderWidth = 3;
    pickedFrame->borderColor = {0.4f, 1, 0.5f, 1};
    pickedFrame->raycastTarget = false;
    boosterButton = Node::Create<Button>(this, "MissionBoosterButton", Rect{0, 0, w, w}).get();
    boosterButton->image = booster->GetGUIImage();
    boosterCounter = Node::Create<Label>(this, "Count", Rect{w - 14, w - 14, 20, 18}, "").get();
    boosterCounter->fontSize = 15;
    boosterCounter->bold = true;
    shopButton = Node::Create<Button>(this, "MissionShopButton", Rect{w - 14, w - 14, 20, 20}, "+").get();
    shopButton->color = MapLook::Green;
    shopButton->cornerRadius = 10;
    shopButton->GetLabel().fontSize = 16;
    Booster* b = booster;
    connections.push_back(boosterButton->ClickEvent.Subscribe([b] {
        if (b->Count() > 0) b->ChangeUse();
    }));
    connections.push_back(shopButton->ClickEvent.Subscribe([this] {
        if (gotoShop) gotoShop();
    }));
    connections.push_back(booster->ChangeCountEvent.Subscribe([this] { Refresh(); }));
    connections.push_back(booster->ChangeUseEvent.Subscribe([this](Booster*) { Refresh(); }));
    Refresh();
}

void MissionBoosterHelper::onDestroy() {
    connections.clear();
}

// The count and the plus share a corner, so at most one shows: the count above 0, the plus at
// exactly 0.
void MissionBoosterHelper::Refresh() {
    const int count = booster->Count();
    boosterCounter->text = std::to_string(count);
    boosterCounter->SetActive(count > 0);
    shopButton->SetActive(count == 0);
    pickedFrame->SetActive(booster->Use);
}

void MissionBoosterHelper::CreateRow(UiElement& parent, float pitch) {
    auto* p = MatchPlayer::Instance();
    if (!p || !p->BoostHolder()) return;
    float x = 0;
    for (const auto& b : p->BoostHolder()->Boosters()) {
        const int id = b->bData.id;
        // With a pitch of 80 the buttons are 72 wide and start at 4, 84, 164, which leaves gaps of
        // 8. The handler keeps the id alone, not the booster.
        Node::Create<MissionBoosterHelper>(&parent, *b, Rect{x + 4, 0, pitch - 8, pitch - 8}, [id] {
            if (auto* gui = MatchGUIController::Instance()) gui->ShowInGameShopBooster(std::to_string(id));
        });
        x += pitch;
    }
}

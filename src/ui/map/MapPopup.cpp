/*
 * Gives a window its caption, close button and content node, and fills that node again whenever
 * `dirty` is set. The flag starts as true, so the first update() builds the content.
 */
#include "ui/map/MapPopup.h"

#include "platform/services/LocalizationService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "ui/map/MapWidgets.h"

using namespace MapLook;

MapPopup::MapPopup(std::string name, Rect boxRect) : PopUpsController(std::move(name), boxRect) {
    Panel& box = Box();
    captionLabel = Text(box, {20, 12, box.size.x - 100, 52}, "", 30, true);
    captionLabel->color = {1, 0.86f, 0.45f, 1};
    closeButton = MakeButton(box, {box.size.x - 70, 12, 56, 52}, "Close", Red, 26);
    closeButton->SetText("\u2715");
    closeButton->ClickEvent.AddListener([this] { CloseWindow(); });
    content = Node::Create<UiElement>(&box, "Content", Rect{0, 0, box.size.x, box.size.y}).get();
    // The content spans the whole box, the close button included, so it must not catch taps
    // itself.
    content->raycastTarget = false;
}

MatchGUIController* MapPopup::Gui() {
    return MatchGUIController::Instance();
}

void MapPopup::update() {
    PopUpsController::update();
    if (dirty) Rebuild();
}

void MapPopup::onDestroy() {
    connections.clear();
    PopUpsController::onDestroy();
}

void MapPopup::Rebuild() {
    // Cleared before Build(), so that a change announced during the build marks the window for
    // another one.
    dirty = false;
    for (const auto& child : std::vector(content->Children()))
        child->Destroy();
    Build(*content);
    FitBox(*content);
}

/*
 * Builds the strip once, then asks the store on each update whether its writes fail, so the
 * warning comes and goes without any event.
 */
#include "ui/SaveWarning.h"

#include "platform/KeyValueStore.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"

SaveWarning::SaveWarning(Rect rect) : UiElement("SaveWarning", rect) {
    raycastTarget = false;
}

void SaveWarning::awake() {
    const Rect area{0, 0, size.x, size.y};
    strip = Node::Create<Panel>(this, "Strip", area, Color{0.75f, 0.12f, 0.1f, 0.92f}).get();
    strip->cornerRadius = 10;
    strip->raycastTarget = false;
    auto text = Node::Create<Label>(strip, "Text", area, "Progress is not being saved");
    text->fontSize = 18;
    text->bold = true;
    text->color = {1, 1, 1, 1};
    // Set here too, so the strip is right before the first update.
    strip->SetActive(Prefs().SavesFailing());
}

void SaveWarning::update() {
    strip->SetActive(Prefs().SavesFailing());
}

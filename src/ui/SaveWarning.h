#pragma once

#include "platform/ui/UiElement.h"

class Panel;

// A red strip saying that progress is not being saved, shown only while the store's writes fail
// (a full disk, a lost file); headers and the map put one in their corner.
class SaveWarning : public UiElement {
  public:
    explicit SaveWarning(Rect rect);

    // The map's strip has a canvas of its own, drawn above the windows (100) and below the
    // tutorial's hand: an open window must not hide that nothing is saved.
    static constexpr int CanvasOrder = 110;

    void awake() override;
    void update() override;

    Panel* strip = nullptr;
};

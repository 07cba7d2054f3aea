#pragma once

#include "platform/ui/UiElement.h"

class Panel;

// A red strip saying that progress is not being saved, shown only while the store's writes fail
// (a full disk, a lost file); headers and the map put one in their corner.
class SaveWarning : public UiElement {
  public:
    explicit SaveWarning(Rect rect);

    void awake() override;
    void update() override;

    Panel* strip = nullptr;
};

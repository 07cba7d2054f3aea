#pragma once

#include "platform/ui/UiElement.h"

// A filled rectangle, optionally with rounded corners and a border inside its edge.
class Panel : public UiElement {
  public:
    explicit Panel(std::string name = "Panel", Rect rect = {}, Color color = {1, 1, 1, 1});

    float cornerRadius = 0;
    float borderWidth = 0;
    Color borderColor{0, 0, 0, 1};

    void Draw(Renderer& renderer, const UiFrame& frame) override;
};

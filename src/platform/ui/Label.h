#pragma once

#include "platform/ui/UiElement.h"

#include <string>

// A line or a wrapped paragraph of UTF-8 text in its rectangle, drawn in `color`. Labels do not
// take the pointer unless raycastTarget is set.
class Label : public UiElement {
  public:
    explicit Label(std::string name = "Label", Rect rect = {}, std::string text = {});

    std::string text;
    int fontSize = 24;
    bool bold = false;
    TextAlign align = TextAlign::Center;
    TextVAlign valign = TextVAlign::Middle;
    bool wrap = false;

    [[nodiscard]] TextStyle Style() const;
    void Draw(Renderer& renderer, const UiFrame& frame) override;
};

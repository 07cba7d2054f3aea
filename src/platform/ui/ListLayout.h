#pragma once

#include "platform/ui/UiElement.h"

enum class LayoutDirection { Horizontal, Vertical };
// Placement across the direction: at the start (left / top), centred, or stretched to fill.
enum class LayoutAlign { Start, Center, Stretch };

// Places its active child elements one after another with spacing, inside a padding.
class ListLayout : public UiElement {
  public:
    explicit ListLayout(std::string name = "ListLayout", Rect rect = {},
                        LayoutDirection direction = LayoutDirection::Vertical);

    LayoutDirection direction = LayoutDirection::Vertical;
    float spacing = 0;
    float paddingLeft = 0, paddingTop = 0, paddingRight = 0, paddingBottom = 0;
    LayoutAlign crossAlign = LayoutAlign::Start;
    // Grows or shrinks the layout along its direction to fit the children.
    bool fitContent = false;

    void SetPadding(float all) { paddingLeft = paddingTop = paddingRight = paddingBottom = all; }
    // Length of the children along the direction, padding included.
    [[nodiscard]] float ContentLength() const;
    void Arrange() override;
};

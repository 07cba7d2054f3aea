#pragma once

#include "platform/ui/ListLayout.h"

#include <memory>

// A vertical list clipped to its rectangle. Items go under Content(); dragging scrolls the list
// (also when the drag starts on a button of an item, which then does not click).
class ScrollList : public UiElement {
  public:
    explicit ScrollList(std::string name = "ScrollList", Rect rect = {});

    [[nodiscard]] ListLayout& Content() { return *content; }
    // Pixels scrolled from the top, kept within 0 … MaxScroll().
    [[nodiscard]] float Scroll() const { return scroll; }
    void SetScroll(float pixels);
    [[nodiscard]] float MaxScroll() const;

    [[nodiscard]] bool ClipsChildren() const override { return true; }
    [[nodiscard]] bool HandlesPointer() const override { return true; }
    void OnPointerDown(const PointerEventArgs& e) override;
    void OnPointerDrag(const PointerEventArgs& e) override;
    void Arrange() override;

  private:
    std::shared_ptr<ListLayout> content;
    float scroll = 0;
    float pressScroll = 0;
    float pressY = 0;
};

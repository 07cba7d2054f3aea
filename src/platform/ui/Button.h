#pragma once

#include "platform/Event.h"
#include "platform/ui/UiElement.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class Label;

// A tappable control: a picture, or a rounded panel of `color` when it has none, with an
// optional label. A press that is released over the button raises ClickEvent. While
// `interactable` is off the button is drawn dimmed and takes no pointer.
class Button : public UiElement {
  public:
    explicit Button(std::string name = "Button", Rect rect = {}, std::string_view text = {});

    std::string image; // path below assets/; empty draws a panel
    float cornerRadius = 12;
    bool interactable = true;
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};
    Color disabledTint{0.6f, 0.6f, 0.6f, 0.6f};

    Event<> ClickEvent;

    // The label that fills the button, made on first use.
    Label& GetLabel();
    // Keeps the label in a part of the button (under an icon, say) instead of filling it.
    void PlaceLabel(const Rect& area);
    void SetText(std::string_view text);
    // Acts as a press released over the button: tells the elements it sits in, then raises
    // ClickEvent (a handler may destroy the window).
    void Press();
    [[nodiscard]] bool IsPressed() const { return pressed; }

    [[nodiscard]] bool Tappable() const override { return raycastTarget && interactable; }
    [[nodiscard]] bool HandlesPointer() const override { return true; }
    void OnPointerDown(const PointerEventArgs& e) override;
    void OnPointerDrag(const PointerEventArgs& e) override;
    void OnPointerUp(const PointerEventArgs& e) override;
    void OnPointerCancel() override { pressed = false; }
    void Arrange() override;
    void Draw(Renderer& renderer, const UiFrame& frame) override;

  private:
    std::weak_ptr<Label> label;
    std::optional<Rect> labelArea;
    bool pressed = false;
};

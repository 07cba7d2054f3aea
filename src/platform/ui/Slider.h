#pragma once

#include "platform/Event.h"
#include "platform/ui/UiElement.h"

// A value 0 … 1 shown as a filled track with a handle; pressing or dragging along it sets the
// value and raises ChangeEvent. Without `interactable` (a progress bar) it only shows the value.
class Slider : public UiElement {
  public:
    explicit Slider(std::string name = "Slider", Rect rect = {});

    [[nodiscard]] float Value() const { return value; }
    // Clamps to 0 … 1; raises ChangeEvent when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);

    bool interactable = true;
    bool showHandle = true;
    Color trackColor{0.2f, 0.22f, 0.26f, 1};
    Color fillColor{0.36f, 0.75f, 0.42f, 1};
    Color handleColor{0.95f, 0.95f, 0.95f, 1};

    Event<float> ChangeEvent;

    [[nodiscard]] bool Tappable() const override { return raycastTarget && interactable; }
    [[nodiscard]] bool HandlesPointer() const override { return true; }
    void OnPointerDown(const PointerEventArgs& e) override;
    void OnPointerDrag(const PointerEventArgs& e) override;
    void Draw(Renderer& renderer, const UiFrame& frame) override;

  private:
    void SetFromPointer(Vec2 canvasPosition);

    float value = 0;
};

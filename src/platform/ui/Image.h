#pragma once

#include "platform/render/RenderTypes.h"
#include "platform/ui/UiElement.h"

#include <string>
#include <vector>

// How much of a picture shows: horizontal fills from the left, vertical from the bottom,
// radial clockwise from twelve o'clock.
enum class FillMethod { Horizontal, Vertical, Radial };

// A picture stretched over its rectangle, tinted with `color`; fillAmount 0 … 1 shows part of it
// (progress bars, timers).
class Image : public UiElement {
  public:
    explicit Image(std::string name = "Image", Rect rect = {}, std::string image = {});

    std::string image; // path below assets/
    float fillAmount = 1;
    FillMethod fillMethod = FillMethod::Horizontal;

    void Draw(Renderer& renderer, const UiFrame& frame) override;
};

// The triangles that show `amount` of a picture drawn over `r`.
[[nodiscard]] std::vector<TexVertex> FillGeometry(const Rect& r, FillMethod method, float amount);

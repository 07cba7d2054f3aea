#pragma once

#include "platform/render/RenderTypes.h"
#include "platform/ui/UiElement.h"

#include <array>
#include <span>
#include <string>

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

// The triangles that show part of a picture: at most five (a radial fill cut at the corners).
struct FillTriangles {
    std::array<TexVertex, 15> vertices{};
    size_t count = 0;

    void Add(const TexVertex& v) { vertices[count++] = v; }
    [[nodiscard]] std::span<const TexVertex> Triangles() const { return {vertices.data(), count}; }
    [[nodiscard]] bool empty() const { return count == 0; }
    [[nodiscard]] const TexVertex* begin() const { return vertices.data(); }
    [[nodiscard]] const TexVertex* end() const { return vertices.data() + count; }
};

// The triangles that show `amount` of a picture drawn over `r`.
[[nodiscard]] FillTriangles FillGeometry(const Rect& r, FillMethod method, float amount);

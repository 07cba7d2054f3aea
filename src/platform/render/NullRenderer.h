#pragma once

#include "platform/render/Renderer.h"

#include <string>
#include <vector>

// Draws nothing and needs nothing; it keeps a list of what a frame would have drawn, so tests
// of scenes and controls can look at the drawing order without pixels.
class NullRenderer final : public Renderer {
  public:
    explicit NullRenderer(Vec2 outputSize = {540, 960}) : output(outputSize) {}

    struct Op {
        enum class Kind { Fill, Image, Text } kind = Kind::Fill;
        std::string what; // the picture's path or the text
        Color color;
        Rect bounds; // bounding box of the drawn shape, logical pixels
        bool clipped = false;
    };
    // What the frame in progress (or the last finished one) drew, in order.
    [[nodiscard]] const std::vector<Op>& Ops() const { return ops; }
    [[nodiscard]] int FramesDrawn() const { return frames; }

    [[nodiscard]] Vec2 OutputSize() const override { return output; }
    void BeginFrame(Color clear) override;
    void EndFrame() override { ++frames; }
    void FillTriangles(std::span<const Vec2> triangles, Color color) override;
    void DrawImage(std::string_view image, std::span<const TexVertex> triangles, Vec2 pixelSize,
                   Color tint) override;
    void DrawText(std::string_view text, const TextStyle& style, const Rect& box) override;
    // A rough estimate: every character half the font size wide.
    [[nodiscard]] Vec2 MeasureText(std::string_view text, const TextStyle& style, float wrapWidth) override;

  protected:
    void SetClip(const Rect* clip) override { clipped = clip != nullptr; }

  private:
    Vec2 output;
    std::vector<Op> ops;
    int frames = 0;
    bool clipped = false;
};

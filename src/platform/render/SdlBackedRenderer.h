#pragma once

#include "platform/render/Renderer.h"

#include <memory>

struct SDL_Renderer;
class SdlTextureCache;

// The drawing shared by the window and the offscreen backends: an SDL renderer with a logical
// size of 540 x 960, SVG art rasterised once per picture and pixel size, PNG pictures, and text
// with DejaVu Sans, every result kept as a texture between frames.
class SdlBackedRenderer : public Renderer {
  public:
    ~SdlBackedRenderer() override;

    [[nodiscard]] Vec2 OutputSize() const override;
    void BeginFrame(Color clear) override;
    void EndFrame() override;
    void FillTriangles(std::span<const Vec2> triangles, Color color) override;
    void DrawImage(std::string_view image, std::span<const TexVertex> triangles, Vec2 pixelSize,
                   Color tint) override;
    void DrawText(std::string_view text, const TextStyle& style, const Rect& box) override;
    [[nodiscard]] Vec2 MeasureText(std::string_view text, const TextStyle& style, float wrapWidth) override;

    // Textures held for pictures and texts.
    [[nodiscard]] size_t CachedTextureCount() const;

  protected:
    SdlBackedRenderer();
    // Takes the SDL renderer into use; Release() frees every texture before it is destroyed.
    void Attach(SDL_Renderer* renderer);
    void Release();
    [[nodiscard]] SDL_Renderer* Sdl() const { return sdl; }
    void SetClip(const Rect* clip) override;

  private:
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<SdlTextureCache> cache;
    bool clipEmpty = false;
};

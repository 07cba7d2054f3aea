#pragma once

#include "platform/render/SdlBackedRenderer.h"

#include <cstdint>

struct SDL_Surface;

// Draws into a picture in memory with SDL's software renderer: needs no display. Screenshots
// and the pixel checks of tests read it back. Without alpha its pixels are those of a window.
class OffscreenRenderer final : public SdlBackedRenderer {
  public:
    explicit OffscreenRenderer(int width = 540, int height = 960, bool withAlpha = true);
    ~OffscreenRenderer() override;

    [[nodiscard]] bool Valid() const { return surface != nullptr; }

    struct Rgba {
        std::uint8_t r = 0, g = 0, b = 0, a = 0;
        friend bool operator==(Rgba, Rgba) = default;
    };
    // A pixel of the last finished frame, in surface pixels; transparent black outside.
    [[nodiscard]] Rgba PixelAt(int x, int y) const;
    [[nodiscard]] bool SavePng(const std::filesystem::path& path) override;

  private:
    SDL_Surface* surface = nullptr;
};

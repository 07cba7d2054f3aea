#pragma once

#include "platform/render/SdlBackedRenderer.h"

#include <string>
#include <string_view>

struct SDL_Window;

// The game's window: portrait 540 x 960 to start with, resizable, the logical screen
// letterboxed into it. Hardware rendering when there is any, software otherwise; no vsync.
class SdlRenderer final : public SdlBackedRenderer {
  public:
    SdlRenderer() = default;
    ~SdlRenderer() override;

    // False, with Error() saying why, when no window can be opened (no display).
    [[nodiscard]] bool Open(std::string_view title, int width = 540, int height = 960);
    [[nodiscard]] const std::string& Error() const { return error; }
    [[nodiscard]] bool IsOpen() const { return window != nullptr; }
    [[nodiscard]] bool IsSoftware() const { return software; }
    // The window's own size in pixels, which the pointer positions are measured in.
    [[nodiscard]] Vec2 WindowSize() const;

  private:
    void Close();

    SDL_Window* window = nullptr;
    std::string error;
    bool software = false;
    bool videoStarted = false;
};

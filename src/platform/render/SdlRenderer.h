#pragma once

#include "platform/render/SdlBackedRenderer.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;

// The game's window: portrait 540 x 960 to start with, resizable, the logical screen
// letterboxed into it. Hardware rendering when there is any, software otherwise; no vsync.
// Where the window stands on the desktop and how big it is (its size when not fullscreen).
struct WindowPlacement {
    int x = 0;
    int y = 0;
    int width = 540;
    int height = 960;
    bool fullscreen = false;
};

class SdlRenderer final : public SdlBackedRenderer {
  public:
    SdlRenderer() = default;
    ~SdlRenderer() override;

    // False, with Error() saying why, when no window can be opened (no display).
    [[nodiscard]] bool Open(std::string_view title, int width = 540, int height = 960);
    // The same at a placement kept from an earlier run; one that is off every display, or smaller
    // than the window may be, opens centred at the default size instead.
    [[nodiscard]] bool Open(std::string_view title, const WindowPlacement& placement);
    void ToggleFullscreen();
    // The window's placement now; its windowed size and place while it is fullscreen.
    [[nodiscard]] WindowPlacement Placement() const;
    [[nodiscard]] const std::string& Error() const { return error; }
    [[nodiscard]] bool IsOpen() const { return window != nullptr; }
    [[nodiscard]] bool IsSoftware() const { return software; }
    // The window's own size in pixels, which the pointer positions are measured in.
    [[nodiscard]] Vec2 WindowSize() const;

  protected:
    void Present(std::span<const PixelRect> changed) override;

  private:
    void Close();

    SDL_Window* window = nullptr;
    WindowPlacement windowed; // kept while fullscreen
    std::string error;
    bool software = false;
    bool videoStarted = false;
    bool watching = false;       // for the events that uncover or resize the window
    std::vector<SDL_Rect> shown; // the rectangles a partly changed frame updates
};

#pragma once

#include "platform/render/SdlRenderer.h"

#include <optional>
#include <string>
#include <string_view>

// The window's size and place kept across runs in the store, as a JSON text under "window_place".
class WindowPlace {
  public:
    static constexpr std::string_view Key = "window_place";

    // None when nothing was kept or the text does not read as a placement.
    [[nodiscard]] static std::optional<WindowPlacement> Load();
    static void Save(const WindowPlacement& placement);

    [[nodiscard]] static std::optional<WindowPlacement> Parse(std::string_view text);
    [[nodiscard]] static std::string Text(const WindowPlacement& placement);
};

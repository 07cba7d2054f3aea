/*
 * Converts a window placement to JSON text and back, and keeps that text in the preference store.
 * Save goes through Text and Load through Parse, so the two must agree on the five keys.
 */
#include "app/WindowPlace.h"

#include "platform/Json.h"
#include "platform/KeyValueStore.h"

namespace {
// Larger than any display: a bigger stored size is damage, not a window.
constexpr int MaxSide = 16384;
} // namespace

// All or nothing: one absent or unsuitable value rejects the whole text, so a caller never gets a
// half-filled placement.
std::optional<WindowPlacement> WindowPlace::Parse(std::string_view text) {
    auto j = ParseJson(text);
    if (!j || !j->is_object()) return std::nullopt;
    auto x = JsonInt(*j, "x");
    auto y = JsonInt(*j, "y");
    auto w = JsonInt(*j, "width");
    auto h = JsonInt(*j, "height");
    auto full = JsonBool(*j, "fullscreen");
    if (!x || !y || !w || !h || !full || *w <= 0 || *h <= 0 || *w > MaxSide || *h > MaxSide)
        return std::nullopt;
    // Negative places are valid, since a display can lie left of or above the main one: x = -1920
    // passes, x = -20000 does not.
    if (*x < -MaxSide || *x > MaxSide || *y < -MaxSide || *y > MaxSide) return std::nullopt;
    return WindowPlacement{*x, *y, *w, *h, *full};
}

std::string WindowPlace::Text(const WindowPlacement& p) {
    Json j;
    j["x"] = p.x;
    j["y"] = p.y;
    j["width"] = p.width;
    j["height"] = p.height;
    j["fullscreen"] = p.fullscreen;
    return DumpJson(j);
}

std::optional<WindowPlacement> WindowPlace::Load() {
    if (!Prefs().HasKey(Key)) return std::nullopt;
    return Parse(Prefs().GetString(Key));
}

void WindowPlace::Save(const WindowPlacement& placement) {
    Prefs().SetString(Key, Text(placement));
}

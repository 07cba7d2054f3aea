#pragma once

#include "platform/render/OffscreenRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"

#include <string>
#include <vector>

// Whether a list that clips its items hides the label, wholly or in part: scrolled out of view.
inline bool ClippedAway(const Label& label) {
    const Rect inner = label.CanvasRect();
    for (Node* up = label.Parent(); up; up = up->Parent())
        if (auto* e = dynamic_cast<UiElement*>(up); e && e->ClipsChildren()) {
            const Rect outer = e->CanvasRect();
            if (inner.x < outer.x || inner.y < outer.y || inner.Right() > outer.Right() ||
                inner.Bottom() > outer.Bottom())
                return true;
        }
    return false;
}

// Labels whose text does not fit their rectangle, or whose rectangle leaves the panel around it;
// labels a scrolled list hides are left out.
inline std::vector<std::string> Overflowing(Renderer& renderer) {
    std::vector<std::string> found;
    for (auto* canvas : Canvas::AllCanvases())
        for (const auto& item : canvas->Collect()) {
            auto* label = dynamic_cast<Label*>(item.element);
            if (!label || label->text.empty() || ClippedAway(*label)) continue;
            TextStyle style = label->Style();
            const Vec2 size = renderer.MeasureText(label->text, style, label->size.x);
            const std::string what = "\"" + label->text + "\" (" + std::to_string(static_cast<int>(size.x)) +
                                     "x" + std::to_string(static_cast<int>(size.y)) + " in " +
                                     std::to_string(static_cast<int>(label->size.x)) + "x" +
                                     std::to_string(static_cast<int>(label->size.y)) + ")";
            if (size.x > label->size.x + 1 || size.y > label->size.y + 1) found.push_back(what);
            for (Node* up = label->Parent(); up; up = up->Parent())
                if (auto* panel = dynamic_cast<Panel*>(up)) {
                    const Rect outer = panel->CanvasRect(), inner = label->CanvasRect();
                    if (inner.x < outer.x - 1 || inner.y < outer.y - 1 || inner.Right() > outer.Right() + 1 ||
                        inner.Bottom() > outer.Bottom() + 1)
                        found.push_back(what + " leaves its panel " + panel->Name());
                    break;
                }
        }
    return found;
}

// Missing pictures draw magenta: the count of such pixels, sampled every fourth.
inline int MagentaPixels(const OffscreenRenderer& r) {
    int n = 0;
    for (int y = 0; y < 960; y += 4)
        for (int x = 0; x < 540; x += 4) {
            const auto p = r.PixelAt(x, y);
            if (p.r > 240 && p.g < 20 && p.b > 240) ++n;
        }
    return n;
}

/*
 * Fades a bar of text in and out on unscaled time and then destroys it; showing one first clears
 * the shared notice canvas, which is made under the scene root when it isn't there yet.
 */
#include "ui/map/TopNotice.h"

#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace {
constexpr float Fade = 0.2f;
constexpr int NoticeCanvasOrder = 150;
} // namespace

TopNotice::TopNotice(std::string text, float s)
    : Panel("TopNotice", {30, 22, 480, 76}, Color{0.13f, 0.16f, 0.2f, 0.95f}), seconds(s) {
    cornerRadius = 16;
    borderWidth = 3;
    borderColor = {0.95f, 0.78f, 0.3f, 1};
    raycastTarget = false;
    alpha = 0;
    label = Node::Create<Label>(this, "Text", Rect{14, 0, 452, 76}, std::move(text)).get();
    label->fontSize = 21;
    label->bold = true;
    label->wrap = true;
}

void TopNotice::update() {
    elapsed += Time::unscaledDeltaTime();
    // The smaller of the two ramps wins. With 3 seconds in all, 0.1 elapsed gives 0.1 / 0.2 = 0.5,
    // and so does 2.9.
    alpha = std::clamp(std::min(elapsed / Fade, (seconds - elapsed) / Fade), 0.0f, 1.0f);
    if (elapsed >= seconds) Destroy();
}

void TopNotice::Show(const std::string& text, float seconds) {
    auto& root = SceneManager::Get().Root();
    auto* canvas = root.FindChild("NoticeCanvas");
    if (!canvas) canvas = Node::Create<Canvas>(&root, "NoticeCanvas", NoticeCanvasOrder).get();
    // Loops over a copy, so destroying a child can't disturb the list being walked.
    for (const auto& old : std::vector(canvas->Children()))
        old->Destroy();
    Node::Create<TopNotice>(canvas, text, seconds);
}

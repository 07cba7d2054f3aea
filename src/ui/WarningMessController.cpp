/*
 * Builds two kinds of message window: a box that asks for an answer and a notice that slides in at
 * the top. The box creates only the buttons asked for, then lays them out together, and a null
 * button pointer stands for one that was not requested. A press records its answer in the window
 * before closing it.
 */
#include "ui/WarningMessController.h"

#include "platform/services/LocalizationService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "ui/map/MapWidgets.h"

using MapLook::Text;

WarningMessController::WarningMessController(std::string caption, std::string message, bool yes, bool cancel,
                                             bool no)
    : PopUpsController("WarningMessController", {50, 330, 440, 300}) {
    Panel& box = Box();
    captionLabel = Text(box, {20, 16, 400, 50}, std::move(caption), 30, true);
    messageLabel = Text(box, {20, 70, 400, 130}, std::move(message), 22, false);
    if (yes) yesButton = AddButton("Yes", MessageAnswer::Yes, MapLook::Green);
    if (no) noButton = AddButton("No", MessageAnswer::No, MapLook::Grey);
    if (cancel) cancelButton = AddButton("Cancel", MessageAnswer::Cancel, MapLook::Grey);
    // The shown buttons share the bottom row.
    const int n = (yesButton ? 1 : 0) + (noButton ? 1 : 0) + (cancelButton ? 1 : 0);
    // Centred in the box's width of 440. Three buttons take 3 * 124 + 2 * 10 = 392 and start at x
    // 24; two take 380 and start at 30; one takes 180 and starts at 130.
    const float w = n == 3 ? 124.0f : 180.0f;
    const float gap = n == 3 ? 10.0f : 20.0f;
    float x = (440 - (w * static_cast<float>(n) + gap * static_cast<float>(n - 1))) / 2;
    // This list sets the order from left to right, whatever order the buttons were made in.
    for (Button* b : {yesButton, noButton, cancelButton}) {
        if (!b) continue;
        b->SetRect({x, 215, w, 60});
        x += w + gap;
    }
    RefreshWindow();
}

Button* WarningMessController::AddButton(const char* name, MessageAnswer a, Color color) {
    // The rectangle is provisional: the constructor places the button once it knows how many there
    // are.
    auto* b = Node::Create<Button>(&Box(), std::string(name) + "Button", Rect{0, 215, 180, 60}).get();
    b->color = color;
    b->GetLabel().fontSize = 24;
    b->GetLabel().bold = true;
    b->ClickEvent.AddListener([this, a] {
        // Set before closing, so that code run by the close already finds the answer.
        answer = a;
        CloseWindow();
    });
    return b;
}

void WarningMessController::RefreshWindow() {
    if (yesButton) yesButton->SetText(Tr("button_yes"));
    if (noButton) noButton->SetText(Tr("button_no"));
    if (cancelButton) cancelButton->SetText(Tr("button_close"));
}

TopNotice::TopNotice(std::string caption, std::string message, bool warning)
    : PopUpsController(warning ? "TopWarning" : "TopNotify", {40, 0, 460, 110}) {
    // The full panel is transparent, and neither it nor the box takes presses, so they reach what
    // lies below.
    color = {0, 0, 0, 0};
    raycastTarget = false;
    Box().raycastTarget = false;
    Box().borderColor = warning ? Color{0.95f, 0.4f, 0.3f, 1} : Color{0.4f, 0.85f, 0.45f, 1};
    // Rests just inside the top edge, and both enters from and leaves to just above it.
    options.instantiatePosition = WindowOpions::Position::MiddleTopIn;
    options.inAnim = WinAnimType::Move;
    options.inMoveFrom = WindowOpions::Position::MiddleTopOut;
    options.outAnim = WinAnimType::Move;
    options.outMoveTo = WindowOpions::Position::MiddleTopOut;
    options.inEase = EaseAnim::EaseOutCubic;
    playOpen = false;
    captionLabel = Text(Box(), {16, 8, 428, 36}, std::move(caption), 24, true);
    messageLabel = Text(Box(), {16, 44, 428, 58}, std::move(message), 20, false);
}

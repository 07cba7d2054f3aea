/*
 * Runs a popup through its phases: showing starts the entrance, update advances it and raises the
 * open event at its end, closing starts the exit, and update ends that with the close event. The
 * phase decides whether the window takes input, whether it dims what lies under it and which set
 * of animation options applies. The resting place of the box is kept apart from its animated
 * position, so each animation step is computed afresh from it.
 */
#include "ui/PopUpsController.h"

#include "board/objects/Creator.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/services/LocalizationService.h"
#include "platform/ui/Button.h"

#include <algorithm>
#include <cmath>

PopUpsController::PopUpsController(std::string name, Rect boxRect)
    : Panel(std::move(name), {0, 0, 540, 960}, {0, 0, 0, 0.55f}) {
    auto panel = std::make_shared<Panel>("Box", boxRect, Color{0.13f, 0.16f, 0.2f, 1});
    panel->cornerRadius = 18;
    panel->borderWidth = 3;
    panel->borderColor = {0.95f, 0.78f, 0.3f, 1};
    AddChild(panel);
    box = panel.get();
    madeHeight = boxRect.h;
}

// A closing window no longer counts, so the one beneath takes over the dimming as soon as the exit
// begins.
bool PopUpsController::Dims() const {
    return color.a > 0 && phase != Phase::Closing && phase != Phase::Closed && !IsDestroyed();
}

// Later siblings stand in front. With windows A and B open in that order, A finds B after itself
// and draws no layer, while B finds A before itself and draws the only one.
void PopUpsController::Draw(Renderer& renderer, const UiFrame& frame) {
    if (!Dims()) return;
    bool under = false; // another window stands under this one, already dimmed
    const Node* parent = Parent();
    if (parent) {
        bool above = false;
        for (const auto& sibling : parent->Children()) {
            if (sibling.get() == this) {
                above = true;
                continue;
            }
            const auto* w = dynamic_cast<const PopUpsController*>(sibling.get());
            if (!w || !w->Dims() || !w->ActiveSelf()) continue;
            if (above) return; // a window in front dims this one
            under = true;
        }
    }
    // Over a dimmed window the layer stands at full strength at once, so the dimming does not
    // flicker while the front window enters.
    UiFrame f = frame;
    if (under) f.alpha = 1;
    Panel::Draw(renderer, f);
}

void PopUpsController::FitBox(const UiElement& content, float margin) {
    float bottom = 0;
    for (const auto& child : content.Children())
        if (const auto* e = dynamic_cast<const UiElement*>(child.get()); e && e->ActiveSelf())
            bottom = std::max(bottom, content.localPosition.y + e->localPosition.y + e->size.y);
    // The lower bound is 120, or the made height when that is smaller, which keeps the bounds of
    // the clamp in order. For a box made 420 high, content ending at 284 with a margin of 16 gives
    // 300, and the box moves down by 60 to keep its centre.
    const float height = std::clamp(bottom + margin, std::min(madeHeight, 120.0f), madeHeight);
    if (std::abs(height - box->size.y) < 0.5f) return;
    const float shift = (box->size.y - height) * 0.5f;
    box->size.y = height;
    box->localPosition.y += shift;
    // Animate places the box from home, so without this the next step of a running animation would
    // undo the shift.
    home.y += shift;
}

void PopUpsController::awake() {
    if (auto* l = Localization())
        languageChange = l->LanguageChangeEvent.Subscribe([this] { RefreshWindow(); });
}

void PopUpsController::onDestroy() {
    languageChange.Reset();
}

void PopUpsController::PopUpInit(std::function<void(PopUpsController&)> openDel,
                                 std::function<void(PopUpsController&)> closeDel) {
    if (openDel) OpenEvent.AddListener(std::move(openDel));
    if (closeDel) CloseEvent.AddListener(std::move(closeDel));
}

// Sets every button alike. A button that must stay disabled in an open window has to be disabled
// again after the entrance, for instance from OpenEvent, which is raised after this call.
void PopUpsController::SetControlActivity(bool active) {
    Visit([active](Node& n) {
        if (auto* b = dynamic_cast<Button*>(&n)) b->interactable = active;
    });
}

std::vector<Button*> PopUpsController::FocusableButtons() const {
    std::vector<Button*> out;
    Visit([&](Node& n) {
        if (auto* b = dynamic_cast<Button*>(&n);
            b && b->interactable && b->raycastTarget && b->ActiveInHierarchy())
            out.push_back(b);
    });
    return out;
}

Button* PopUpsController::Focused() const {
    return focus.Focused();
}

bool PopUpsController::MoveFocus(int step) {
    return focus.Move(FocusableButtons(), step);
}

bool PopUpsController::PressFocused() {
    return TakesInput() && focus.Press(FocusableButtons());
}

bool PopUpsController::TakesInput() const {
    return phase == Phase::Open && Time::unscaledTime() >= inertUntil;
}

void PopUpsController::OnControlActed() {
    // Long enough to swallow a double click, short enough not to be felt.
    constexpr float ActedPause = 0.25f;
    inertUntil = Time::unscaledTime() + ActedPause;
}

void PopUpsController::ShowWindow() {
    // Filled first, because RefreshWindow may fit the box to its content and the placing below
    // needs the final size.
    RefreshWindow();
    SetControlActivity(false);
    const Vec2 half = box->size * 0.5f;
    const Vec2 centre = PlaceCentre(options.instantiatePosition, GetRect(), half, options.position,
                                    Vec2{box->localPosition.x, box->localPosition.y} + half);
    box->localPosition = {centre.x - half.x, centre.y - half.y, 0};
    home = box->localPosition;
    if (playOpen) Creator::PlaySound(openClip);
    alpha = 0;
    // Puts the window in its starting state now, before the first update.
    Animate(0);
    phase = Phase::Opening;
    phaseTime = 0;
}

void PopUpsController::Animate(float k) {
    const bool opening = phase != Phase::Closing;
    const WinAnimType kind = opening ? options.inAnim : options.outAnim;
    const float time = opening ? options.inTime : options.outTime;
    const EaseFunction ease = GetEaseFunction(opening ? options.inEase : options.outEase);
    // 0 is the window away, 1 the window in place.
    const float shown =
        opening ? ease(k * time, 1, time > 0 ? time : 1) : 1 - ease(k * time, 1, time > 0 ? time : 1);
    alpha = opening ? k : 1 - k;
    // Scale and place are reset on each step, so an animation kind has to set only what it
    // changes.
    box->localScale = {1, 1, 1};
    box->localPosition = home;
    switch (kind) {
    case WinAnimType::AlphaFade:
        break;
    case WinAnimType::Scale:
        box->localScale = {shown, shown, 1};
        break;
    case WinAnimType::Move: {
        const Vec2 half = box->size * 0.5f;
        const Vec2 away = PlaceCentre(opening ? options.inMoveFrom : options.outMoveTo, GetRect(), half,
                                      options.position, Vec2{home.x, home.y} + half);
        const Vec3 from{away.x - half.x, away.y - half.y, 0};
        // Goes in a straight line from the far point to home: from x = -460 to 40, a shown of 0.5
        // gives -210.
        box->localPosition = from + (home - from) * shown;
        break;
    }
    }
}

// Only starts the exit; CloseEvent comes from update once it has ended. A second call changes
// nothing, so the event is not raised twice for one closing.
void PopUpsController::CloseWindow() {
    if (phase == Phase::Closing || phase == Phase::Closed) return;
    Log::Info("close window");
    SetControlActivity(false);
    if (playClose) Creator::PlaySound(closeClip);
    phase = Phase::Closing;
    phaseTime = 0;
}

void PopUpsController::update() {
    if (phase != Phase::Opening && phase != Phase::Closing) return;
    phaseTime += Time::unscaledDeltaTime();
    const float time = phase == Phase::Opening ? options.inTime : options.outTime;
    // The share of the animation done: 0.1 s into 0.4 s gives 0.25. A time of 0 ends it on the
    // first update.
    const float k = time > 0 ? std::min(1.0f, phaseTime / time) : 1.0f;
    Animate(k);
    if (k < 1) return;
    // A listener may drop the last other reference to the window, so this one keeps it alive until
    // the event has been raised.
    auto keep = shared_from_this();
    if (phase == Phase::Opening) {
        // The phase is set before the event, so a listener can already call CloseWindow.
        phase = Phase::Open;
        SetControlActivity(true);
        IsVisible = true;
        OpenEvent.Raise(*this);
    } else {
        phase = Phase::Closed;
        if (IsDestroyed()) return;
        IsVisible = false;
        CloseEvent.Raise(*this);
    }
}

#include "ui/PopUpsController.h"

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/services/LocalizationService.h"
#include "platform/ui/Button.h"

#include <algorithm>

PopUpsController::PopUpsController(std::string name, Rect boxRect)
    : Panel(std::move(name), {0, 0, 540, 960}, {0, 0, 0, 0.55f}) {
    auto panel = std::make_shared<Panel>("Box", boxRect, Color{0.13f, 0.16f, 0.2f, 0.97f});
    panel->cornerRadius = 18;
    panel->borderWidth = 3;
    panel->borderColor = {0.95f, 0.78f, 0.3f, 1};
    AddChild(panel);
    box = panel.get();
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
    auto f = LockAlive(focused);
    auto* b = dynamic_cast<Button*>(f.get());
    return b && b->interactable && b->ActiveInHierarchy() ? b : nullptr;
}

bool PopUpsController::MoveFocus(int step) {
    const auto buttons = FocusableButtons();
    if (buttons.empty()) return false;
    const auto at = std::find(buttons.begin(), buttons.end(), Focused());
    const int n = static_cast<int>(buttons.size());
    int i = 0;
    if (at != buttons.end()) i = ((static_cast<int>(at - buttons.begin()) + step) % n + n) % n;
    Button* b = buttons[static_cast<size_t>(i)];
    focused = b->weak_from_this();
    if (auto old = LockAlive(focusFrame)) old->Destroy();
    auto frame =
        Node::Create<Panel>(b, "FocusFrame", Rect{-5, -5, b->size.x + 10, b->size.y + 10}, Color{1, 1, 1, 0});
    frame->cornerRadius = b->cornerRadius + 4;
    frame->borderWidth = 4;
    frame->borderColor = {1, 0.9f, 0.35f, 1};
    frame->raycastTarget = false;
    focusFrame = frame;
    return true;
}

bool PopUpsController::PressFocused() {
    Button* b = Focused();
    if (!b && MoveFocus(0)) b = Focused();
    if (!b) return false;
    b->ClickEvent.Raise();
    return true;
}

void PopUpsController::ShowWindow() {
    RefreshWindow();
    SetControlActivity(false);
    alpha = 0;
    phase = Phase::Opening;
    phaseTime = 0;
}

void PopUpsController::CloseWindow() {
    if (phase == Phase::Closing || phase == Phase::Closed) return;
    Log::Info("close window");
    SetControlActivity(false);
    phase = Phase::Closing;
    phaseTime = 0;
}

void PopUpsController::update() {
    if (phase != Phase::Opening && phase != Phase::Closing) return;
    phaseTime += Time::unscaledDeltaTime();
    const float k = fadeTime > 0 ? std::min(1.0f, phaseTime / fadeTime) : 1.0f;
    alpha = phase == Phase::Opening ? k : 1 - k;
    if (k < 1) return;
    auto keep = shared_from_this();
    if (phase == Phase::Opening) {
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

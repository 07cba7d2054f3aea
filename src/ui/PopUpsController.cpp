#include "ui/PopUpsController.h"

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/services/LocalizationService.h"
#include "platform/ui/Button.h"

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

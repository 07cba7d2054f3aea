#include "ui/MatchGUIController.h"

#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "sequencing/SimpleTween.h"
#include "sequencing/TweenSeq.h"
#include "ui/MatchWindows.h"

#include <algorithm>

namespace {
constexpr int PopupCanvasOrder = 100;

void LogQueue(const char* what) {
    Log::Info(std::string(87, '!') + what);
}
} // namespace

MatchGUIController::~MatchGUIController() = default;

void MatchGUIController::awake() {
    if (!RegisterInstance(this)) {
        Destroy();
        return;
    }
    auto c = std::make_shared<Canvas>("PopupCanvas", PopupCanvasOrder);
    AddChild(c);
    c->RunAwake();
    canvas = c;
    // Windows belong to the scene they were opened in.
    sceneUnloading = SceneManager::Get().SceneUnloadingEvent.Subscribe([this](int) {
        for (auto& w : popups)
            if (auto p = LockAlive(w)) p->Destroy();
        popups.clear();
    });
}

void MatchGUIController::onDestroy() {
    sceneUnloading.Reset();
    popups.clear();
    UnregisterInstance();
}

Node& MatchGUIController::WindowParent() {
    if (auto c = LockAlive(canvas)) return *c;
    return *this;
}

void MatchGUIController::Prune() {
    std::erase_if(popups, [](auto& w) { return !Alive(w); });
}

bool MatchGUIController::HasNoPopUp() const {
    return std::none_of(popups.begin(), popups.end(), [](auto& w) { return Alive(w); });
}

bool MatchGUIController::IsOpen(std::string_view windowName) const {
    return std::any_of(popups.begin(), popups.end(), [&](auto& w) {
        auto p = LockAlive(w);
        return p && p->Name() == windowName;
    });
}

std::shared_ptr<PopUpsController> MatchGUIController::ShowPopUp(const WindowFactory& factory,
                                                                WindowCallback openCallBack,
                                                                WindowCallback closeCallBack) {
    if (!factory) return nullptr;
    auto window = factory();
    if (!window) return nullptr;
    WindowParent().AddChild(window);
    window->RunAwake();
    popups.push_back(window);
    std::weak_ptr<PopUpsController> weak = window;
    window->PopUpInit(
        [open = std::move(openCallBack)](PopUpsController& w) {
            if (open) open(w);
        },
        [this, weak, close = std::move(closeCallBack)](PopUpsController& w) {
            auto keep = weak.lock();
            w.Destroy();
            Prune();
            if (close) close(w);
        });
    window->ShowWindow();
    return window;
}

void MatchGUIController::ShowMission(Action closeCallback) {
    const WindowFactory factory =
        missionTemplate ? missionTemplate : WindowFactory([] { return std::make_shared<MissionWindow>(); });
    auto w = ShowPopUp(factory, nullptr, [cb = std::move(closeCallback)](PopUpsController& win) {
        if (auto* mission = dynamic_cast<MissionWindow*>(&win); mission && mission->toMap) {
            SceneManager::Get().LoadScene(0);
            return;
        }
        if (cb) cb();
    });
    if (!w && closeCallback) closeCallback();
}

void MatchGUIController::ShowWin(Action closeCallback) {
    const WindowFactory factory =
        winTemplate ? winTemplate : WindowFactory([] { return std::make_shared<VictoryWindow>(); });
    std::weak_ptr<Node> self = weak_from_this();
    SimpleTween::Value(this, 0, 1, 0.4f)
        .AddCompleteCallBack([this, self, factory, cb = std::move(closeCallback)] {
            if (!Alive(self)) return;
            ShowPopUp(factory, nullptr, [cb](PopUpsController&) {
                if (cb) cb();
            });
        });
}

void MatchGUIController::ShowToolRepair() {
    if (IsOpen("ToolRepairWindow")) return;
    const WindowFactory factory = toolRepairTemplate
                                      ? toolRepairTemplate
                                      : WindowFactory([] { return std::make_shared<ToolRepairWindow>(); });
    ShowPopUp(factory, nullptr, [](PopUpsController& w) {
        if (auto* repair = dynamic_cast<ToolRepairWindow*>(&w); repair && repair->repaired) return;
        SceneManager::Get().LoadScene(0);
    });
}

void MatchGUIController::ShowQuit() {
    if (IsOpen("QuitWindow")) return;
    ShowPopUp(
        [] {
            auto w = std::make_shared<MessageWindow>("quit_title", "quit_text", "button_yes", "button_no");
            w->SetName("QuitWindow");
            return w;
        },
        nullptr,
        [](PopUpsController& w) {
            if (auto* m = dynamic_cast<MessageWindow*>(&w); m && m->answer == MessageWindow::Answer::Yes)
                SceneManager::Get().LoadScene(0);
        });
}

void MatchGUIController::ShowLoose() {
    if (IsOpen("LooseWindow")) return;
    const WindowFactory factory =
        looseTemplate ? looseTemplate : WindowFactory([] { return std::make_shared<LooseWindow>(); });
    ShowPopUp(factory, nullptr, nullptr);
}

void MatchGUIController::ShowTutorial(std::string_view key) {
    if (!TutorialAgrees || !TutorialAgrees(key)) return;
    const std::string text(key);
    const WindowFactory factory = tutorialTemplate ? tutorialTemplate : WindowFactory([text] {
        return std::make_shared<MessageWindow>("tip_caption", text, "button_ok");
    });
    ShowPopUp(factory, nullptr, nullptr);
}

void MatchGUIController::ShowSaveNotice(std::string_view text) {
    ShowPopUp(
        [t = std::string(text)] {
            auto w = std::make_shared<MessageWindow>("Your saved game", t, "OK");
            w->SetName("SaveNoticeWindow");
            w->messageLabel->fontSize = 18;
            return w;
        },
        nullptr, nullptr);
}

bool MatchGUIController::QuitAllowed() {
    if (!Prefs().SavesFailing() || IsOpen("QuitUnsavedWindow")) return true;
    ShowPopUp(
        [] {
            auto w = std::make_shared<MessageWindow>(
                "Progress is not being saved",
                "The disk refuses the saves (is it full?). What happened since then is lost if you quit now.",
                "Quit", "Stay");
            w->SetName("QuitUnsavedWindow");
            return w;
        },
        nullptr,
        [](PopUpsController& w) {
            auto* m = dynamic_cast<MessageWindow*>(&w);
            if (auto* engine = Engine::Instance(); engine && m && m->answer == MessageWindow::Answer::Yes)
                engine->Quit();
        });
    return false;
}

void MatchGUIController::ShowMessage(std::string_view caption, std::string_view message, float showTime,
                                     Action completeCallBack) {
    auto w =
        ShowPopUp([c = std::string(caption),
                   m = std::string(message)] { return std::make_shared<MessageWindow>(c, m, "", "", false); },
                  nullptr, nullptr);
    std::weak_ptr<PopUpsController> weak = w;
    SimpleTween::Value(this, 0, 1, showTime).AddCompleteCallBack([weak, cb = std::move(completeCallBack)] {
        if (cb) cb();
        if (auto win = LockAlive(weak)) win->CloseWindow();
    });
}

void MatchGUIController::AddMapStartAction(Step step) {
    LogQueue("add start actions");
    if (!mapStartActions) mapStartActions = std::make_shared<TweenSeq>();
    mapStartActions->Add(std::move(step));
}

void MatchGUIController::AddMatchMapEndAction(Step step) {
    LogQueue("add end actions");
    if (!matchMapEndActions) matchMapEndActions = std::make_shared<TweenSeq>();
    matchMapEndActions->Add(std::move(step));
}

void MatchGUIController::PlayMapStartActions() {
    Log::Info("play start actions");
    if (auto q = std::exchange(mapStartActions, nullptr)) {
        running.push_back(q);
        q->Start();
    }
    std::erase_if(running, [](auto& s) { return s->IsComplete(); });
}

void MatchGUIController::PlayMatchMapEndActions() {
    Log::Info("play end actions");
    if (auto q = std::exchange(matchMapEndActions, nullptr)) {
        running.push_back(q);
        q->Start();
    }
    std::erase_if(running, [](auto& s) { return s->IsComplete(); });
}

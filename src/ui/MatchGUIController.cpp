/*
 * Opens the game's windows and sends keys to them. Each Show method ends in ShowPopUp, which has a
 * factory make the window, hangs it on the popup canvas, notes it in `popups` as a weak reference
 * and gives it its callbacks; on closing, the window is destroyed and the caller's callback reads
 * the answer from it. The methods differ in the factory, in the guard against a second copy and in
 * what an answer leads to. Apart from that, two queues collect steps for the map's start and the
 * match's end, and each is handed over when it is played.
 */
#include "ui/MatchGUIController.h"

#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "play/MatchBoard.h"
#include "sequencing/SimpleTween.h"
#include "sequencing/TweenSeq.h"
#include "ui/FooterGUIController.h"
#include "ui/MatchWindows.h"
#include "ui/SceneLoader.h"
#include "ui/ShopBoosterWindowController.h"
#include "ui/WarningMessController.h"

#include <algorithm>

namespace {
constexpr int PopupCanvasOrder = 100;

void LogQueue(const char* what) {
    Log::Info(std::string(87, '!') + what);
}
} // namespace

MatchGUIController::~MatchGUIController() = default;

void MatchGUIController::awake() {
    // A second controller destroys itself and leaves before it makes a canvas or subscribes to
    // input.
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
    if (auto* input = Input::Instance()) {
        keys = input->KeyEvent.Subscribe([this](Key k) { OnKey(k); });
        back = input->BackEvent.Subscribe([this] { OnBack(); });
    }
}

PopUpsController* MatchGUIController::TopPopUp() const {
    // From the newest window back. Dead entries are passed over, and so are windows with
    // raycastTarget off: what lets presses through does not take the keys either.
    for (auto it = popups.rbegin(); it != popups.rend(); ++it)
        if (auto p = LockAlive(*it); p && p->raycastTarget) return p.get();
    return nullptr;
}

void MatchGUIController::OnKey(Key key) {
    auto* top = TopPopUp();
    // While the top window is not visible the key is dropped; the windows below it are not asked.
    if (!top || !top->IsVisible) return;
    switch (key) {
    case Key::Tab:
    case Key::Right:
    case Key::Down:
        top->MoveFocus(1);
        break;
    case Key::BackTab:
    case Key::Left:
    case Key::Up:
        top->MoveFocus(-1);
        break;
    case Key::Select:
        top->PressFocused();
        break;
    default:
        break;
    }
}

void MatchGUIController::OnBack() {
    // The map handles its own back button.
    if (!MatchBoard::Instance()) return;
    if (auto* top = TopPopUp()) {
        // The return below stands outside this test, so a top window that is not visible still
        // uses up the back event, and neither a lower window nor the pause gets it.
        if (top->IsVisible) top->Back();
        return;
    }
    // Escape pauses only where the footer's pause button could be pressed: a timed level offers
    // no pause, and while the board locks its menu (a booster or a swap at work) nothing opens.
    if (auto* footer = FooterGUIController::Instance();
        footer && footer->PauseButton->ActiveInHierarchy() && footer->PauseButton->interactable)
        footer->Pause_Click();
}

void MatchGUIController::onDestroy() {
    // The handlers capture `this`, so they are dropped here, before the controller goes.
    sceneUnloading.Reset();
    keys.Reset();
    back.Reset();
    popups.clear();
    UnregisterInstance();
}

Node& MatchGUIController::WindowParent() {
    // Without a living canvas the windows hang on the controller itself, so ShowPopUp still has a
    // parent to give them.
    if (auto c = LockAlive(canvas)) return *c;
    return *this;
}

// Keeps the list short. HasNoPopUp, IsOpen and TopPopUp do not depend on it, as they test each
// entry themselves.
void MatchGUIController::Prune() {
    std::erase_if(popups, [](auto& w) { return !Alive(w); });
}

bool MatchGUIController::HasNoPopUp() const {
    return std::none_of(popups.begin(), popups.end(), [](auto& w) { return Alive(w); });
}

// Compares node names, so a guard in a Show method works only if the window bears exactly the name
// tested. That is why ShowQuit and QuitAllowed rename their MessageWindow.
bool MatchGUIController::IsOpen(std::string_view windowName) const {
    return std::any_of(popups.begin(), popups.end(), [&](auto& w) {
        auto p = LockAlive(w);
        return p && p->Name() == windowName;
    });
}

std::shared_ptr<PopUpsController> MatchGUIController::ShowPopUp(const WindowFactory& factory,
                                                                WindowCallback openCallBack,
                                                                WindowCallback closeCallBack) {
    // Without a factory, or when it makes nothing, the result is null and neither callback runs.
    if (!factory) return nullptr;
    auto window = factory();
    if (!window) return nullptr;
    WindowParent().AddChild(window);
    window->RunAwake();
    // Listed, and given its callbacks below, before ShowWindow, so a window that closes while it
    // is being shown is still destroyed and taken out of the list.
    popups.push_back(window);
    // The close callback is handed to the window itself. Capturing the shared pointer there would
    // let the window keep itself alive.
    std::weak_ptr<PopUpsController> weak = window;
    window->PopUpInit(
        [open = std::move(openCallBack)](PopUpsController& w) {
            if (open) open(w);
        },
        [this, weak, close = std::move(closeCallBack)](PopUpsController& w) {
            // Holds the window to the end of this callback: Destroy may release the last other
            // owner, while `close` still reads the answer from it. Pruning comes before `close`,
            // which may itself open a window and add to the list.
            auto keep = weak.lock();
            w.Destroy();
            Prune();
            if (close) close(w);
        });
    window->ShowWindow();
    return window;
}

void MatchGUIController::ShowMission(Action closeCallback) {
    // A template set on the controller replaces the built-in window; the other methods that have a
    // template choose in the same way.
    const WindowFactory factory =
        missionTemplate ? missionTemplate : WindowFactory([] { return std::make_shared<MissionWindow>(); });
    auto w = ShowPopUp(factory, nullptr, [cb = std::move(closeCallback)](PopUpsController& win) {
        // When the player chose the map, scene 0 is loaded in place of the caller's callback. A
        // template may make another type of window; the cast then fails and the callback runs.
        if (auto* mission = dynamic_cast<MissionWindow*>(&win); mission && mission->toMap) {
            SceneLoader::Load(0);
            return;
        }
        if (cb) cb();
    });
    if (!w && closeCallback) closeCallback();
}

void MatchGUIController::ShowWin(Action closeCallback) {
    const WindowFactory factory =
        winTemplate ? winTemplate : WindowFactory([] { return std::make_shared<VictoryWindow>(); });
    // The window opens only when the tween ends. The controller may be gone by then, so this
    // reference is tested before `this` is used.
    std::weak_ptr<Node> self = weak_from_this();
    SimpleTween::Value(this, 0, 1, 0.4f)
        .AddCompleteCallBack(Action{[this, self, factory, cb = std::move(closeCallback)] {
            if (!Alive(self)) return;
            ShowPopUp(factory, nullptr, [cb](PopUpsController&) {
                if (cb) cb();
            });
        }});
}

void MatchGUIController::ShowToolRepair() {
    if (IsOpen("ToolRepairWindow")) return;
    const WindowFactory factory = toolRepairTemplate
                                      ? toolRepairTemplate
                                      : WindowFactory([] { return std::make_shared<ToolRepairWindow>(); });
    ShowPopUp(factory, nullptr, [](PopUpsController& w) {
        // A repair lets the match go on. Closing without one loads scene 0, and so does a template
        // window of another type, for which the cast gives null.
        if (auto* repair = dynamic_cast<ToolRepairWindow*>(&w); repair && repair->repaired) return;
        SceneLoader::Load(0);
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
            // Any answer but Yes leaves the match as it was.
            if (auto* m = dynamic_cast<MessageWindow*>(&w); m && m->answer == MessageWindow::Answer::Yes)
                SceneLoader::Load(0);
        });
}

void MatchGUIController::ShowLoose() {
    if (IsOpen("LooseWindow")) return;
    const WindowFactory factory =
        looseTemplate ? looseTemplate : WindowFactory([] { return std::make_shared<LooseWindow>(); });
    ShowPopUp(factory, nullptr, nullptr);
}

void MatchGUIController::ShowPause(WindowCallback openCallBack, WindowCallback closeCallBack) {
    if (IsOpen("PauseWindow")) return;
    ShowPopUp([] { return std::make_shared<PauseWindow>(); }, std::move(openCallBack),
              std::move(closeCallBack));
}

void MatchGUIController::ShowBoostsShop() {
    if (IsOpen("ShopBoosterWindow")) return;
    ShowPopUp([] { return std::make_shared<ShopBoosterWindowController>(); }, nullptr, nullptr);
}

void MatchGUIController::ShowInGameShopBooster(const std::string& itemID) {
    Log::Info(itemID);
    // Set before the window is made, so a new shop window finds it in place. If the shop is
    // already open, no second window is made.
    ShopBoosterWindowController::ID = itemID;
    ShowBoostsShop();
}

void MatchGUIController::ShowNoMoves(Action giveUp) {
    // A call that comes while the window is open drops its giveUp; the open window keeps the one
    // it was made with.
    if (IsOpen("NoMovesWindow")) return;
    // With nothing that could help there is nothing to ask.
    if (NoMovesWindow::Offers(BoosterOffer::StuckBoard()).empty()) {
        if (giveUp) giveUp();
        return;
    }
    // The window receives giveUp and decides about calling it. No close callback is set, so
    // closing alone does not give up from here.
    ShowPopUp([g = std::move(giveUp)] { return std::make_shared<NoMovesWindow>(g); }, nullptr, nullptr);
}

void MatchGUIController::ShowOutOfMoves() {
    // An open loose window stops this too, so no boosters are offered once the loss is on screen.
    if (IsOpen("OutOfMovesWindow") || IsOpen("LooseWindow")) return;
    const auto offer = BoosterOffer::OutOfMoves();
    // With nothing to offer, the loss is shown at once. Otherwise ShowLoose becomes the give-up
    // action of the offer window, which is the same class that ShowNoMoves uses, made with a
    // different offer.
    if (NoMovesWindow::Offers(offer).empty()) {
        ShowLoose();
        return;
    }
    ShowPopUp([this, offer] { return std::make_shared<NoMovesWindow>([this] { ShowLoose(); }, offer); },
              nullptr, nullptr);
}

void MatchGUIController::ShowTutorial(std::string_view key) {
    // As long as TutorialAgrees is unset, no tutorial is shown. The key serves both for this
    // question and as the message of the built-in window; a template is not given the key.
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
            // Taller than a message: the notice may name the kept file, a value and the backup.
            w->Box().SetRect({30, 230, 480, 500});
            // The parts are placed by hand to suit this box: the caption ends at 66, the message
            // runs from 70 to 400 and the button from 415 to 475, within the height of 500.
            // Changing one height means moving what lies below it.
            w->captionLabel->SetRect({20, 16, 440, 50});
            w->messageLabel->SetRect({20, 70, 440, 330});
            w->messageLabel->fontSize = 18;
            w->yesButton->SetRect({150, 415, 180, 60});
            return w;
        },
        nullptr, nullptr);
}

// True lets the caller go on quitting. False means that the question has been opened instead, and
// its Yes quits through the engine. Asking again while the question is open gives true, so a
// second request to quit is not held back.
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
    ShowTimed([c = std::string(caption),
               m = std::string(message)] { return std::make_shared<MessageWindow>(c, m, "", "", false); },
              showTime, std::move(completeCallBack));
}

void MatchGUIController::ShowMessageTopWarning(std::string_view caption, std::string_view message,
                                               float showTime) {
    ShowTimed([c = std::string(caption),
               m = std::string(message)] { return std::make_shared<TopNotice>(c, m, true); },
              showTime, nullptr);
}

void MatchGUIController::ShowMessageTopNotify(std::string_view caption, std::string_view message,
                                              float showTime) {
    ShowTimed([c = std::string(caption),
               m = std::string(message)] { return std::make_shared<TopNotice>(c, m, false); },
              showTime, nullptr);
}

std::shared_ptr<PopUpsController> MatchGUIController::CreateMessage(std::string_view caption,
                                                                    std::string_view message, Action yes,
                                                                    Action cancel, Action no) {
    // Tells the window which answers have a handler. Read before the handlers are moved into the
    // close callback, since a moved-from function no longer says whether it was set.
    const bool y = yes != nullptr, c = cancel != nullptr, n = no != nullptr;
    return ShowPopUp(
        [cap = std::string(caption), text = std::string(message), y, c, n] {
            return std::make_shared<WarningMessController>(cap, text, y, c, n);
        },
        nullptr,
        [yes = std::move(yes), cancel = std::move(cancel), no = std::move(no)](PopUpsController& w) {
            auto* m = dynamic_cast<WarningMessController*>(&w);
            if (!m) return;
            switch (m->answer) {
            case MessageAnswer::Yes:
                if (yes) yes();
                break;
            case MessageAnswer::Cancel:
                if (cancel) cancel();
                break;
            case MessageAnswer::No:
                if (no) no();
                break;
            // Closed without an answer: no handler runs.
            case MessageAnswer::None:
                break;
            }
        });
}

void MatchGUIController::ShowMessageWithCloseButton(std::string_view caption, std::string_view message,
                                                    Action cancel) {
    // CreateMessage takes a null handler to mean that the answer is not offered, so a missing
    // cancel is replaced by one that does nothing.
    CreateMessage(caption, message, nullptr, cancel ? std::move(cancel) : Action([] {}), nullptr);
}

void MatchGUIController::ShowMessageWithYesCloseButton(std::string_view caption, std::string_view message,
                                                       Action yes, Action cancel) {
    CreateMessage(caption, message, std::move(yes), cancel ? std::move(cancel) : Action([] {}), nullptr);
}

void MatchGUIController::ShowMessageWithYesNoButton(std::string_view caption, std::string_view message,
                                                    Action yes, Action no) {
    CreateMessage(caption, message, std::move(yes), nullptr, no ? std::move(no) : Action([] {}));
}

void MatchGUIController::ShowMessageWithYesNoCloseButton(std::string_view caption, std::string_view message,
                                                         Action yes, Action cancel, Action no) {
    CreateMessage(caption, message, std::move(yes), cancel ? std::move(cancel) : Action([] {}),
                  no ? std::move(no) : Action([] {}));
}

// The tween runs on the controller, not on the window, so completeCallBack is called when the time
// is up even if the window was closed earlier or never made. It runs before the window is closed.
void MatchGUIController::ShowTimed(const WindowFactory& factory, float showTime, Action completeCallBack) {
    auto w = ShowPopUp(factory, nullptr, nullptr);
    std::weak_ptr<PopUpsController> weak = w;
    SimpleTween::Value(this, 0, 1, showTime).AddCompleteCallBack([weak, cb = std::move(completeCallBack)] {
        if (cb) cb();
        if (auto win = LockAlive(weak)) win->CloseWindow();
    });
}

void MatchGUIController::AddMapStartAction(Step step) {
    LogQueue("add start actions");
    // Made with the first step. Later steps join the same queue until PlayMapStartActions takes
    // it.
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
    // The queue leaves the member before it starts, so steps added while it runs go into a new
    // queue for the next play, and a second call does not start the same steps again. `running`
    // keeps the started queue alive until it is complete.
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
    // Both play methods share this list. A queue that completes at once is dropped here; a longer
    // one stays until the next call of either method after its end.
    std::erase_if(running, [](auto& s) { return s->IsComplete(); });
}

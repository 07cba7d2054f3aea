#pragma once

#include "platform/Event.h"
#include "platform/Node.h"
#include "platform/SingleInstance.h"
#include "platform/input/Input.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Canvas;
class PopUpsController;
class TweenSeq;

// The GUI manager: opens the game's popup windows on its own canvas above everything else, keeps
// the list of open popups, and holds the two shared queues of deferred steps: the end-of-match
// queue (played when the victory window closes, before the map loads) and the map-start queue.
// It lives across scenes (under the persistent root); open windows go with their scene.
class MatchGUIController : public Node, public SingleInstance<MatchGUIController> {
  public:
    using WindowFactory = std::function<std::shared_ptr<PopUpsController>()>;
    using WindowCallback = std::function<void(PopUpsController&)>;
    using Step = std::function<void(Action continuation)>;

    MatchGUIController() : Node("MatchGUIController") {}
    ~MatchGUIController() override;

    void awake() override;
    void onDestroy() override;

    // Creates the window, shows it and wires its open and close: on open it joins PopupsList and
    // openCallBack runs; on close it leaves the list, is destroyed, then closeCallBack runs.
    // None for an absent factory.
    std::shared_ptr<PopUpsController> ShowPopUp(const WindowFactory& factory, WindowCallback openCallBack,
                                                WindowCallback closeCallBack);
    [[nodiscard]] bool HasNoPopUp() const;
    // The open window in front that takes presses (notices at the top do not); none when there is
    // no such window.
    [[nodiscard]] PopUpsController* TopPopUp() const;
    // Keyboard use of the window in front: Tab and the arrows move the focus, Select presses.
    void OnKey(Key key);
    // Escape in the match scene: the window in front takes it, else the play pauses.
    void OnBack();
    // Whether a window of that name is open.
    [[nodiscard]] bool IsOpen(std::string_view windowName) const;
    [[nodiscard]] const std::vector<std::weak_ptr<PopUpsController>>& PopupsList() const { return popups; }

    // The windows of the match scene.
    void ShowMission(Action closeCallback);
    // Waits 400 ms, then opens the victory window.
    void ShowWin(Action closeCallback);
    // The repair window of a worn tool: after a granted video the play goes on, else the map loads.
    void ShowToolRepair();
    // The leave-the-play question: Yes loads the map (the contract keeps what it saved).
    void ShowQuit();
    // The failed-level window, once: Replay starts the level again at once, Map goes to the map.
    void ShowLoose();
    // The pause window; openCallBack runs when it has opened (it pauses the board).
    void ShowPause(WindowCallback openCallBack, WindowCallback closeCallBack);
    // The booster shop with every offer, or with the offers of one booster (the id is logged).
    void ShowBoostsShop();
    void ShowInGameShopBooster(const std::string& itemID);
    // No swap is possible: the boosters that can help, or giving up.
    void ShowNoMoves(Action giveUp);
    // The moves ran out: more moves from a booster the player owns or can buy, else (or on
    // giving up) the failed-level window.
    void ShowOutOfMoves();
    // Opens the tutorial window only when a tutorial manager exists and agrees to show the key.
    void ShowTutorial(std::string_view key);
    // The window at start that says what happened to a damaged save and what was kept.
    void ShowSaveNotice(std::string_view text);
    // Asked before quitting while saves fail. True when the game may quit now: saving works, or
    // the question is already open and the player asks again. Otherwise opens the question, whose
    // Quit button ends the game.
    [[nodiscard]] bool QuitAllowed();
    // A notice that closes itself after showTime seconds, then calls completeCallBack. Its texts are
    // shown as given: callers compose them from the tables.
    void ShowMessage(std::string_view caption, std::string_view message, float showTime,
                     Action completeCallBack);
    // Notices at the top that leave the play usable: a refusal, a confirmation.
    void ShowMessageTopWarning(std::string_view caption, std::string_view message, float showTime);
    void ShowMessageTopNotify(std::string_view caption, std::string_view message, float showTime);

    // A message box with a button per given callback (yes, cancel, no); after the window has
    // closed and is destroyed, the callback of the pressed button runs (none for Escape).
    std::shared_ptr<PopUpsController> CreateMessage(std::string_view caption, std::string_view message,
                                                    Action yes, Action cancel, Action no);
    // The usual boxes: each shows the buttons in its name, with or without a callback.
    void ShowMessageWithCloseButton(std::string_view caption, std::string_view message, Action cancel);
    void ShowMessageWithYesCloseButton(std::string_view caption, std::string_view message, Action yes,
                                       Action cancel);
    void ShowMessageWithYesNoButton(std::string_view caption, std::string_view message, Action yes,
                                    Action no);
    void ShowMessageWithYesNoCloseButton(std::string_view caption, std::string_view message, Action yes,
                                         Action cancel, Action no);

    // The deferred queues.
    void AddMapStartAction(Step step);
    void AddMatchMapEndAction(Step step);
    void PlayMapStartActions();
    void PlayMatchMapEndActions();

    // The window templates; empty ones fall back to the plain built-in windows.
    WindowFactory missionTemplate;
    WindowFactory winTemplate;
    WindowFactory toolRepairTemplate;
    WindowFactory looseTemplate;
    WindowFactory tutorialTemplate;

    // The tutorial manager's consent for a key; absent means no tutorial manager.
    static inline std::function<bool(std::string_view key)> TutorialAgrees;

    // Shared across scenes; detached when played so that steps added later form a new queue.
    static inline std::shared_ptr<TweenSeq> mapStartActions;
    static inline std::shared_ptr<TweenSeq> matchMapEndActions;

  private:
    [[nodiscard]] Node& WindowParent();
    void Prune();
    // Opens the window and closes it after showTime seconds, calling completeCallBack first.
    void ShowTimed(const WindowFactory& factory, float showTime, Action completeCallBack);

    std::vector<std::weak_ptr<PopUpsController>> popups;
    std::weak_ptr<Canvas> canvas;
    std::vector<std::shared_ptr<TweenSeq>> running;
    Connection sceneUnloading;
    Connection keys;
    Connection back;
};

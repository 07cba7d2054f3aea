/*
 * Lets the keyboard work the buttons of a scene. Keys arrive through one subscription and are
 * dropped while a popup is open; otherwise number keys go to the boosters, and the rest move or
 * press the focus. The reachable buttons are gathered anew for each key, so the focus follows what
 * the scene shows at that moment. On a board scene, having no focus means that the keys belong to
 * the board.
 */
#include "ui/SceneKeys.h"

#include "platform/SceneManager.h"
#include "platform/ui/Button.h"
#include "ui/FooterBoosterHelper.h"
#include "ui/FooterGUIController.h"
#include "ui/MatchGUIController.h"

#include <algorithm>

SceneKeys::SceneKeys(bool board) : Node("SceneKeys"), boardScene(board) {}

void SceneKeys::awake() {
    if (!RegisterInstance(this)) {
        // A second instance removes itself before subscribing, so one key press is not handled
        // twice.
        Destroy();
        return;
    }
    if (auto* input = Input::Instance()) keys = input->KeyEvent.Subscribe([this](Key k) { OnKey(k); });
}

// The window answers the keys meanwhile; a frame left on a button under it would tell otherwise.
void SceneKeys::update() {
    auto* gui = MatchGUIController::Instance();
    focus.ShowFrame(!(gui && gui->TopPopUp()));
}

void SceneKeys::onDestroy() {
    keys.Reset();
    UnregisterInstance();
}

void SceneKeys::OnKey(Key key) {
    if (auto* gui = MatchGUIController::Instance(); gui && gui->TopPopUp()) return;
    // A number key ends here in every scene, but presses a booster only on a board.
    if (const int n = KeyNumber(key)) {
        if (boardScene) PressBooster(n);
        return;
    }
    // On a board the arrows move the focus only once a button has it.
    const bool ours = !boardScene || HasFocus();
    switch (key) {
    case Key::Tab:
        Step(1);
        break;
    case Key::BackTab:
        Step(-1);
        break;
    case Key::Right:
    case Key::Down:
        if (ours) focus.Move(ReachableButtons(SceneManager::Get().Root()), 1);
        break;
    case Key::Left:
    case Key::Up:
        if (ours) focus.Move(ReachableButtons(SceneManager::Get().Root()), -1);
        break;
    case Key::Select:
        // Without a focus the first press only shows where it is.
        if (HasFocus())
            focus.Press(ReachableButtons(SceneManager::Get().Root()));
        else if (!boardScene)
            focus.Move(ReachableButtons(SceneManager::Get().Root()), 0);
        break;
    default:
        break;
    }
}

// With buttons A, B and C on a board, Tab goes A, B, C, board, A, and stepping back from the board
// lands on C. Other scenes leave the wrapping to the focus itself.
void SceneKeys::Step(int step) {
    const auto buttons = ReachableButtons(SceneManager::Get().Root());
    if (buttons.empty()) return;
    const auto at = std::find(buttons.begin(), buttons.end(), focus.Focused());
    if (boardScene) {
        // The board is one more stop of the ring, between the last button and the first.
        if (at == buttons.end()) {
            focus.Set(step > 0 ? buttons.front() : buttons.back());
            return;
        }
        if ((step > 0 && at + 1 == buttons.end()) || (step < 0 && at == buttons.begin())) {
            focus.Set(nullptr);
            return;
        }
    }
    focus.Move(buttons, step);
}

void SceneKeys::PressBooster(int number) {
    auto* footer = FooterGUIController::Instance();
    if (!footer || !footer->BoostersParent) return;
    int i = 0;
    for (const auto& child : footer->BoostersParent->Children()) {
        auto* helper = dynamic_cast<FooterBoosterHelper*>(child.get());
        // Numbers start at 1 and count only live helpers, so one being destroyed does not shift
        // the rest. A helper whose button is out of reach keeps its number, and its key then does
        // nothing.
        if (!helper || helper->IsDestroyed() || ++i != number) continue;
        const auto reachable = ReachableButtons(SceneManager::Get().Root());
        if (std::find(reachable.begin(), reachable.end(), helper->boosterButton) != reachable.end())
            helper->boosterButton->Press();
        return;
    }
}

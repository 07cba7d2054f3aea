/*
 * Checks the message boxes the interface controller opens, and the rule that places a panel in its
 * parent. A message gets up to three callbacks; they decide which buttons show, and the chosen one
 * runs only after the exit animation has ended and the window is destroyed. Timed notices close
 * without an answer, and keyboard focus moves through the buttons in a ring. The tests run frames
 * of 1/30 s to get past entrance, waiting time and exit.
 */
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/ui/Button.h"
#include "sequencing/SimpleTween.h"
#include "ui/MatchGUIController.h"
#include "ui/WarningMessController.h"
#include "ui/WindowOpions.h"

#include <gtest/gtest.h>

namespace {
struct MessageBox : ::testing::Test {
    void SetUp() override {
        Log::SetQuiet(true);
        SceneManager::Get().Clear();
        Time::Reset();
        // Tweens are kept globally, so those left over from an earlier test are dropped before new
        // windows start theirs.
        SimpleTween::Reset();
        gui = Node::Create<MatchGUIController>(&SceneManager::Get().Persistent());
    }
    void TearDown() override { SceneManager::Get().Clear(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Time::Advance(1.0f / 30);
            SceneManager::Get().Update();
        }
    }
    // Null when no window takes the top place or when the top one is of another type.
    [[nodiscard]] WarningMessController* Top() const {
        return dynamic_cast<WarningMessController*>(gui->TopPopUp());
    }
    std::shared_ptr<MatchGUIController> gui;
};

// Asks for the whole chain of parents, so a button under a hidden parent counts as hidden. A null
// button does too.
bool Shown(const Button* b) {
    return b && b->ActiveInHierarchy();
}
} // namespace

TEST_F(MessageBox, OnlyTheButtonsWithACallbackAreShown) {
    struct Case {
        bool yes, cancel, no;
    } const cases[] = {{false, true, false}, {true, true, false}, {true, false, true}, {true, true, true}};
    for (const auto& c : cases) {
        auto some = [] {};
        // A null callback is what hides a button; what a callback would do plays no part here, so
        // one empty lambda serves for all three.
        gui->CreateMessage("Caption", "Text", c.yes ? Action(some) : nullptr,
                           c.cancel ? Action(some) : nullptr, c.no ? Action(some) : nullptr);
        auto* m = Top();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(Shown(m->yesButton), c.yes);
        EXPECT_EQ(Shown(m->cancelButton), c.cancel);
        EXPECT_EQ(Shown(m->noButton), c.no);
        // Destroyed directly, with no exit animation, so the next round finds its own message on
        // top.
        m->Destroy();
    }
}

TEST_F(MessageBox, TheAnswersCallbackRunsOnceTheWindowIsDestroyed) {
    std::vector<std::string> ran;
    std::weak_ptr<Node> window;
    gui->ShowMessageWithYesNoCloseButton(
        "Sell?", "All of it", [&] { ran.push_back("yes"); },
        [&] {
            ran.push_back("cancel");
            EXPECT_FALSE(Alive(window)) << "the window is destroyed before its callback";
        },
        [&] { ran.push_back("no"); });
    // The callbacks captured this variable by reference, so filling it in after the message was
    // created is early enough for the check inside the cancel callback.
    window = Top()->weak_from_this();
    // Lets the entrance end before the answer is given.
    Frames(10);
    Top()->cancelButton->ClickEvent.Raise();
    EXPECT_TRUE(ran.empty()) << "nothing runs before the exit animation has ended";
    Frames(10);
    EXPECT_EQ(ran, std::vector<std::string>{"cancel"});
    EXPECT_TRUE(gui->HasNoPopUp());

    // Escape closes with no answer: no callback at all.
    gui->ShowMessageWithYesNoButton(
        "Sell?", "All of it", [&] { ran.push_back("yes"); }, nullptr);
    Frames(10);
    EXPECT_TRUE(Shown(Top()->noButton)) << "the No button shows without a callback too";
    // Going back is neither Yes nor No, so the list keeps its one entry from the first message.
    Top()->Back();
    Frames(10);
    EXPECT_EQ(ran.size(), 1u);
}

TEST_F(MessageBox, ATimedNoticeClosesItselfAndCallsBackAfterItsTime) {
    int called = 0;
    gui->ShowMessage("", "Rewarded ad not loaded", 2, [&] { ++called; });
    // 55 frames are about 1.83 s, just short of the 2 s asked for. The next 10 bring it to about
    // 2.17 s, where the callback has run exactly once.
    Frames(55);
    EXPECT_EQ(called, 0);
    EXPECT_FALSE(gui->HasNoPopUp());
    Frames(10);
    EXPECT_EQ(called, 1) << "after 2 s, with nothing pressed";
    // Leaves time for the exit animation, and the callback's count was checked before it.
    Frames(10);
    EXPECT_TRUE(gui->HasNoPopUp());

    gui->ShowMessageTopWarning("", "notify_no_diamonds", 3);
    ASSERT_EQ(gui->PopupsList().size(), 1u);
    // Taken from the list, because a top notice is not reported as the top pop-up.
    auto notice = LockAlive(gui->PopupsList().front());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(gui->TopPopUp(), nullptr) << "keys and the back button pass it by";
    EXPECT_FALSE(notice->raycastTarget) << "the play goes on under a top notice";
    Frames(10);
    EXPECT_LT(notice->Box().CanvasRect().y, 20) << "at the top of the screen";
    // With the 10 frames before, 100 frames or about 3.33 s have passed: the 3 s of the notice and
    // some time for its exit.
    Frames(90);
    EXPECT_TRUE(gui->HasNoPopUp());
}

TEST_F(MessageBox, TheKeyboardFocusStepsThroughTheButtonsAndPressesTheFocusedOne) {
    std::string pressed;
    gui->ShowMessageWithYesNoCloseButton(
        "?", "?", [&] { pressed = "yes"; }, [&] { pressed = "cancel"; }, [&] { pressed = "no"; });
    auto* m = Top();
    // A key pressed during the entrance is dropped, not kept for later: the first Tab after it
    // lands on Yes, not on the second button.
    gui->OnKey(Key::Tab);
    EXPECT_EQ(m->Focused(), nullptr) << "keys wait for the entrance to end";
    Frames(10);
    gui->OnKey(Key::Tab);
    EXPECT_EQ(m->Focused(), m->yesButton);
    gui->OnKey(Key::Tab);
    // Two more steps from Yes reach Cancel, and the next one is back at Yes, so the ring has three
    // stops.
    gui->OnKey(Key::Tab);
    EXPECT_EQ(m->Focused(), m->cancelButton);
    gui->OnKey(Key::Tab);
    EXPECT_EQ(m->Focused(), m->yesButton) << "the focus wraps";
    // Backwards from the first button the focus wraps to the last, which is Cancel, and Select
    // then presses it.
    gui->OnKey(Key::BackTab);
    gui->OnKey(Key::Select);
    Frames(10);
    EXPECT_EQ(pressed, "cancel");
}

TEST(WindowOpions, ThePlacementTableOfAPanelInItsParent) {
    const Rect parent{0, 0, 540, 960};
    // Half the panel's size, the distance from its centre to its edges. An Out position puts the
    // centre that far beyond the parent's edge, so the panel just touches it from outside: -100 on
    // the left, 960 + 50 = 1010 at the bottom. An In position goes the same distance inwards,
    // giving 100 and 910.
    const Vec2 half{100, 50};
    struct Case {
        WindowOpions::Position p;
        Vec2 centre;
    } const cases[] = {
        {WindowOpions::Position::LeftMiddleOut, {-100, 480}},
        {WindowOpions::Position::RightMiddleOut, {640, 480}},
        {WindowOpions::Position::MiddleBottomOut, {270, 1010}},
        {WindowOpions::Position::MiddleTopOut, {270, -50}},
        {WindowOpions::Position::LeftMiddleIn, {100, 480}},
        {WindowOpions::Position::RightMiddleIn, {440, 480}},
        {WindowOpions::Position::MiddleBottomIn, {270, 910}},
        {WindowOpions::Position::MiddleTopIn, {270, 50}},
        {WindowOpions::Position::CustomPosition, {33, 44}},
        {WindowOpions::Position::AsIs, {7, 8}},
        {WindowOpions::Position::Center, {270, 480}},
    };
    // The point {33, 44} matters for CustomPosition alone, and {7, 8} for AsIs alone; the other
    // positions follow from the parent and the half size.
    for (const auto& c : cases)
        EXPECT_EQ(PlaceCentre(c.p, parent, half, {33, 44}, {7, 8}), c.centre) << static_cast<int>(c.p);
}

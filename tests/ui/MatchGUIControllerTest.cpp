/*
 * Drives the match's interface controller frame by frame, without a real window or clock. It
 * covers the queue of map start steps, the life of a pop-up from opening to its close callback,
 * the tutorial's permission hook, and what happens to quitting when saves fail. Opening and
 * closing take time, so the tests run frames between an action and the check of its result.
 * Queues, hooks, preferences and the time scale are global and have to be put back after use.
 */
#include "ui/MatchGUIController.h"

#include "platform/Engine.h"
#include "platform/FaultyVfs.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/SqliteStore.h"
#include "platform/TempDir.h"
#include "platform/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "sequencing/TweenSeq.h"
#include "ui/MatchWindows.h"
#include "ui/SaveWarning.h"

#include <gtest/gtest.h>

namespace {
// The step queues are static and the scene manager is global, so both are emptied before and after
// each test. A step left behind would hold references to locals of a finished test.
struct Gui : ::testing::Test {
    void SetUp() override {
        Log::SetQuiet(true);
        SceneManager::Get().Clear();
        Time::Reset();
        MatchGUIController::mapStartActions.reset();
        MatchGUIController::matchMapEndActions.reset();
        gui = Node::Create<MatchGUIController>(&SceneManager::Get().Persistent());
    }
    void TearDown() override {
        SceneManager::Get().Clear();
        MatchGUIController::mapStartActions.reset();
        MatchGUIController::matchMapEndActions.reset();
    }
    // Time moves in steps of 1/30 s, so the usual ten frames are a third of a second, enough for a
    // window to finish opening or closing.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Time::Advance(1.0f / 30);
            SceneManager::Get().Update();
        }
    }
    std::shared_ptr<MatchGUIController> gui;
};
} // namespace

TEST_F(Gui, AStepAddedWhileTheQueuePlaysWaitsForTheNextPlay) {
    std::vector<std::string> ran;
    Action held;
    gui->AddMapStartAction([&](Action k) {
        ran.push_back("first");
        // The continuation is kept instead of called, which leaves the queue halfway through its
        // play.
        held = k;
    });
    gui->PlayMapStartActions();
    EXPECT_EQ(MatchGUIController::mapStartActions, nullptr) << "the played queue is detached";
    // The played queue was detached, so this step goes into a new one and has to wait for its own
    // play.
    gui->AddMapStartAction([&](Action k) {
        ran.push_back("late");
        k();
    });
    // Ends the first play. The late step is already registered by now and must still not run.
    held();
    EXPECT_EQ(ran, std::vector<std::string>{"first"});
    gui->PlayMapStartActions();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "late"}));
}

TEST_F(Gui, AWindowJoinsTheListWhenOpenAndIsDestroyedBeforeItsCloseCallback) {
    int closed = 0;
    // Weak, so that the test itself does not keep the window alive; the expiry check at the end
    // then shows that no owner is left.
    std::weak_ptr<PopUpsController> seen;
    auto w = gui->ShowPopUp([] { return std::make_shared<MessageWindow>("Caption", "Text", "OK"); }, nullptr,
                            [&](PopUpsController& win) {
                                ++closed;
                                EXPECT_TRUE(win.IsDestroyed());
                            });
    seen = w;
    w.reset();
    // The window already counts as open before a single frame has run.
    EXPECT_FALSE(gui->HasNoPopUp());
    Frames(10);
    auto open = seen.lock();
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->IsVisible);
    open->CloseWindow();
    // Drops the test's last strong reference, without which the window could not expire after
    // closing.
    open.reset();
    Frames(10);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(gui->HasNoPopUp());
    EXPECT_TRUE(seen.expired());
    // With no factory there is nothing to open, and the result is null.
    EXPECT_EQ(gui->ShowPopUp(nullptr, nullptr, nullptr), nullptr);
}

TEST_F(Gui, WindowsWorkWhileTheGameIsPausedAndGoWithTheirScene) {
    SceneManager::Get().Register(5, [](Node&) {});
    SceneManager::Get().LoadScene(5);
    Frames(1);
    // Game time stands still from here, although the frames below keep running.
    Time::SetTimeScale(0);
    auto w = gui->ShowPopUp([] { return std::make_shared<LooseWindow>(); }, nullptr, nullptr);
    Frames(10);
    EXPECT_TRUE(w->IsVisible) << "the fade runs on real time";
    // Loads the scene that is already active, which still takes down its windows. The shared
    // pointer w keeps the object readable for the check after it was destroyed.
    SceneManager::Get().LoadScene(5);
    Frames(1);
    EXPECT_TRUE(w->IsDestroyed());
    EXPECT_TRUE(gui->HasNoPopUp());
    Time::SetTimeScale(1);
}

TEST_F(Gui, TheTutorialOpensOnlyWhenItsManagerAgrees) {
    gui->ShowTutorial("tutorial_combo");
    EXPECT_TRUE(gui->HasNoPopUp()) << "no tutorial manager";
    std::vector<std::string> asked;
    // The hook is static and captures a local by reference, so it must be cleared before the test
    // ends.
    MatchGUIController::TutorialAgrees = [&](std::string_view key) {
        asked.emplace_back(key);
        return key == "tutorial_falling";
    };
    gui->ShowTutorial("tutorial_combo");
    EXPECT_TRUE(gui->HasNoPopUp());
    gui->ShowTutorial("tutorial_falling");
    EXPECT_FALSE(gui->HasNoPopUp());
    // The hook is asked once for each request made while it is set; the request before that left
    // no trace.
    EXPECT_EQ(asked, (std::vector<std::string>{"tutorial_combo", "tutorial_falling"}));
    MatchGUIController::TutorialAgrees = nullptr;
}

// Through the real store on a disk that refuses its writes.
TEST_F(Gui, WhileSavesFailTheWarningShowsAndQuittingAsksFirst) {
    // Declared before the store, so the store is destroyed first and its file is closed before the
    // folder goes.
    TempDir dir;
    auto store = FaultyVfs::OpenStore(dir / "save.db");
    ASSERT_TRUE(store);
    SetPrefs(store.get());
    Engine engine;
    auto warning = Node::Create<SaveWarning>(gui.get(), Rect{0, 0, 300, 30});
    Frames(1);
    EXPECT_FALSE(warning->strip->ActiveSelf());
    EXPECT_TRUE(gui->QuitAllowed()) << "saving works: nothing to ask";

    // The store was opened on a working disk; from here its writes fail with SQLITE_FULL, SQLite's
    // code for a full disk. The value and the flush below force a write, as the failure is noticed
    // only when one is tried.
    FaultyVfs::DoomOpenFiles(SQLITE_FULL);
    store->SetInt("parts", 936);
    store->Flush();
    ASSERT_TRUE(store->SavesFailing());
    Frames(1);
    EXPECT_TRUE(warning->strip->ActiveSelf());
    // This call does more than answer: it refuses to quit and also opens the question that is
    // looked up below.
    EXPECT_FALSE(gui->QuitAllowed());
    Frames(10);
    MessageWindow* question = nullptr;
    // The list holds weak pointers, so an entry may already be gone. The window is found by its
    // name, not by its place in the list.
    for (auto& w : gui->PopupsList())
        if (auto p = w.lock(); p && p->Name() == "QuitUnsavedWindow")
            question = dynamic_cast<MessageWindow*>(p.get());
    ASSERT_NE(question, nullptr);
    // Being allowed to quit is not yet a request: the engine's flag stays unset until Yes is
    // pressed and the window has closed.
    EXPECT_TRUE(gui->QuitAllowed()) << "asked again while the question is open: the player insists";
    EXPECT_FALSE(engine.QuitRequested());
    question->yesButton->ClickEvent.Raise();
    Frames(10);
    EXPECT_TRUE(engine.QuitRequested());
    // The store is local to this test, so the global preferences must let go of it before it is
    // destroyed.
    SetPrefs(nullptr);
}

TEST_F(Gui, TheSaveNoticeSaysWhatHappened) {
    gui->ShowSaveNotice("The saved game was damaged.");
    Frames(10);
    // Fatal, because the front of the list is read next.
    ASSERT_EQ(gui->PopupsList().size(), 1u);
    auto* w = dynamic_cast<MessageWindow*>(gui->PopupsList().front().lock().get());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Name(), "SaveNoticeWindow");
    EXPECT_EQ(w->messageLabel->text, "The saved game was damaged.");
    w->yesButton->ClickEvent.Raise();
    Frames(10);
    EXPECT_TRUE(gui->HasNoPopUp());
}

/*
 * Checks which of two routes a finished storage upgrade takes to the player, depending on the
 * scene that is loaded. Setup builds a GUI manager and a storage under the persistent node, so
 * both outlive scene changes, and then wires the static upgrade hooks. Each test picks a scene,
 * starts and forces the upgrade, and reads the result from the static map-start queue and the open
 * message window.
 */
#include "economy/GarbageSettings.h"
#include "economy/Storage.h"
#include "economy/UpgradeNotices.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/render/AssetRoot.h"
#include "platform/ui/Label.h"
#include "sequencing/TweenSeq.h"
#include "services/GameServices.h"
#include "ui/MatchGUIController.h"
#include "ui/MatchScene.h"
#include "ui/MatchWindows.h"

#include <gtest/gtest.h>

// A finished upgrade reaches the player through the GUI manager: at once on the map, through the
// map-start queue from the match scene.
namespace {
struct UpgradeNoticeTest : ::testing::Test {
    void SetUp() override {
        Log::SetQuiet(true);
        SetPrefs(&store);
        SceneManager::Get().Clear();
        Time::Reset();
        // The queue is static and would carry over from an earlier test; the map test relies on it
        // starting out null.
        MatchGUIController::mapStartActions.reset();
        // Scenes 0 (map) and 1 (match) get empty builders, since only the index matters here.
        SceneManager::Get().Register(0, [](Node&) {});
        SceneManager::Get().Register(1, [](Node&) {});
        auto& persistent = SceneManager::Get().Persistent();
        gui = Node::Create<MatchGUIController>(&persistent);
        Node::Create<GarbageSettings>(&persistent);
        // Two levels are enough: one upgrade goes from the first to the second, which the notice
        // calls level 2.
        storage = Node::Create<Storage>(&persistent,
                                        std::vector<StorageLevel>{{0, 0, 10, 0, 0}, {0, 0, 20, 60, 1}});
        std::string error;
        ASSERT_TRUE(
            GameServices::Install({AssetPath("localization"), ContentPath("ads_settings.json"), {}}, error))
            << error;
        MatchScene::WireUpgradeNotices();
        Frames(1);
    }
    void TearDown() override {
        SceneManager::Get().Clear();
        MatchGUIController::mapStartActions.reset();
        // These hooks are static too, so they are emptied to keep this test's wiring out of later
        // ones.
        UpgradeNotices::Show = {};
        UpgradeNotices::QueueAtMapStart = {};
        GameServices::Uninstall();
        SetPrefs(nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Time::Advance(1.0f / 30);
            SceneManager::Get().Update();
        }
    }
    void ShowScene(int index) {
        SceneManager::Get().LoadScene(index);
        Frames(1);
    }
    // Text of the first live message window, or an empty string when there is none.
    [[nodiscard]] std::string ShownText() const {
        for (const auto& w : gui->PopupsList())
            if (auto m = std::dynamic_pointer_cast<MessageWindow>(w.lock())) return m->messageLabel->text;
        return {};
    }

    MemoryStore store;
    std::shared_ptr<MatchGUIController> gui;
    std::shared_ptr<Storage> storage;
};
} // namespace

TEST_F(UpgradeNoticeTest, FromTheMatchTheNoticeWaitsInTheMapStartQueue) {
    ShowScene(1);
    storage->StartUpdateLevel();
    // Finishes the upgrade without any frames being advanced, so the test need not wait.
    storage->ForceUpdateLevel();
    EXPECT_TRUE(gui->HasNoPopUp());
    ASSERT_NE(MatchGUIController::mapStartActions, nullptr);
    ShowScene(0);
    // Loading the map is not enough here; the queued notice is played by this explicit call.
    gui->PlayMapStartActions();
    EXPECT_EQ(ShownText(), "The storage reached level 2");
}

TEST_F(UpgradeNoticeTest, OnTheMapTheNoticeShowsAtOnce) {
    ShowScene(0);
    storage->StartUpdateLevel();
    storage->ForceUpdateLevel();
    EXPECT_EQ(MatchGUIController::mapStartActions, nullptr);
    EXPECT_EQ(ShownText(), "The storage reached level 2");
}

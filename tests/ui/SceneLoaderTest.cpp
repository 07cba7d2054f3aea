/*
 * Checks that a scene load runs its progress bar to the end before the scene is switched. The
 * controller and the loader sit under the persistent root, so they outlive the scene that is
 * replaced. The test advances the clock itself and counts the seconds, which lets it bound the
 * duration from both sides.
 */
#include "ui/SceneLoader.h"

#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "ui/MatchGUIController.h"

#include <algorithm>
#include <gtest/gtest.h>

TEST(SceneLoader, TheBarTakesItsStepsThenTheSceneIsSwitchedTo) {
    Log::SetQuiet(true);
    SceneManager::Get().Clear();
    Time::Reset();
    auto& persistent = SceneManager::Get().Persistent();
    Node::Create<MatchGUIController>(&persistent);
    auto loader = Node::Create<SceneLoader>(&persistent);
    SceneManager::Get().Register(0, [](Node& root) { Node::Create<Node>(&root, "Map"); });
    SceneManager::Get().Register(1, [](Node& root) { Node::Create<Node>(&root, "Match"); });
    SceneManager::Get().LoadScene(0);
    // A load takes effect in an update, so scene 0 becomes active only here.
    SceneManager::Get().Update();

    std::vector<float> progress;
    int completed = 0;
    loader->LoadScene(
        1, [&](float p) { progress.push_back(p); }, [&] { ++completed; });
    loader->LoadScene(0); // a second request while loading is ignored
    float seconds = 0;
    // The limit of 5 s ends the loop if the loader never completes; the check after it then fails
    // instead of hanging.
    while (completed == 0 && seconds < 5) {
        Time::Advance(1.0f / 60);
        seconds += 1.0f / 60;
        SceneManager::Get().Update();
        // Asked again after the update, since completion may have come within this very frame.
        if (completed == 0) {
            EXPECT_EQ(SceneManager::Get().ActiveScene(), 0) << "held back until the bar is full";
        }
    }
    ASSERT_EQ(completed, 1);
    // One more update for the switch, which need not be done when the callback runs.
    SceneManager::Get().Update();
    EXPECT_EQ(SceneManager::Get().ActiveScene(), 1);
    EXPECT_EQ(progress.size(), static_cast<size_t>(SceneLoader::Steps));
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GE(progress.back(), 0.99f);
    // The tenth of slack leaves room for time moving in whole frames.
    EXPECT_GE(seconds, SceneLoader::MinLoadTime * 0.9f) << "stretched to at least the shortest time";
    EXPECT_LE(seconds, 1.0f) << "a scene that is ready at once takes the short way";
    EXPECT_FALSE(loader->IsLoading());
    SceneManager::Get().Clear();
}

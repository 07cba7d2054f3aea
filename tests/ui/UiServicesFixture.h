/*
 * Test base that points the preferences at its own memory store, installs the services, and puts
 * the GUI manager under the persistent node and the canvas under the root. Tests then step time by
 * hand and look up open windows by type, and teardown resets the shared state the next test would
 * inherit.
 */
#pragma once

#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/render/AssetRoot.h"
#include "platform/ui/Canvas.h"
#include "services/GameServices.h"
#include "ui/MatchGUIController.h"
#include "ui/MatchScene.h"

#include <gtest/gtest.h>
#include <memory>

// The game's services (language tables, ad controller) and the GUI manager over a memory store,
// with a canvas for controls; frames advance by hand.
struct LocalizedUi : ::testing::Test {
    void SetUp() override {
        Log::SetQuiet(true);
        SetPrefs(&store);
        SceneManager::Get().Clear();
        Time::Reset();
        std::string error;
        // A failed assert leaves SetUp at once, so gui and canvas stay null.
        ASSERT_TRUE(
            GameServices::Install({AssetPath("localization"), ContentPath("ads_settings.json"), {}}, error))
            << error;
        gui = Node::Create<MatchGUIController>(&SceneManager::Get().Persistent());
        canvas = Node::Create<Canvas>(&SceneManager::Get().Root(), "Hud");
    }
    void TearDown() override {
        SceneManager::Get().Clear();
        GameServices::Uninstall();
        MatchScene::SetPlay({});
        SetPrefs(nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Time::Advance(1.0f / 30);
            SceneManager::Get().Update();
        }
    }
    // Gives the first live popup that is a W or derives from it, else null. The caller gets a
    // plain pointer and no ownership.
    template <typename W> W* Open() {
        for (const auto& weak : gui->PopupsList())
            if (auto w = LockAlive(weak))
                if (auto* typed = dynamic_cast<W*>(w.get())) return typed;
        return nullptr;
    }

    MemoryStore store;
    std::shared_ptr<MatchGUIController> gui;
    std::shared_ptr<Canvas> canvas;
};

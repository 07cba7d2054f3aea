#pragma once

#include "app/BoardDriver.h"
#include "app/GameRunner.h"
#include "contracts/Location.h"
#include "contracts/LocationsMap.h"
#include "economy/Plant.h"
#include "economy/Storage.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/WallClock.h"
#include "platform/render/AssetRoot.h"
#include "platform/render/OffscreenRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "player/MatchPlayer.h"
#include "sequencing/SimpleTween.h"
#include "services/GameServices.h"
#include "ui/MatchGUIController.h"
#include "ui/MatchScene.h"
#include "ui/PopUpsController.h"
#include "ui/map/MapScene.h"
#include "ui/map/MapWidgets.h"
#include "ui/map/MapWorld.h"
#include "ui/map/Tutorial.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

// The whole game from its map, headless, over a memory store and a clock that stands still until
// a test moves it: the real content, the scenes the game registers, and presses on the controls
// the player sees.
class MapFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        SetPrefs(&store);
        // The tutorial has its own flow; here it would cover what the tests press.
        Tutorial::Skip();
        Launch(RendererKind::None);
    }

    void TearDown() override {
        Shutdown();
        SetClock(nullptr);
        SetPrefs(nullptr);
        MapScene::ShowLogo = true;
    }

    // Starts the game on the store as it is (a second launch is a restart).
    void Launch(RendererKind renderer) {
        Log::SetQuiet(true);
        SetPrefs(&store);
        SetClock(&clock);
        Random::Seed(20261224);
        Time::Reset();
        SimpleTween::Reset();
        SceneManager::Get().Clear();
        MatchGUIController::mapStartActions.reset();
        MatchGUIController::matchMapEndActions.reset();
        MapScene::ShowLogo = false;
        engine = std::make_unique<Engine>();
        EngineOptions options;
        options.renderer = renderer;
        options.headless = true;
        options.audio = false;
        ASSERT_TRUE(engine->Init(options)) << engine->Error();
        std::string error;
        ASSERT_TRUE(
            GameServices::Install({AssetPath("localization"), ContentPath("ads_settings.json"), {}}, error))
            << error;
        ASSERT_TRUE(MapWorld::Ensure(error)) << error;
        driver = std::make_unique<BoardDriver>(*engine);
        RegisterScenes();
        SceneManager::Get().LoadScene(MapScene::Index);
        driver->RunFrames(3);
        ASSERT_NE(MapScene::Instance(), nullptr);
    }

    void Shutdown() {
        engine.reset();
        SceneManager::Get().Clear();
        MapWorld::Unload();
        MatchScene::SetPlay({});
        MatchScene::Unload();
        GameServices::Uninstall();
    }

    // The first shown control of that name in the front window that has one (windows are on
    // top, the last opened in front), else the first in the scene; null when none.
    [[nodiscard]] static Button* Control(const std::string& name) {
        for (Node* root : {&SceneManager::Get().Persistent(), &SceneManager::Get().Root()}) {
            Button* found = nullptr;
            const Node* foundWindow = nullptr;
            root->Visit([&](Node& n) {
                auto* b = dynamic_cast<Button*>(&n);
                if (!b || n.Name() != name || !n.ActiveInHierarchy() || n.IsDestroyed()) return;
                const Node* window = &n;
                while (window && !dynamic_cast<const PopUpsController*>(window))
                    window = window->Parent();
                if (!found || (window && window != foundWindow)) {
                    found = b;
                    foundWindow = window;
                }
            });
            if (found) return found;
        }
        return nullptr;
    }
    // The open window of that name; null when none.
    [[nodiscard]] static Node* Window(const std::string& name) {
        Node* found = nullptr;
        SceneManager::Get().Persistent().Visit([&](Node& n) {
            if (!found && n.Name() == name && !n.IsDestroyed()) found = &n;
        });
        return found;
    }

    // Presses the control and lets the windows answer (their fades take a few frames).
    void Press(const std::string& name) {
        Button* b = Control(name);
        ASSERT_NE(b, nullptr) << "no control " << name;
        driver->Click(*b);
        driver->RunFrames(10);
    }

    [[nodiscard]] static MatchPlayer& Player() { return *MatchPlayer::Instance(); }
    [[nodiscard]] static Plant* PlantById(int id) {
        for (auto* p : Storage::Instance()->Plants())
            if (p->Id() == id) return p;
        return nullptr;
    }
    // A shown text of the windows reads exactly so.
    [[nodiscard]] static bool Shown(const std::string& text) {
        bool found = false;
        SceneManager::Get().Persistent().Visit([&](Node& n) {
            auto* label = dynamic_cast<Label*>(&n);
            found = found || (label && label->text == text && n.ActiveInHierarchy() && !n.IsDestroyed());
        });
        return found;
    }
    [[nodiscard]] static Storage& TheStorage() { return *Storage::Instance(); }

    void SaveScreenshot(const std::string& file) {
        auto& renderer = static_cast<OffscreenRenderer&>(engine->GetRenderer());
        const char* out = std::getenv("RM_SCREENSHOT_DIR");
        const auto dir = out ? std::filesystem::path(out) : std::filesystem::temp_directory_path();
        EXPECT_TRUE(renderer.SavePng(dir / file));
    }

    MemoryStore store;
    FakeClock clock;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<BoardDriver> driver;
};

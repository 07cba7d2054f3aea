#include "app/GameRunner.h"

#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/SqliteStore.h"
#include "platform/render/AssetRoot.h"
#include "platform/render/Renderer.h"
#include "platform/services/LocalizationService.h"
#include "services/GameServices.h"
#include "ui/MatchScene.h"
#include "ui/map/MapScene.h"
#include "ui/map/MapWorld.h"
#include "ui/map/SettingsWindow.h"

#include <iostream>

namespace {
// The language asked for on the command line becomes the current one (and is kept); empty keeps
// the saved choice.
bool ChooseLanguage(const std::string& code, std::string& error) {
    if (code.empty()) return true;
    auto* l = Localization();
    if (!l) return true;
    for (const auto& known : l->LanguageCodes())
        if (known == code) return l->SetCurrentLanguage(code);
    std::string codes;
    for (const auto& known : l->LanguageCodes())
        codes += (codes.empty() ? "" : ", ") + known;
    error = "Unknown language '" + code + "' for --lang: choose one of " + codes;
    return false;
}
} // namespace

void RegisterScenes() {
    SceneManager::Get().Register(MapScene::Index, MapScene::Build);
    // A play takes the contract the map launched, or none for a training level.
    SceneManager::Get().Register(MatchScene::Index, [](Node& root) {
        MatchScene::SetPlay(MapWorld::CurrentPlay());
        MatchScene::Build(root);
    });
}

int RunGame(const AppOptions& options) {
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec) {
        std::cerr << "Cannot make the data folder " << options.dataDir.string() << ": " << ec.message()
                  << '\n';
        return 1;
    }
    Log::SetFile(options.dataDir / "sortopolis.log");
    if (!options.root.empty()) SetAssetRoot(options.root);
    Log::Info("game data from " + AssetRoot().string());
    if (options.seed) Random::Seed(*options.seed);

    auto opened = SqliteStore::Open(options.dataDir / "sortopolis.db");
    if (!opened.store) {
        std::cerr << opened.error << '\n';
        return 1;
    }
    if (!opened.movedAside.empty())
        std::cerr << "The damaged saved game was kept as " << opened.movedAside.string()
                  << "; a new one was started.\n";
    SetPrefs(opened.store.get());

    // The language tables come first: a --lang they do not know stops the game before a window opens.
    std::string servicesError;
    const GameServices::Options services{AssetPath("localization"), ContentPath("ads_settings.json"),
                                         options.dataDir / "analytics.jsonl"};
    if (!GameServices::Install(services, servicesError) || !ChooseLanguage(options.lang, servicesError)) {
        std::cerr << servicesError << '\n';
        GameServices::Uninstall();
        SceneManager::Get().Clear();
        SetPrefs(nullptr);
        return 2;
    }

    int code = 0;
    {
        EngineOptions eo;
        eo.headless = options.headless;
        const bool offscreen = !options.screenshot.empty();
        eo.renderer = offscreen          ? RendererKind::Offscreen
                      : options.headless ? RendererKind::None
                                         : RendererKind::Window;
        Engine engine;
        if (!engine.Init(eo)) {
            std::cerr << engine.Error() << " (run with --headless where there is no display)\n";
            SceneManager::Get().Clear();
            GameServices::Uninstall();
            SetPrefs(nullptr);
            return 1;
        }
        std::string contentError;
        if (!MapWorld::Ensure(contentError)) {
            std::cerr << contentError << '\n';
            engine.Shutdown();
            GameServices::Uninstall();
            SetPrefs(nullptr);
            return 1;
        }
        SettingsWindow::ApplyStored();
        RegisterScenes();
        SceneManager::Get().LoadScene(MapScene::Index);
        const int frames = engine.Run(options.frames);
        Log::Info("ran " + std::to_string(frames) + " frames");
        if (offscreen) {
            if (engine.GetRenderer().SavePng(options.screenshot))
                std::cout << "wrote " << options.screenshot.string() << '\n';
            else
                code = 1;
        }
        engine.Shutdown();
        GameServices::Uninstall();
    }
    SetPrefs(nullptr);
    return code;
}

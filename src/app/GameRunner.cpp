#include "app/GameRunner.h"

#include "app/PlaceholderScene.h"
#include "contracts/ContractLoop.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/SqliteStore.h"
#include "platform/render/AssetRoot.h"
#include "platform/render/Renderer.h"
#include "ui/ContractWindows.h"
#include "ui/MatchScene.h"

#include <iostream>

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
    if (options.seed) Random::Seed(*options.seed);
    if (!options.lang.empty()) Log::Info("language " + options.lang);

    auto opened = SqliteStore::Open(options.dataDir / "sortopolis.db");
    if (!opened.store) {
        std::cerr << opened.error << '\n';
        return 1;
    }
    if (!opened.movedAside.empty())
        std::cerr << "The damaged saved game was kept as " << opened.movedAside.string()
                  << "; a new one was started.\n";
    SetPrefs(opened.store.get());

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
            SetPrefs(nullptr);
            return 1;
        }
        std::string contentError;
        if (!MatchScene::EnsureServices(contentError) ||
            !ContractLoop::Ensure(*MatchScene::Content(), contentError)) {
            std::cerr << contentError << '\n';
            engine.Shutdown();
            SetPrefs(nullptr);
            return 1;
        }
        ContractWindows::Install();
        SceneManager::Get().Register(0, PlaceholderScene::Build);
        SceneManager::Get().Register(MatchScene::Index, MatchScene::Build);
        SceneManager::Get().LoadScene(0);
        const int frames = engine.Run(options.frames);
        Log::Info("ran " + std::to_string(frames) + " frames");
        if (offscreen) {
            if (engine.GetRenderer().SavePng(options.screenshot))
                std::cout << "wrote " << options.screenshot.string() << '\n';
            else
                code = 1;
        }
        engine.Shutdown();
    }
    SetPrefs(nullptr);
    return code;
}

#include "app/GameRunner.h"

#include "app/FrameClock.h"
#include "app/InputRecorder.h"
#include "app/InputRecording.h"
#include "app/Replayer.h"
#include "app/TempFolder.h"
#include "app/WindowPlace.h"
#include "board/MatchGroupsHelper.h"
#include "platform/DateTimeText.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/SqliteStore.h"
#include "platform/Time.h"
#include "platform/render/AssetRoot.h"
#include "platform/render/Renderer.h"
#include "platform/services/AddressOpener.h"
#include "platform/services/LocalizationService.h"
#include "player/MatchPlayer.h"
#include "sequencing/SimpleTween.h"
#include "services/GameServices.h"
#include "services/LocalAdNetworks.h"
#include "ui/MatchGUIController.h"
#include "ui/MatchScene.h"
#include "ui/map/AwayWindow.h"
#include "ui/map/MapScene.h"
#include "ui/map/MapWorld.h"
#include "ui/map/RewardFlights.h"

#include <fstream>
#include <iostream>
#include <random>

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

// Where a hand-written recording without a start line begins: a fixed instant, so that it plays
// the same on every day.
constexpr WallTime DefaultReplayStart{std::chrono::hours(24 * 365 * 56)};

// The input of a recorded or replayed run: the recording, the seed and the clock it runs on.
struct Script {
    std::optional<InputRecording> replay;
    std::optional<std::uint32_t> seed;
    std::optional<WallTime> start; // none: the system's clock
};

// False, with the message printed, when the recording cannot be read.
bool MakeScript(const AppOptions& options, Script& script) {
    script.seed = options.seed;
    if (!options.replay.empty()) {
        auto loaded = InputRecording::Load(options.replay);
        if (!loaded.recording) {
            std::cerr << loaded.error << '\n';
            return false;
        }
        script.replay = std::move(loaded.recording);
        if (!script.seed) script.seed = script.replay->seed.value_or(1);
        script.start = script.replay->start.value_or(DefaultReplayStart);
    } else if (!options.record.empty()) {
        if (!script.seed) script.seed = std::random_device{}();
        // Whole seconds, as the recording writes the instant down.
        script.start = ParseDateTime(FormatDateTime(Clock().Now()));
        if (!script.start) {
            std::cerr << "The clock's time cannot be written down for the recording\n";
            return false;
        }
    }
    return true;
}

int PlayGame(const AppOptions& options, const Script& script, FrameClock* clock, const std::string& notice,
             const std::function<int(Engine&)>& loop) {
    EngineOptions eo;
    eo.headless = options.headless;
    eo.fixedFrameTime = script.start.has_value();
    const InlineAdJobs repeatable(eo.fixedFrameTime);
    const bool offscreen =
        !options.screenshot.empty() || (options.headless && script.replay && script.replay->HasShots());
    eo.renderer = offscreen          ? RendererKind::Offscreen
                  : options.headless ? RendererKind::Off
                                     : RendererKind::Window;
    if (eo.renderer == RendererKind::Window) {
        eo.placement = WindowPlace::Load();
        AddressOpener::UseDesktop();
    }
    Engine engine;
    Connection clockConnection;
    if (clock)
        clockConnection =
            engine.FrameStartEvent.Subscribe([clock](std::int64_t frame) { clock->SetFrame(frame); });
    if (!engine.Init(eo)) {
        std::cerr << engine.Error() << " (run with --headless where there is no display)\n";
        return 1;
    }
    std::string contentError;
    if (!MapWorld::Ensure(contentError)) {
        std::cerr << contentError << '\n';
        return 1;
    }
    std::ofstream recordFile;
    std::optional<InputRecorder> recorder;
    if (!options.record.empty()) {
        recordFile.open(options.record);
        if (!recordFile) {
            std::cerr << "Cannot write the recording " << options.record.string() << '\n';
            return 1;
        }
        recorder.emplace(engine, recordFile, *script.seed, *script.start);
    }
    std::optional<Replayer> replayer;
    if (script.replay && clock) replayer.emplace(engine, *clock, *script.replay);

    RegisterScenes();
    // The player hears what happened to the save once the first scene stands.
    bool noticeShown = notice.empty();
    auto showNotice = SceneManager::Get().SceneLoadedEvent.Subscribe([&](int) {
        auto* gui = MatchGUIController::Instance();
        if (noticeShown || !gui) return;
        noticeShown = true;
        gui->ShowSaveNotice(notice);
    });
    engine.ConfirmQuit = [] {
        auto* gui = MatchGUIController::Instance();
        return !gui || gui->QuitAllowed();
    };
    SceneManager::Get().LoadScene(MapScene::Index);
    const int frames = loop ? loop(engine) : engine.Run(options.frames);
    if (auto placement = engine.Placement()) WindowPlace::Save(*placement);
    Log::Info("ran " + std::to_string(frames) + " frames");
    int code = 0;
    if (recorder) {
        recorder->Finish();
        recordFile.close();
        if (!recordFile) {
            std::cerr << "The recording " << options.record.string() << " was not written whole\n";
            code = 1;
        }
    }
    if (replayer && !replayer->Errors().empty()) code = 1;
    if (!options.screenshot.empty()) {
        if (engine.GetRenderer().SavePng(options.screenshot))
            std::cout << "wrote " << options.screenshot.string() << '\n';
        else
            code = 1;
    }
    engine.Shutdown();
    return code;
}
} // namespace

void RegisterScenes() {
    SceneManager::Get().Register(MapScene::Index, MapScene::Build);
    SceneManager::Get().Register(MatchScene::Index, MatchScene::Build);
}

void ResetGameGlobals() {
    Time::Reset();
    SimpleTween::Reset();
    SceneManager::Get().Clear();
    MatchScene::SetPlay({});
    MatchGroupsHelper::next = 0;
    MatchGUIController::mapStartActions.reset();
    MatchGUIController::matchMapEndActions.reset();
    MapScene::ShowLogo = true;
    AwaySummary::Forget();
    RewardFlights::seen.reset();
}

int RunGame(const AppOptions& options, const std::function<int(Engine&)>& loop) {
    Script script;
    if (!MakeScript(options, script)) return 1;
    std::filesystem::path dataDir = options.dataDir;
    const bool temporary = dataDir.empty();
    if (temporary) dataDir = MakeTempFolder("sortopolis-replay-");
    std::error_code ec;
    if (dataDir.empty() || (std::filesystem::create_directories(dataDir, ec), ec)) {
        std::cerr << "Cannot make the data folder " << dataDir.string() << ": " << ec.message() << '\n';
        return 1;
    }
    // A scratch profile's folder goes with the run, its log too: no line is worth writing there.
    const bool scratch = temporary && options.throwaway;
    Log::SetFile(scratch ? std::filesystem::path() : dataDir / "sortopolis.log");
    // Until the save is ours: a second copy, refused, must leave the running copy's log alone.
    Log::HoldFileLines();
    if (!options.root.empty()) SetAssetRoot(options.root);
    Log::Info("game data from " + AssetRoot().string());
    ResetGameGlobals();
    if (script.seed) Random::Seed(*script.seed);

    // Recorded and replayed runs take their wall clock from the frames, so timers replay exactly.
    std::optional<FrameClock> clock;
    if (script.start) {
        clock.emplace(*script.start, EngineOptions{}.targetFrameRate);
        SetClock(&*clock);
    }
    int code = 1;
    SqliteStore::Options storeOptions;
    storeOptions.durable = !scratch;
    auto opened = SqliteStore::Open(dataDir / "sortopolis.db", storeOptions);
    Log::ReleaseFileLines(opened.store != nullptr);
    if (!opened.store) {
        std::cerr << opened.error << '\n';
    } else {
        SetPrefs(opened.store.get());
        const std::string notice = opened.Notice();
        if (!notice.empty()) std::cerr << notice << '\n';
        // The language tables come first: a --lang they do not know stops the game before a window
        // opens.
        std::string servicesError;
        const GameServices::Options services{AssetPath("localization"), ContentPath("ads_settings.json"),
                                             dataDir / "analytics.jsonl"};
        if (!GameServices::Install(services, servicesError) || !ChooseLanguage(options.lang, servicesError)) {
            std::cerr << servicesError << '\n';
            code = 2;
        } else {
            code = PlayGame(options, script, clock ? &*clock : nullptr, notice, loop);
        }
        if (opened.store->SavesFailing()) {
            std::cerr << "The last changes could not be saved to " << opened.store->Path().string()
                      << ": the disk refused them.\n";
            code = 1;
        }
        GameServices::Uninstall();
        SceneManager::Get().Clear();
        SetPrefs(nullptr);
        // The next run in this process may read other content.
        MatchScene::Unload();
    }
    opened.store.reset();
    SetClock(nullptr);
    Log::SetFile({});
    if (temporary) std::filesystem::remove_all(dataDir, ec);
    return code;
}

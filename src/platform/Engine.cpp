#include "platform/Engine.h"

#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/input/SdlEvents.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/OffscreenRenderer.h"
#include "platform/render/SdlRenderer.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <thread>

Engine::Engine()
    : renderer(std::make_unique<NullRenderer>()), input(std::make_unique<Input>(camera)),
      audio(std::make_unique<Audio>()) {
    RegisterInstance(this);
}

Engine::~Engine() {
    Shutdown();
    UnregisterInstance();
}

bool Engine::Init(const EngineOptions& o) {
    options = o;
    options.targetFrameRate = std::max(1, options.targetFrameRate);
    switch (options.renderer) {
    case RendererKind::Window: {
        auto window = std::make_unique<SdlRenderer>();
        const bool opened = options.placement ? window->Open(options.title, *options.placement)
                                              : window->Open(options.title, options.width, options.height);
        if (!opened) {
            error = window->Error();
            return false;
        }
        renderer = std::move(window);
        break;
    }
    case RendererKind::Offscreen: {
        auto offscreen = std::make_unique<OffscreenRenderer>(options.width, options.height);
        if (!offscreen->Valid()) {
            error = "cannot draw offscreen";
            return false;
        }
        renderer = std::move(offscreen);
        break;
    }
    case RendererKind::None:
    case RendererKind::Off:
        renderer = std::make_unique<NullRenderer>();
        break;
    }
    camera.SetWindowSize(renderer->OutputSize());
    // The sound device and the mixer's libraries open once the first frame is shown.
    audioAfterFirstFrame = options.audio && !options.headless;
    // Without a window or sound nothing starts SDL's event queue, where quit signals arrive.
    if (options.headless && !SDL_WasInit(SDL_INIT_EVENTS))
        eventsStarted = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;

    quitConnection = input->QuitEvent.Subscribe([this] {
        if (!ConfirmQuit || ConfirmQuit()) Quit();
    });
    pauseConnection = input->PauseEvent.Subscribe([this](bool pause) {
        minimised = pause;
        UpdatePaused();
    });
    focusConnection = input->FocusEvent.Subscribe([this](bool focus) {
        unfocused = !focus;
        UpdatePaused();
    });
    keyConnection = input->KeyEvent.Subscribe([this](Key key) {
        if (key == Key::Fullscreen) ToggleFullscreen();
    });
    sceneConnection = SceneManager::Get().SceneLoadedEvent.Subscribe([](int) { Prefs().Checkpoint(); });
    initialised = true;
    return true;
}

void Engine::RunFrame(float dt) {
    if (audioAfterFirstFrame && frameCount > 0) {
        audioAfterFirstFrame = false;
        audio->Open(options.audioDriver);
    }
    FrameStartEvent.Raise(frameCount);
    // Also headless: SDL turns SIGINT and SIGTERM into a quit event once its event queue runs,
    // and only pumping the queue lets the game end cleanly on them.
    PumpSdlEvents(*input, camera);
    camera.SetWindowSize(renderer->OutputSize());
    input->ProcessPending();
    MainThreadQueue::Get().RunPending();
    Time::Advance(dt);
    SceneManager::Get().Update();
    if (options.renderer != RendererKind::Off) renderer->DrawFrame(camera);
    Prefs().Flush();
    ++frameCount;
    FrameEndEvent.Raise(frameCount - 1);
}

int Engine::Run(int maxFrames) {
    using Clock = std::chrono::steady_clock;
    int frames = 0;
    auto last = Clock::now();
    while (!quitRequested && (maxFrames <= 0 || frames < maxFrames)) {
        const auto frameTime = std::chrono::duration<double>(1.0 / options.targetFrameRate);
        const auto start = Clock::now();
        float dt = FrameTime();
        // A frame held up by the system (a dragged window, a breakpoint) counts as a short one,
        // so game time does not leap.
        if (!options.headless && !options.fixedFrameTime && frames > 0)
            dt = std::clamp(static_cast<float>(std::chrono::duration<double>(start - last).count()), 0.0f,
                            0.25f);
        last = start;
        RunFrame(dt);
        ++frames;
        const bool ending = quitRequested || (maxFrames > 0 && frames >= maxFrames);
        if (!options.headless && !ending)
            std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(frameTime));
    }
    return frames;
}

// The game is in the background while its window is minimised or has lost the focus.
void Engine::UpdatePaused() {
    const bool pause = minimised || unfocused;
    if (pause == paused) return;
    paused = pause;
    // What the game writes on its way to the background is part of the checkpoint.
    ApplicationPauseEvent.Raise(pause);
    if (pause) Prefs().Checkpoint();
}

void Engine::ToggleFullscreen() {
    if (auto* window = dynamic_cast<SdlRenderer*>(renderer.get())) window->ToggleFullscreen();
}

std::optional<WindowPlacement> Engine::Placement() const {
    if (auto* window = dynamic_cast<SdlRenderer*>(renderer.get())) return window->Placement();
    return std::nullopt;
}

void Engine::Shutdown() {
    if (shutDown) return;
    shutDown = true;
    if (initialised) ApplicationQuitEvent.Raise();
    quitConnection.Reset();
    pauseConnection.Reset();
    focusConnection.Reset();
    sceneConnection.Reset();
    keyConnection.Reset();
    if (initialised) {
        SceneManager::Get().Clear();
        Prefs().Flush();
        Prefs().Checkpoint();
    }
    audio->Close();
    if (eventsStarted) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    eventsStarted = false;
    renderer = std::make_unique<NullRenderer>();
}

#pragma once

#include "platform/Event.h"
#include "platform/SingleInstance.h"
#include "platform/render/Camera.h"
#include "platform/render/SdlRenderer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class Audio;
class Input;
class Renderer;

// None draws every frame into a NullRenderer (tests read what it drew); Off draws nothing at all.
enum class RendererKind { Window, Offscreen, None, Off };

struct EngineOptions {
    RendererKind renderer = RendererKind::Window;
    // Headless runs take a fixed frame time of 1/targetFrameRate seconds and never wait; with no
    // window, the input is what is injected (and a quit signal).
    bool headless = false;
    // A window that also takes the fixed frame time (recording), still paced at the target rate.
    bool fixedFrameTime = false;
    bool audio = true;       // headless runs open no sound device whatever this says
    std::string audioDriver; // empty: the system's choice; "dummy": silent
    std::string title = "Sortopolis";
    int width = 540;
    int height = 960;
    int targetFrameRate = 30;
    // Where a window opens (a placement kept from an earlier run); none: centred at width × height.
    std::optional<WindowPlacement> placement;
};

// Owns the renderer, the input and the audio, and runs the frame loop:
// input events, work posted to the main thread, game time, scene objects (update, then
// lateUpdate, where the tween pass runs), drawing, and the store's commit of the frame's writes.
// The store is also checkpointed at the quiet moments: pause, scene change and quit.
class Engine : public SingleInstance<Engine> {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // False, with Error() saying why, when the window cannot be opened.
    [[nodiscard]] bool Init(const EngineOptions& options);
    [[nodiscard]] const std::string& Error() const { return error; }
    [[nodiscard]] const EngineOptions& Options() const { return options; }

    // One frame that lasted `dt` seconds of real time.
    void RunFrame(float dt);
    // Frames at the target rate (waiting out the rest of each frame unless headless) until Quit()
    // or until `maxFrames` frames have run (0: no limit). Returns the frames run.
    int Run(int maxFrames = 0);
    void Quit() { quitRequested = true; }
    // Frames per second that Run() aims at (at least 1).
    void SetTargetFrameRate(int fps) { options.targetFrameRate = fps < 1 ? 1 : fps; }
    [[nodiscard]] int TargetFrameRate() const { return options.targetFrameRate; }
    // Seconds of one frame at the target rate: the frame time of headless runs.
    [[nodiscard]] float FrameTime() const { return static_cast<float>(1.0 / options.targetFrameRate); }
    // Frames run so far: while a frame reads its input, the number of that frame (from 0); once
    // it has run, one more.
    [[nodiscard]] std::int64_t FrameCount() const { return frameCount; }
    [[nodiscard]] bool QuitRequested() const { return quitRequested; }
    [[nodiscard]] bool Paused() const { return paused; }
    // Raises ApplicationQuitEvent, destroys the scenes and makes the store durable. Runs once;
    // the destructor calls it too.
    void Shutdown();

    [[nodiscard]] Renderer& GetRenderer() { return *renderer; }
    // F11: the window goes fullscreen or back. Nothing without a window.
    void ToggleFullscreen();
    // The window's placement; none without a window.
    [[nodiscard]] std::optional<WindowPlacement> Placement() const;
    [[nodiscard]] Input& GetInput() { return *input; }
    [[nodiscard]] Audio& GetAudio() { return *audio; }
    [[nodiscard]] Camera& GetCamera() { return camera; }

    Event<> ApplicationQuitEvent;
    Event<bool> ApplicationPauseEvent;
    // Raised with the frame's number before its input is read, and after its store flush.
    Event<std::int64_t> FrameStartEvent;
    Event<std::int64_t> FrameEndEvent;
    // Asked when the window is closed (or a quit signal comes): false keeps the game running,
    // having asked the player. Quit() itself never asks.
    std::function<bool()> ConfirmQuit;

  private:
    void UpdatePaused();

    EngineOptions options;
    std::string error;
    Camera camera;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<Input> input;
    std::unique_ptr<Audio> audio;
    Connection quitConnection;
    Connection pauseConnection;
    Connection sceneConnection;
    Connection keyConnection;
    Connection focusConnection;
    std::int64_t frameCount = 0;
    bool quitRequested = false;
    bool paused = false;
    bool minimised = false;
    bool unfocused = false;
    bool initialised = false;
    bool shutDown = false;
    bool eventsStarted = false;
    bool audioAfterFirstFrame = false;
};

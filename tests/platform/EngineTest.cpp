/*
 * Runs whole engines without a window and checks what a frame does and in which order. The fixture
 * installs a counting store as the preferences and empties the shared scene manager around each
 * test, because both are reached through globals that outlive a test. Recorder nodes, the store
 * and the tests' own callbacks write to one log, so a frame's order can be compared as a list of
 * words. Further tests cover checkpoints on pause, scene change and quit, saving the picture, and
 * when sound opens.
 */
#include "platform/Engine.h"

#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/MemoryStore.h"
#include "platform/SceneManager.h"
#include "platform/Sprite.h"
#include "platform/TempDir.h"
#include "platform/Time.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/Renderer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

namespace {
// Counts the frame loop's commits and checkpoints, and notes them in a shared log.
class CountingStore final : public KeyValueStore {
  public:
    [[nodiscard]] int GetInt(std::string_view key, int def) const override { return values.GetInt(key, def); }
    [[nodiscard]] float GetFloat(std::string_view key, float def) const override {
        return values.GetFloat(key, def);
    }
    [[nodiscard]] std::string GetString(std::string_view key, std::string_view def) const override {
        return values.GetString(key, def);
    }
    void SetInt(std::string_view key, int value) override { values.SetInt(key, value); }
    void SetFloat(std::string_view key, float value) override { values.SetFloat(key, value); }
    void SetString(std::string_view key, std::string_view value) override { values.SetString(key, value); }
    [[nodiscard]] bool HasKey(std::string_view key) const override { return values.HasKey(key); }
    void DeleteKey(std::string_view key) override { values.DeleteKey(key); }
    void DeleteAll() override { values.DeleteAll(); }
    // Only notes the commit: the values already sit in memory, so there is nothing to write out.
    void Flush() override {
        ++flushes;
        if (log) log->push_back("flush");
    }
    void Checkpoint() override { ++checkpoints; }

    MemoryStore values;
    int flushes = 0;
    int checkpoints = 0;
    // Not owned; null means that commits are counted but not logged. Tests that check the order
    // point it at the fixture's log.
    std::vector<std::string>* log = nullptr;
};

// A scene object that writes down each call it gets. It keeps a reference to the log, so the node
// must be gone before the log is.
class Recorder : public Sprite, public PointerHandler {
  public:
    explicit Recorder(std::vector<std::string>& log) : Sprite("Recorder"), log(log) {
        // Gives the pointer something to hit: tests press at the screen position of the world's
        // origin, where a new Recorder sits.
        collider = BoxCollider{};
    }
    void update() override { log.push_back("update"); }
    void lateUpdate() override { log.push_back("late"); }
    void OnPointerDown(const PointerEventArgs&) override { log.push_back("input"); }

  private:
    std::vector<std::string>& log;
};

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetQuiet(true);
        SceneManager::Get().Clear();
        Time::Reset();
        SetPrefs(&store);
    }
    void TearDown() override {
        // Nodes left in the scene still refer to the fixture's log, and the preferences to its
        // store, so both are let go before the members are destroyed.
        SceneManager::Get().Clear();
        SetPrefs(nullptr);
        Log::SetQuiet(false);
    }
    // Options for a run without window or sound. With the default kind the null renderer counts
    // the frames it is given, which tests read back through a cast.
    static EngineOptions Headless(RendererKind kind = RendererKind::None) {
        EngineOptions o;
        o.headless = true;
        o.renderer = kind;
        o.audio = false;
        return o;
    }

    CountingStore store;
    std::vector<std::string> log;
};

TEST_F(EngineTest, HeadlessRunAdvancesFixedFramesAndCommitsTheStoreEachFrame) {
    Engine engine;
    ASSERT_TRUE(engine.Init(Headless()));
    SceneManager::Get().Register(0, [this](Node& root) { Node::Create<Recorder>(&root, log); });
    SceneManager::Get().LoadScene(0);
    EXPECT_EQ(engine.Run(6), 6);
    EXPECT_EQ(store.flushes, 6);
    EXPECT_EQ(Time::frameCount(), 6);
    // Headless frames advance the time by a fixed 1/30 s, however long they really take: six
    // frames make 0.2 s.
    EXPECT_NEAR(Time::time(), 6.0f / 30, 1e-5);
    EXPECT_NEAR(Time::deltaTime(), 1.0f / 30, 1e-6);
    // The cast is unchecked; it relies on Init choosing a NullRenderer for the kinds None and Off.
    EXPECT_EQ(static_cast<NullRenderer&>(engine.GetRenderer()).FramesDrawn(), 6);
    // The scene is built at the end of the first frame, so it updates in the other five.
    EXPECT_EQ(std::count(log.begin(), log.end(), "update"), 5);
}

TEST_F(EngineTest, WithTheRendererOffFramesRunButNothingIsDrawn) {
    Engine engine;
    ASSERT_TRUE(engine.Init(Headless(RendererKind::Off)));
    // Placed straight under the root instead of through a scene load, the node is there from the
    // first frame, so all four frames update it.
    Node::Create<Recorder>(&SceneManager::Get().Root(), log);
    EXPECT_EQ(engine.Run(4), 4);
    EXPECT_EQ(std::count(log.begin(), log.end(), "update"), 4);
    EXPECT_EQ(static_cast<NullRenderer&>(engine.GetRenderer()).FramesDrawn(), 0);
    EXPECT_EQ(store.flushes, 4);
}

TEST_F(EngineTest, FrameRunsInputThenPostedWorkThenSceneObjectsThenTheCommit) {
    Engine engine;
    ASSERT_TRUE(engine.Init(Headless()));
    Node::Create<Recorder>(&SceneManager::Get().Root(), log);
    // Set after Init, so that the log holds only commits made from here on.
    store.log = &log;
    engine.GetInput().Inject(InputKind::PointerDown, engine.GetCamera().WorldToScreen({}));
    // The event and the work are both only queued here. The log shows the order in which the frame
    // drains them, not the order of these two calls.
    MainThreadQueue::Get().Post([this] { log.push_back("posted"); });
    engine.RunFrame(1.0f / 30);
    EXPECT_EQ(log, (std::vector<std::string>{"input", "posted", "update", "late", "flush"}));
}

// A recording listens around the frame and to each input event as it is handed out.
TEST_F(EngineTest, FrameHooksComeFirstAndLastAndEachEventIsSeenBeforeItsHandlers) {
    Engine engine;
    ASSERT_TRUE(engine.Init(Headless()));
    Node::Create<Recorder>(&SceneManager::Get().Root(), log);
    store.log = &log;
    // The connections are kept in locals because a destroyed connection unsubscribes. Declared
    // after the engine, they also go before it does.
    auto start = engine.FrameStartEvent.Subscribe([&](std::int64_t frame) {
        log.push_back("start " + std::to_string(frame) + " of " + std::to_string(engine.FrameCount()));
        // Queued here, an event is handled in this very frame.
        if (frame == 1)
            engine.GetInput().Inject(InputKind::PointerDown, engine.GetCamera().WorldToScreen({}));
    });
    auto dispatched = engine.GetInput().DispatchEvent.Subscribe([&](InputKind kind, Vec2) {
        log.push_back(kind == InputKind::PointerDown ? "dispatch down" : "dispatch other");
    });
    auto end = engine.FrameEndEvent.Subscribe([&](std::int64_t frame) {
        log.push_back("end " + std::to_string(frame) + " of " + std::to_string(engine.FrameCount()));
    });
    // Frame 0 is run and its entries dropped. The hook injects its event in frame 1, which is the
    // frame compared below.
    engine.RunFrame(engine.FrameTime());
    log.clear();
    engine.RunFrame(engine.FrameTime());
    // The frame count grows between the two hooks: frame 1 starts with 1 frame done and ends with
    // 2, while both hooks are given the frame's own number, 1.
    EXPECT_EQ(log, (std::vector<std::string>{"start 1 of 1", "dispatch down", "input", "update", "late",
                                             "flush", "end 1 of 2"}));
    EXPECT_EQ(engine.FrameCount(), 2);
}

TEST_F(EngineTest, QuitPauseAndSceneChangeCheckpointTheStore) {
    SceneManager::Get().Register(0, [](Node&) {});
    int quits = 0;
    std::vector<bool> pauses;
    {
        Engine engine;
        ASSERT_TRUE(engine.Init(Headless()));
        auto q = engine.ApplicationQuitEvent.Subscribe([&] { ++quits; });
        auto p = engine.ApplicationPauseEvent.Subscribe([&](bool paused) { pauses.push_back(paused); });

        auto& input = engine.GetInput();
        // All three events wait in the queue and are handled by the one frame below, which makes a
        // single checkpoint of them.
        input.Inject(InputKind::Pause);
        input.Inject(InputKind::Pause);
        input.Inject(InputKind::Resume);
        engine.RunFrame(1.0f / 30);
        EXPECT_EQ(pauses, (std::vector<bool>{true, false})) << "a repeated pause is one pause";
        EXPECT_EQ(store.checkpoints, 1);

        SceneManager::Get().LoadScene(0);
        // The scene asked for is built within this frame, and the change adds the second
        // checkpoint.
        engine.RunFrame(1.0f / 30);
        EXPECT_EQ(store.checkpoints, 2);

        input.Inject(InputKind::Quit); // closing the window
        // Without a frame limit Run goes on until a quit is read. The frame that reads it still
        // counts, hence 1.
        EXPECT_EQ(engine.Run(), 1);
        EXPECT_TRUE(engine.QuitRequested());
        // Taken after the run, so that the difference shows the one commit made by Shutdown
        // itself.
        const int flushes = store.flushes;
        engine.Shutdown();
        EXPECT_EQ(quits, 1);
        EXPECT_EQ(store.checkpoints, 3);
        EXPECT_EQ(store.flushes, flushes + 1);
    }
    // Leaving the block destroyed an engine that was already shut down; neither count may have
    // moved.
    EXPECT_EQ(quits, 1) << "shutting down happens once";
    EXPECT_EQ(store.checkpoints, 3);
}

TEST_F(EngineTest, OffscreenRunWritesTheLastFrameAsPng) {
    TempDir dir;
    Engine engine;
    ASSERT_TRUE(engine.Init(Headless(RendererKind::Offscreen)));
    engine.GetCamera().backgroundColor = {0, 0.5f, 0, 1};
    engine.Run(3);
    ASSERT_TRUE(engine.GetRenderer().SavePng(dir / "shot.png"));
    // Signature, header and end mark of a PNG take 45 bytes, so more than 100 means that picture
    // data was written too.
    EXPECT_GT(std::filesystem::file_size(dir / "shot.png"), 100u);
    Engine none;
    ASSERT_TRUE(none.Init(Headless()));
    EXPECT_FALSE(none.GetRenderer().SavePng(dir / "none.png")) << "nothing to read back without a picture";
}

TEST_F(EngineTest, HeadlessRunOpensNoSoundDeviceAndQuitSignalsStillEndTheRun) {
    auto o = Headless();
    o.audio = true;
    Engine engine;
    ASSERT_TRUE(engine.Init(o));
    Audio& audio = engine.GetAudio();
    EXPECT_FALSE(audio.IsOpen()) << "nobody listens to a headless run";
    int errors = 0;
    // The sink counts only error lines; it refers to the local counter and is replaced before the
    // test ends.
    auto old = Log::SetSink([&](bool isError, std::string_view) { errors += isError ? 1 : 0; });
    audio.PlayEffect("sound/none.wav");
    audio.PlayMusic("sound/none.ogg");
    EXPECT_EQ(errors, 0) << "a closed mixer plays nothing and loads nothing";
    // Opened on the silent driver it reports each missing file once.
    ASSERT_TRUE(audio.Open("dummy"));
    EXPECT_EQ(audio.Driver(), "dummy");
    audio.PlayEffect("sound/none.wav");
    audio.PlayEffect("sound/none.wav");
    audio.PlayMusic("sound/none.ogg");
    // The music is loaded apart from this thread. Waiting here lets its error arrive while the
    // counting sink is still in place.
    audio.AwaitMusic();
    Log::SetSink(old);
    // Two plays of the missing effect give one report and the missing track gives the other.
    EXPECT_EQ(errors, 2) << "each missing file is reported once";
    audio.SetVolume(3);
    // A volume above the range is brought down to 1.
    EXPECT_FLOAT_EQ(audio.Volume(), 1);
    audio.Close();
    // SDL's event queue, where a quit signal (SIGTERM) lands as a quit event, runs without the
    // audio too: a headless run must still read it.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // SDL returns 1 only when the event was really queued; if it were filtered, the run below
    // would test nothing.
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    // Five frames are allowed, but the quit is read in the first, so the run ends after 1.
    EXPECT_EQ(engine.Run(5), 1);
    engine.Shutdown();
    EXPECT_FALSE(audio.IsOpen());
}

// A game that is heard opens its sound after the first frame is shown, so that frame waits for
// neither the mixer nor the decoding of its track; the track asked for before then starts then.
TEST_F(EngineTest, SoundOpensAfterTheFirstFrameWithTheTrackAskedForBefore) {
    auto o = Headless(RendererKind::Offscreen);
    // Turns the helper's options into a game that is heard, while the offscreen renderer still
    // needs no window and the dummy driver no sound device.
    o.headless = false;
    o.audio = true;
    o.audioDriver = "dummy";
    Engine engine;
    ASSERT_TRUE(engine.Init(o));
    Audio& audio = engine.GetAudio();
    EXPECT_FALSE(audio.IsOpen());
    // The mixer is still closed, so the request has to be remembered until it opens.
    audio.PlayMusic("sound/music_map.ogg");
    std::vector<bool> openAtStart;
    auto started =
        engine.FrameStartEvent.Subscribe([&](std::int64_t) { openAtStart.push_back(audio.IsOpen()); });
    EXPECT_EQ(engine.Run(2), 2);
    // One entry per frame start: closed at the start of the first frame, open at the start of the
    // second.
    EXPECT_EQ(openAtStart, (std::vector<bool>{false, true}));
    ASSERT_TRUE(audio.IsOpen());
    EXPECT_EQ(audio.Driver(), "dummy");
    // Decoded on a thread of its own, the track starts on a frame after it is ready.
    for (int frame = 0; frame < 1000 && Mix_Playing(0) + Mix_Playing(1) == 0; ++frame) {
        // Each round gives the decoder 5 ms and then runs a frame, since only a frame starts the
        // track. The limit of 1000 rounds keeps a track that never starts from hanging the test.
        SDL_Delay(5);
        engine.Run(1);
    }
    // Mix_Playing gives 1 for a busy channel and 0 for an idle one, so the sum also shows that the
    // track is not playing on both channels.
    EXPECT_EQ(Mix_Playing(0) + Mix_Playing(1), 1) << "the map's track plays";
    engine.Shutdown();
}
} // namespace

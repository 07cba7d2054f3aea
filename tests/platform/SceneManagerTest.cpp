/*
 * Steps the scene manager one Update at a time and compares the order of node callbacks with an
 * expected list. Tracer nodes write their callbacks into one shared vector, and the tests add
 * their own entries from hooks and event handlers, so a single sequence shows how frames, loads
 * and events interleave. The manager is a singleton that outlives the fixture, so it is cleared
 * before and after each test.
 */
#include "platform/SceneManager.h"

#include "platform/Log.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// Tests empty it between frames, so that each comparison covers a single Update.
std::vector<std::string> calls;

class Tracer : public Node {
  public:
    using Node::Node;
    void start() override { calls.push_back("start " + Name()); }
    void update() override {
        calls.push_back("update " + Name());
        // The hook runs after the entry is logged, so what it causes appears behind the node's own
        // update line.
        if (onUpdate) onUpdate(*this);
    }
    void onDestroy() override { calls.push_back("destroy " + Name()); }
    std::function<void(Tracer&)> onUpdate;
};

class SceneManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SceneManager::Get().Clear();
        calls.clear();
        SceneManager::Get().Register(0, [](Node& root) { Node::Create<Tracer>(&root, "map"); });
        SceneManager::Get().Register(1, [](Node& root) { Node::Create<Tracer>(&root, "match"); });
    }
    void TearDown() override { SceneManager::Get().Clear(); }
    SceneManager& scenes = SceneManager::Get();
};

TEST_F(SceneManagerTest, StartRunsBeforeTheFirstUpdateAndOnlyWhileActive) {
    auto a = Node::Create<Tracer>(&scenes.Root(), "a");
    auto hidden = Node::Create<Tracer>(&scenes.Root(), "hidden");
    hidden->SetActive(false);
    a->onUpdate = [](Tracer& self) {
        // The hook runs on each frame; without this check each update would add one more child.
        if (!self.FindChild("born")) Node::Create<Tracer>(&self, "born");
    };

    scenes.Update();
    EXPECT_EQ(calls, (std::vector<std::string>{"start a", "update a"}));
    calls.clear();
    scenes.Update();
    EXPECT_EQ(calls, (std::vector<std::string>{"start born", "update a", "update born"}))
        << "a node created during an update starts on the next frame, before its first update";

    calls.clear();
    hidden->SetActive(true);
    scenes.Update();
    EXPECT_EQ(calls, (std::vector<std::string>{"start hidden", "update a", "update born", "update hidden"}));
}

TEST_F(SceneManagerTest, LoadingWaitsForTheEndOfTheFrameAndKeepsPersistentNodes) {
    scenes.LoadScene(0);
    scenes.Update();
    ASSERT_EQ(scenes.ActiveScene(), 0);
    auto* map = scenes.Root().FindFirst<Tracer>();
    ASSERT_NE(map, nullptr);
    // Held weakly, so that the test itself does not keep the node alive past the unload.
    std::weak_ptr<Node> mapWeak = map->shared_from_this();

    auto keeper = Node::Create<Tracer>(&scenes.Root(), "keeper");
    keeper->localPosition = {3, 4, 0};
    scenes.DontDestroyOnLoad(*keeper);
    map->onUpdate = [&](Tracer&) {
        scenes.LoadScene(1);
        calls.push_back(scenes.IsLoading() ? "requested" : "not pending");
    };
    bool mapAliveWhenUnloading = false;
    auto unloading = scenes.SceneUnloadingEvent.Subscribe([&](int index) {
        calls.push_back("unloading " + std::to_string(index));
        mapAliveWhenUnloading = Alive(mapWeak);
    });
    auto loaded = scenes.SceneLoadedEvent.Subscribe(
        [&](int index) { calls.push_back("loaded " + std::to_string(index)); });
    calls.clear();

    scenes.Update();
    // The persistent node starts and updates before the scene's node does. The load requested in
    // map's update is carried out after the updates of the same frame, and the new scene's node
    // starts only on the next one.
    EXPECT_EQ(calls, (std::vector<std::string>{"start keeper", "update keeper", "start map", "update map",
                                               "requested", "unloading 0", "destroy map", "loaded 1"}));
    EXPECT_TRUE(mapAliveWhenUnloading);
    EXPECT_FALSE(Alive(mapWeak));
    EXPECT_EQ(scenes.ActiveScene(), 1);
    EXPECT_EQ(scenes.LoadProgress(), 1.0f);
    EXPECT_FALSE(keeper->IsDestroyed());
    EXPECT_EQ(keeper->GetPosition(), (Vec3{3, 4, 0}));

    calls.clear();
    scenes.Update();
    EXPECT_EQ(calls, (std::vector<std::string>{"update keeper", "start match", "update match"}));
}

TEST_F(SceneManagerTest, AnUnknownSceneIsRefusedWithAnError) {
    std::vector<std::string> errors;
    Log::SetQuiet(true);
    // The previous sink is put back at the end, because this one refers to the local vector.
    auto old = Log::SetSink([&](bool isError, std::string_view line) {
        if (isError) errors.emplace_back(line);
    });
    scenes.LoadScene(42);
    EXPECT_FALSE(scenes.IsLoading());
    scenes.Update();
    EXPECT_EQ(scenes.ActiveScene(), -1);
    EXPECT_EQ(errors.size(), 1u);
    Log::SetSink(std::move(old));
    Log::SetQuiet(false);
}
} // namespace

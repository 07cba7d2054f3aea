#pragma once

#include "platform/Event.h"
#include "platform/Node.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

// Scenes are builder functions registered by index. Loading is deferred to the end of the frame
// (so a window may load a scene from its own button handler), reports progress, destroys the
// previous scene's nodes and keeps those moved under the persistent root.
class SceneManager {
  public:
    static SceneManager& Get();

    using Builder = std::function<void(Node& sceneRoot)>;
    void Register(int index, Builder builder);
    [[nodiscard]] bool HasScene(int index) const { return builders.contains(index); }

    [[nodiscard]] Node& Root() { return *sceneRoot; }
    [[nodiscard]] Node& Persistent() { return *persistentRoot; }
    // Keeps the node across scene loads.
    void DontDestroyOnLoad(Node& node);

    // Asks for the scene; it is built at the end of the current frame.
    void LoadScene(int index);
    [[nodiscard]] int ActiveScene() const { return active; }
    [[nodiscard]] bool IsLoading() const { return pending >= 0; }
    // 0 … 1 while a load is pending or running, 1 when idle.
    [[nodiscard]] float LoadProgress() const { return progress; }

    // One frame of scene objects: start() where due, update(), then lateUpdate(); then any
    // pending scene load.
    void Update();
    // Destroys every node of both roots (tests, quit).
    void Clear();

    Event<int> SceneUnloadingEvent; // before the old scene's nodes are destroyed
    Event<int> SceneLoadedEvent;    // after the new scene was built
    Event<float> LoadProgressEvent;

  private:
    // The active nodes under a root in tree order, found again only when the tree changed.
    struct ActiveList {
        void Refresh(Node& root);
        // One frame's start(), update() and lateUpdate() of the listed nodes.
        void Update(Node& root);

        std::vector<Node*> nodes;
        std::vector<std::shared_ptr<Node>> keep;
        std::uint64_t version = 0;
        const Node* builtFor = nullptr;
    };

    SceneManager();
    void RunPendingLoad();

    std::map<int, Builder> builders;
    std::shared_ptr<Node> sceneRoot;
    std::shared_ptr<Node> persistentRoot;
    ActiveList sceneNodes;
    ActiveList persistentNodes;
    int active = -1;
    int pending = -1;
    float progress = 1;
};

#include "platform/SceneManager.h"

#include "platform/Log.h"

namespace {
void CollectActive(Node& node, std::vector<Node*>& out) {
    for (auto& child : node.Children()) {
        if (child->IsDestroyed() || !child->ActiveSelf()) continue;
        out.push_back(child.get());
        CollectActive(*child, out);
    }
}
} // namespace

void SceneManager::ActiveList::Refresh(Node& root) {
    if (version == Node::TreeVersion() && builtFor == &root) return;
    nodes.clear();
    if (root.ActiveSelf()) CollectActive(root, nodes);
    version = Node::TreeVersion();
    builtFor = &root;
}

void SceneManager::ActiveList::Update(Node& root) {
    Refresh(root);
    // The list stays as it was when the frame began; a node made during the frame starts in the
    // next one. A hook may destroy any node: what leaves the tree is kept until the hooks ran.
    // Every listed node was active when the list was made; only a change since can stop one.
    const auto active = [this](const Node* n) {
        return version == Node::TreeVersion() || n->ActiveInHierarchy();
    };
    Node::KeepDetachedIn(&keep);
    for (auto* n : nodes)
        if (!n->Started() && active(n)) n->RunStartIfNeeded();
    for (auto* n : nodes)
        if (active(n)) n->update();
    for (auto* n : nodes)
        if (active(n)) n->lateUpdate();
    Node::KeepDetachedIn(nullptr);
    keep.clear();
}

SceneManager& SceneManager::Get() {
    static SceneManager manager;
    return manager;
}

SceneManager::SceneManager()
    : sceneRoot(std::make_shared<Node>("SceneRoot")), persistentRoot(std::make_shared<Node>("Persistent")) {}

void SceneManager::Register(int index, Builder builder) {
    builders[index] = std::move(builder);
}

void SceneManager::DontDestroyOnLoad(Node& node) {
    node.SetParent(persistentRoot.get());
}

void SceneManager::LoadScene(int index) {
    if (!builders.contains(index)) {
        Log::Error("no scene " + std::to_string(index));
        return;
    }
    pending = index;
    progress = 0;
    LoadProgressEvent.Raise(progress);
}

void SceneManager::Update() {
    persistentNodes.Update(*persistentRoot);
    sceneNodes.Update(*sceneRoot);
    if (pending >= 0) RunPendingLoad();
}

void SceneManager::RunPendingLoad() {
    const int index = pending;
    pending = -1;
    if (active >= 0) SceneUnloadingEvent.Raise(active);
    progress = 0.5f;
    LoadProgressEvent.Raise(progress);
    auto old = sceneRoot;
    sceneRoot = std::make_shared<Node>("SceneRoot");
    old->Destroy();
    active = index;
    builders[index](*sceneRoot);
    progress = 1;
    LoadProgressEvent.Raise(progress);
    SceneLoadedEvent.Raise(index);
}

void SceneManager::Clear() {
    pending = -1;
    sceneRoot->Destroy();
    persistentRoot->Destroy();
    sceneRoot = std::make_shared<Node>("SceneRoot");
    persistentRoot = std::make_shared<Node>("Persistent");
    active = -1;
    progress = 1;
}

#pragma once

#include "platform/Vec.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A scene object: a named node of the scene tree with a 2D transform (z is kept for drawing
// depth only), an active flag and lifecycle hooks. A parent owns its children; everyone else
// holds std::weak_ptr and checks Alive(), which is how "if it still exists" reads here.
class Node : public std::enable_shared_from_this<Node> {
  public:
    explicit Node(std::string name = "Node");
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Creates a node, attaches it under `parent` (may be null) and calls awake() once.
    template <typename T, typename... A> static std::shared_ptr<T> Create(Node* parent, A&&... args) {
        auto node = std::make_shared<T>(std::forward<A>(args)...);
        if (parent) parent->AddChild(node);
        node->RunAwake();
        return node;
    }

    // Lifecycle hooks. start() runs before the first update() after the node is active.
    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDestroy() {}

    // Tree.
    [[nodiscard]] const std::string& Name() const { return name; }
    void SetName(std::string n) { name = std::move(n); }
    [[nodiscard]] Node* Parent() const { return parent; }
    [[nodiscard]] const std::vector<std::shared_ptr<Node>>& Children() const { return children; }
    // Attaches the child, keeping its local transform.
    void AddChild(const std::shared_ptr<Node>& child);
    // Moves this node under another parent (null detaches it); with worldPositionStays the node
    // keeps its place on screen.
    void SetParent(Node* newParent, bool worldPositionStays = true);
    [[nodiscard]] bool IsChildOf(const Node* ancestor) const;
    [[nodiscard]] Node* FindChild(std::string_view childName) const;
    // Every descendant of type T, depth first, this node excluded.
    template <typename T> [[nodiscard]] std::vector<T*> FindAll() const {
        std::vector<T*> out;
        Visit([&](Node& n) {
            if (auto* t = dynamic_cast<T*>(&n)) out.push_back(t);
        });
        return out;
    }
    template <typename T> [[nodiscard]] T* FindFirst() const {
        for (auto& c : children) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
            if (auto* t = c->FindFirst<T>()) return t;
        }
        return nullptr;
    }
    // Calls f on every descendant, depth first, over a snapshot of the tree.
    void Visit(const std::function<void(Node&)>& f) const;

    // Destroys the node at once: detaches it, calls onDestroy() on it and its descendants.
    void Destroy();
    [[nodiscard]] bool IsDestroyed() const { return destroyed; }

    // Activity.
    void SetActive(bool active) { activeSelf = active; }
    [[nodiscard]] bool ActiveSelf() const { return activeSelf; }
    [[nodiscard]] bool ActiveInHierarchy() const;

    // Transform. Rotation is in degrees around z.
    Vec3 localPosition;
    Vec3 localScale{1, 1, 1};
    float localRotation = 0;
    [[nodiscard]] Vec3 GetPosition() const { return TransformPoint({}); }
    void SetPosition(Vec3 world);
    [[nodiscard]] Vec3 LossyScale() const;
    [[nodiscard]] float WorldRotation() const;
    [[nodiscard]] Vec3 TransformPoint(Vec3 local) const;
    [[nodiscard]] Vec3 InverseTransformPoint(Vec3 world) const;

    // Box collider in local coordinates, for pointer hit tests.
    struct BoxCollider {
        Vec2 size{1, 1};
        Vec2 offset;
    };
    std::optional<BoxCollider> collider;
    [[nodiscard]] bool HitTest(Vec2 worldPoint) const;

    // Frame loop support (SceneManager).
    void RunAwake();
    void RunStartIfNeeded();
    [[nodiscard]] bool Started() const { return started; }

  protected:
    template <typename T> std::shared_ptr<T> SharedAs() {
        return std::static_pointer_cast<T>(shared_from_this());
    }

  private:
    void DetachFromParent();

    std::string name;
    Node* parent = nullptr;
    std::vector<std::shared_ptr<Node>> children;
    bool activeSelf = true;
    bool destroyed = false;
    bool awoken = false;
    bool started = false;
};

// A template of a scene object named in content: builds a fresh object each call.
using Template = std::function<std::shared_ptr<Node>()>;

// True while the object exists: not expired and not destroyed.
template <typename T> [[nodiscard]] bool Alive(const std::weak_ptr<T>& w) {
    auto p = w.lock();
    return p && !p->IsDestroyed();
}
template <typename T> [[nodiscard]] std::shared_ptr<T> LockAlive(const std::weak_ptr<T>& w) {
    auto p = w.lock();
    return p && !p->IsDestroyed() ? p : nullptr;
}

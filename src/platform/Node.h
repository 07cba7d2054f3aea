#pragma once

#include "platform/Vec.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What a node is drawn as, so that the walks of every frame test a bit instead of casting.
enum class NodeKind : std::uint8_t { Plain = 0, Sprite = 1, Canvas = 2, UiElement = 4 };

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
    // Changes whenever a child is added or leaves, so what is read from the children can be kept.
    [[nodiscard]] std::uint64_t ChildrenVersion() const { return childrenVersion; }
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
    // Calls f on every descendant, depth first. f may add, move or destroy nodes: a child that
    // was destroyed before its turn is skipped, one added during the walk may or may not be seen.
    void Visit(const std::function<void(Node&)>& f) const;

    // Destroys the node at once: detaches it, calls onDestroy() on it and its descendants.
    void Destroy();
    [[nodiscard]] bool IsDestroyed() const { return destroyed; }

    // Activity.
    void SetActive(bool active);
    [[nodiscard]] bool ActiveSelf() const { return activeSelf; }
    // Kept between changes of the tree, so asking it of every node each frame costs no climb.
    [[nodiscard]] bool ActiveInHierarchy() const;

    [[nodiscard]] bool Is(NodeKind kind) const { return (kinds & static_cast<std::uint8_t>(kind)) != 0; }
    // Counts every change of the tree's shape or activity (a node added, moved, destroyed,
    // (de)activated): lists built from the tree stay valid while it stays the same.
    [[nodiscard]] static std::uint64_t TreeVersion() { return treeVersion; }

    // Transform. Rotation is in degrees around z.
    Vec3 localPosition;
    Vec3 localScale{1, 1, 1};
    float localRotation = 0;
    [[nodiscard]] Vec3 GetPosition() const { return TransformPoint({}); }
    void SetPosition(Vec3 world);
    [[nodiscard]] Vec3 LossyScale() const;
    [[nodiscard]] float WorldRotation() const;
    [[nodiscard]] Vec3 TransformPoint(Vec3 local) const;
    // While a frame is drawn nothing moves, so each node's world transform is worked out once for
    // all the sprites under it; everywhere else the transform is read fresh.
    static void BeginDrawing();
    static void EndDrawing();
    [[nodiscard]] Vec3 InverseTransformPoint(Vec3 world) const;
    // A point of the parent's space in this node's own: a walk down the tree finds each node's
    // point with one step instead of a climb to the root.
    [[nodiscard]] Vec3 FromParentSpace(Vec3 inParent) const;

    // Box collider in local coordinates, for pointer hit tests.
    struct BoxCollider {
        Vec2 size{1, 1};
        Vec2 offset;
    };
    std::optional<BoxCollider> collider;
    [[nodiscard]] bool HitTest(Vec2 worldPoint) const;
    // The same test of a point already in this node's space.
    [[nodiscard]] bool HitTestLocal(Vec3 local) const;

    // Frame loop support (SceneManager).
    // While `keep` is set, a node that leaves its parent is moved into it instead of being
    // released, so raw pointers into the tree taken before stay valid while hooks destroy nodes.
    static void KeepDetachedIn(std::vector<std::shared_ptr<Node>>* keep) { detachedKeep = keep; }
    void RunAwake();
    void RunStartIfNeeded();
    [[nodiscard]] bool Started() const { return started; }

  protected:
    void AddKind(NodeKind kind) { kinds |= static_cast<std::uint8_t>(kind); }
    template <typename T> std::shared_ptr<T> SharedAs() {
        return std::static_pointer_cast<T>(shared_from_this());
    }

  private:
    // A 2D affine map: world = origin + x * axisX + y * axisY; z goes through scaled and moved.
    struct WorldMap {
        Vec3 origin;
        Vec2 axisX{1, 0};
        Vec2 axisY{0, 1};
        float scaleZ = 1;
    };
    void DetachFromParent();
    static void TreeChanged() { ++treeVersion; }
    [[nodiscard]] const WorldMap& DrawingMap() const;

    static inline std::uint64_t treeVersion = 1;
    static inline std::vector<std::shared_ptr<Node>>* detachedKeep = nullptr;
    static inline std::uint64_t drawingEpoch = 0; // 0: not drawing
    static inline std::uint64_t lastEpoch = 0;

    std::string name;
    Node* parent = nullptr;
    std::vector<std::shared_ptr<Node>> children;
    bool activeSelf = true;
    bool destroyed = false;
    bool awoken = false;
    bool started = false;
    std::uint8_t kinds = 0;
    std::uint64_t childrenVersion = 1;
    mutable bool activeCached = false;
    mutable std::uint64_t activeVersion = 0;
    mutable std::uint64_t mapEpoch = 0;
    mutable WorldMap map;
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

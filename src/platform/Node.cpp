/*
 * Keeps a tree of nodes and works out activity, positions and pointer hits from it. Changes of
 * shape or activity raise a version number shared by all nodes, and ActiveInHierarchy recomputes
 * its kept answer when that number has moved on. Points go from local to world by climbing to the
 * root, or through maps kept per node between BeginDrawing and EndDrawing, and from world to local
 * from the root down. The transform fields are public and raise no version, so the kept maps rely
 * on nothing moving while drawing is on.
 */
#include "platform/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
Vec3 Rotate(Vec3 v, float degrees) {
    if (degrees == 0) return v;
    const float r = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
} // namespace

Node::Node(std::string n) : name(std::move(n)) {}

Node::~Node() = default;

void Node::AddChild(const std::shared_ptr<Node>& child) {
    // An ancestor as a child would make a cycle that no walk of the tree ever leaves.
    if (!child || child.get() == this || IsChildOf(child.get())) return;
    // Leaving the old parent first keeps the child in one list at a time; a child already under
    // this node moves to the end.
    child->DetachFromParent();
    child->parent = this;
    children.push_back(child);
    ++childrenVersion;
    TreeChanged();
}

void Node::SetParent(Node* newParent, bool worldPositionStays) {
    if (newParent == parent || newParent == this || (newParent && newParent->IsChildOf(this))) return;
    // The world values depend on the old ancestors, so they are read before the move.
    const Vec3 world = GetPosition();
    const Vec3 scale = LossyScale();
    const float rotation = WorldRotation();
    // Holds the node while its old parent lets go of what may be the last owner. The node must
    // already be owned by a shared_ptr, or shared_from_this throws.
    auto self = shared_from_this();
    if (newParent)
        newParent->AddChild(self);
    else
        DetachFromParent();
    if (!worldPositionStays) return;
    const Vec3 parentScale = parent ? parent->LossyScale() : Vec3{1, 1, 1};
    // Divides out the new parent's scale: a world scale of 6 under a parent of 2 becomes 3. A zero
    // parent scale cannot be divided out, so the world scale is taken as it is.
    localScale = {parentScale.x != 0 ? scale.x / parentScale.x : scale.x,
                  parentScale.y != 0 ? scale.y / parentScale.y : scale.y,
                  parentScale.z != 0 ? scale.z / parentScale.z : scale.z};
    localRotation = rotation - (parent ? parent->WorldRotation() : 0);
    SetPosition(world);
}

void Node::DetachFromParent() {
    if (!parent) return;
    auto& siblings = parent->children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
    // All that touches this node's members comes before the erase, which may destroy it.
    ++parent->childrenVersion;
    parent = nullptr;
    TreeChanged();
    if (it == siblings.end()) return;
    if (detachedKeep) detachedKeep->push_back(std::move(*it));
    siblings.erase(it); // may release the last owner: nothing may follow
}

bool Node::IsChildOf(const Node* ancestor) const {
    // The climb starts at the parent, so a node does not count as its own child.
    for (auto* p = parent; p; p = p->parent)
        if (p == ancestor) return true;
    return false;
}

Node* Node::FindChild(std::string_view childName) const {
    for (auto& c : children)
        if (c->name == childName) return c.get();
    return nullptr;
}

void Node::Visit(const std::function<void(Node&)>& f) const {
    for (size_t i = 0; i < children.size();) {
        // Held, so that f may destroy the child (or this node) while it runs.
        const std::shared_ptr<Node> c = children[i];
        if (!c->destroyed) {
            f(*c);
            // Asked again because f may have destroyed the child, whose subtree then needs no
            // walk.
            if (!c->destroyed) c->Visit(f);
        }
        // The walk goes on after the child, wherever f left it; a removed child leaves its
        // follower in its place.
        if (i < children.size() && children[i] == c) {
            ++i;
        } else {
            // When the child has left, i stays: with A destroyed out of A, B, C, index 0 already
            // holds B.
            const auto it = std::find(children.begin(), children.end(), c);
            if (it != children.end()) i = static_cast<size_t>(it - children.begin()) + 1;
        }
    }
}

void Node::Destroy() {
    if (destroyed) return;
    // Set before any hook runs, so a Destroy called again from onDestroy returns at once.
    destroyed = true;
    TreeChanged();
    std::shared_ptr<Node> keep;
    // Detaching may drop the last owner, so the node holds itself to the end. The weak pointer
    // also allows for a node that no shared_ptr owns.
    if (auto weak = weak_from_this(); !weak.expired()) keep = weak.lock();
    DetachFromParent();
    // Each child takes itself out of children as it is destroyed, so the loop runs over a copy.
    // Descendants get onDestroy before this node does.
    auto snapshot = children;
    for (auto& c : snapshot)
        c->Destroy();
    children.clear();
    ++childrenVersion;
    onDestroy();
}

void Node::SetActive(bool active) {
    if (activeSelf == active) return;
    activeSelf = active;
    TreeChanged();
}

bool Node::ActiveInHierarchy() const {
    // Node versions start at 0 and the tree's at 1, so the first ask computes. The recursion fills
    // the ancestors' answers too, which siblings then reuse.
    if (activeVersion != treeVersion) {
        activeCached = activeSelf && !destroyed && (!parent || parent->ActiveInHierarchy());
        activeVersion = treeVersion;
    }
    return activeCached;
}

void Node::BeginDrawing() {
    // A fresh number for each drawing outdates all maps kept from earlier ones without visiting
    // the nodes.
    drawingEpoch = ++lastEpoch;
}

void Node::EndDrawing() {
    drawingEpoch = 0;
}

const Node::WorldMap& Node::DrawingMap() const {
    // Meant for use while drawing: outside it both epochs may be 0 and the map unfilled.
    if (mapEpoch == drawingEpoch) return map;
    const Vec3 unitX = Rotate({localScale.x, 0, 0}, localRotation);
    const Vec3 unitY = Rotate({0, localScale.y, 0}, localRotation);
    if (!parent) {
        map = {localPosition, unitX.XY(), unitY.XY(), localScale.z};
    } else {
        const WorldMap& p = parent->DrawingMap();
        // Applies the parent's scale and rotation without its origin: with origin x 10 and scale
        // 2, a child at x 3 lands at 10 + 2 * 3 = 16.
        const auto linear = [&p](Vec2 v) { return p.axisX * v.x + p.axisY * v.y; };
        const Vec2 at = p.origin.XY() + linear(localPosition.XY());
        map = {{at.x, at.y, p.origin.z + p.scaleZ * localPosition.z},
               linear(unitX.XY()),
               linear(unitY.XY()),
               p.scaleZ * localScale.z};
    }
    mapEpoch = drawingEpoch;
    return map;
}

Vec3 Node::TransformPoint(Vec3 local) const {
    if (drawingEpoch != 0) {
        const WorldMap& m = DrawingMap();
        const Vec2 at = m.origin.XY() + m.axisX * local.x + m.axisY * local.y;
        return {at.x, at.y, m.origin.z + m.scaleZ * local.z};
    }
    Vec3 p = local;
    for (auto* n = this; n; n = n->parent) {
        // Scale, then rotation, then position at each level: with scale 2, 90 degrees and position
        // (5, 0), the point (1, 0) becomes (2, 0), (0, 2) and (5, 2).
        p = {p.x * n->localScale.x, p.y * n->localScale.y, p.z * n->localScale.z};
        p = Rotate(p, n->localRotation) + n->localPosition;
    }
    return p;
}

Vec3 Node::InverseTransformPoint(Vec3 world) const {
    // Undo the ancestors' transforms from the root down; recursion keeps this allocation-free.
    return FromParentSpace(parent ? parent->InverseTransformPoint(world) : world);
}

Vec3 Node::FromParentSpace(Vec3 inParent) const {
    // Undoes TransformPoint's steps in reverse order: (5, 2) there goes back through (0, 2) and
    // (2, 0) to (1, 0). An axis scaled to zero gives 0.
    const Vec3 p = Rotate(inParent - localPosition, -localRotation);
    return {localScale.x != 0 ? p.x / localScale.x : 0, localScale.y != 0 ? p.y / localScale.y : 0,
            localScale.z != 0 ? p.z / localScale.z : 0};
}

void Node::SetPosition(Vec3 world) {
    // A node's own scale and rotation do not move its origin, so only the ancestors are undone.
    localPosition = parent ? parent->InverseTransformPoint(world) : world;
}

Vec3 Node::LossyScale() const {
    Vec3 s{1, 1, 1};
    for (auto* n = this; n; n = n->parent)
        s = {s.x * n->localScale.x, s.y * n->localScale.y, s.z * n->localScale.z};
    return s;
}

float Node::WorldRotation() const {
    float r = 0;
    for (auto* n = this; n; n = n->parent)
        r += n->localRotation;
    // Angles are summed without wrapping: 270 under 180 gives 450.
    return r;
}

bool Node::HitTest(Vec2 worldPoint) const {
    return collider && HitTestLocal(InverseTransformPoint({worldPoint.x, worldPoint.y, 0}));
}

bool Node::HitTestLocal(Vec3 p) const {
    if (!collider) return false;
    const Vec2 half = collider->size * 0.5f;
    // The box is centred on the offset and its edges count: size 2 at offset 1 covers 0 to 2.
    // Depth is ignored.
    return std::abs(p.x - collider->offset.x) <= half.x && std::abs(p.y - collider->offset.y) <= half.y;
}

void Node::RunAwake() {
    if (awoken) return;
    // Marked before the hook, so a call from inside it does not run it twice.
    awoken = true;
    awake();
}

void Node::RunStartIfNeeded() {
    if (started) return;
    started = true;
    start();
}

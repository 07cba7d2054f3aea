/*
 * Builds small node trees and checks ownership, destruction, active state, visiting, transforms
 * and hit tests. A parent owns its children through shared pointers, so a test holds its own
 * pointer where it looks at a node after Destroy. Transforms are checked both directly and between
 * BeginDrawing and EndDrawing, where they must give the same results.
 */
#include "platform/Node.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// Leaves room for the float rounding that rotations and scales bring.
constexpr float Eps = 1e-4f;

void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, Eps);
    EXPECT_NEAR(a.y, b.y, Eps);
    EXPECT_NEAR(a.z, b.z, Eps);
}

// Writes its awake and onDestroy calls to a log it does not own. The log must outlive the node, so
// the tests declare it before the tree.
class Probe : public Node {
  public:
    Probe(std::string name, std::vector<std::string>* log) : Node(std::move(name)), log(log) {}
    void awake() override { log->push_back("awake " + Name()); }
    void onDestroy() override { log->push_back("destroy " + Name()); }
    std::vector<std::string>* log;
};

TEST(NodeTest, TreeLinksAndReparenting) {
    auto root = Node::Create<Node>(nullptr, "root");
    auto a = Node::Create<Node>(root.get(), "a");
    auto b = Node::Create<Node>(root.get(), "b");
    auto leaf = Node::Create<Node>(a.get(), "leaf");

    EXPECT_EQ(root->FindChild("b"), b.get());
    EXPECT_EQ(root->FindChild("leaf"), nullptr) << "direct children only";
    EXPECT_TRUE(leaf->IsChildOf(root.get()));
    EXPECT_FALSE(a->IsChildOf(leaf.get()));

    // Adding a node that already has a parent moves it: it leaves a's children as it joins b's.
    b->AddChild(leaf);
    EXPECT_TRUE(a->Children().empty());
    ASSERT_EQ(b->Children().size(), 1u);
    EXPECT_EQ(leaf->Parent(), b.get());

    // An ancestor cannot become a child: the tree would turn into a cycle.
    leaf->AddChild(root);
    a->SetParent(a.get());
    b->SetParent(leaf.get());
    EXPECT_EQ(root->Parent(), nullptr);
    EXPECT_EQ(a->Parent(), root.get());
    EXPECT_EQ(b->Parent(), root.get());
    EXPECT_TRUE(leaf->Children().empty());

    std::vector<std::string> visited;
    // The root itself is not visited; a parent comes before its children, and siblings come in the
    // order they were added.
    root->Visit([&](Node& n) { visited.push_back(n.Name()); });
    EXPECT_EQ(visited, (std::vector<std::string>{"a", "b", "leaf"}));
}

TEST(NodeTest, DestroyDetachesAtOnceAndCallsOnDestroyOnce) {
    std::vector<std::string> log;
    auto root = Node::Create<Node>(nullptr, "root");
    // Weak pointers, so that the tree alone keeps both nodes and the test can see when they are
    // let go.
    std::weak_ptr<Probe> parent = Node::Create<Probe>(root.get(), "parent", &log);
    std::weak_ptr<Probe> child = Node::Create<Probe>(parent.lock().get(), "child", &log);
    log.clear();

    // Keeps the parent's memory past Destroy, so its state can still be read. Alive must then be
    // false although the pointer has not expired.
    auto keep = parent.lock();
    keep->Destroy();
    EXPECT_TRUE(root->Children().empty());
    EXPECT_EQ(keep->Parent(), nullptr);
    EXPECT_FALSE(Alive(parent));
    EXPECT_TRUE(child.expired()) << "the destroyed parent no longer owns its children";
    EXPECT_EQ(log, (std::vector<std::string>{"destroy child", "destroy parent"}));

    // A second Destroy must do nothing: the log stays at two lines.
    keep->Destroy();
    EXPECT_EQ(log.size(), 2u);
    keep.reset();
    EXPECT_TRUE(parent.expired());
}

TEST(NodeTest, ActiveInHierarchyFollowsTheParents) {
    auto root = Node::Create<Node>(nullptr, "root");
    auto child = Node::Create<Node>(root.get(), "child");
    // Asked before the change too, so an answer kept from here would show up as stale below.
    EXPECT_TRUE(child->ActiveInHierarchy());
    root->SetActive(false);
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    // Every change that was read before is seen: the answer is kept between changes only.
    auto elsewhere = Node::Create<Node>(nullptr, "elsewhere");
    child->SetParent(elsewhere.get());
    EXPECT_TRUE(child->ActiveInHierarchy()) << "moved under an active parent";
    elsewhere->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    elsewhere->SetActive(true);
    EXPECT_TRUE(child->ActiveInHierarchy());
    child->Destroy();
    EXPECT_FALSE(child->ActiveInHierarchy()) << "a destroyed node is never active";
}

TEST(NodeTest, VisitSurvivesWhatTheVisitorDoesToTheTree) {
    std::vector<std::string> log;
    auto root = Node::Create<Node>(nullptr, "root");
    // These pointers keep destroyed nodes in memory, so a skipped visit is due to their state and
    // not to an expired pointer.
    std::vector<std::shared_ptr<Node>> kids;
    for (const char* name : {"a", "b", "c", "d"})
        kids.push_back(Node::Create<Probe>(root.get(), name, &log));
    Node::Create<Node>(kids[0].get(), "a1");
    Node::Create<Node>(kids[3].get(), "d1");
    std::vector<std::string> seen;
    // Destroying a also drops a1 from the walk, and c is gone before its turn. The children of d
    // are read after its visit, so d2, made during that visit, is still seen.
    root->Visit([&](Node& n) {
        seen.push_back(n.Name());
        if (n.Name() == "a") n.Destroy();        // the visited node itself, children and all
        if (n.Name() == "b") kids[2]->Destroy(); // a sibling not visited yet
        if (n.Name() == "d") Node::Create<Node>(&n, "d2");
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "d", "d1", "d2"}));
    ASSERT_EQ(root->Children().size(), 2u);
    // The children a1, d1 and d2 are plain nodes and write nothing here.
    EXPECT_EQ(log, (std::vector<std::string>{"awake a", "awake b", "awake c", "awake d", "destroy a",
                                             "destroy c"}));
}

TEST(NodeTest, TransformsWhileDrawingAreTheFreshOnes) {
    auto root = Node::Create<Node>(nullptr, "root");
    // Uneven and negative scales under rotations give a skewed, mirrored result that one position,
    // angle and scale could not describe.
    root->localPosition = {1, -2, 0.5f};
    root->localScale = {2, 0.5f, 3};
    root->localRotation = 30;
    auto mid = Node::Create<Node>(root.get(), "mid");
    mid->localPosition = {0.3f, 4, 1};
    mid->localScale = {-1, 1.5f, 1};
    mid->localRotation = -75;
    auto leaf = Node::Create<Node>(mid.get(), "leaf");
    leaf->localPosition = {2, 0, 0};
    const Vec3 points[] = {{}, {1, 1, 0}, {-0.5f, 2, 1}};
    // Worked out before drawing begins, as the values that the drawing pass must match.
    std::vector<Vec3> fresh;
    for (const Vec3& p : points)
        fresh.push_back(leaf->TransformPoint(p));
    Node::BeginDrawing();
    for (size_t i = 0; i < fresh.size(); ++i)
        ExpectNear(leaf->TransformPoint(points[i]), fresh[i]);
    Node::EndDrawing();
    // Outside drawing a moved parent moves its children at once.
    root->localPosition = {0, 0, 0};
    const Vec3 moved = leaf->TransformPoint({});
    // The root moves by 1 in x and 2 in y, and the leaf moves with it, so the sum is about 3.
    EXPECT_GT(std::abs(moved.x - fresh[0].x) + std::abs(moved.y - fresh[0].y), 0.5f);
    // A second pass must take up the move and not reuse what the first one worked out.
    Node::BeginDrawing();
    ExpectNear(leaf->TransformPoint({}), moved);
    Node::EndDrawing();
}

TEST(NodeTest, WorldAndLocalTransformsWithScaleAndRotation) {
    auto parent = Node::Create<Node>(nullptr, "parent");
    parent->localPosition = {10, 0, 0};
    parent->localScale = {2, 2, 1};
    parent->localRotation = 90;
    auto child = Node::Create<Node>(parent.get(), "child");
    child->localPosition = {1, 0, 0};

    // Scale comes first, then rotation, then position: (1, 0) becomes (2, 0), turns to (0, 2) and
    // lands on (10, 2).
    ExpectNear(child->GetPosition(), {10, 2, 0});
    ExpectNear(child->TransformPoint({1, 0, 0}), {10, 4, 0});
    ExpectNear(child->InverseTransformPoint(child->TransformPoint({0.3f, -0.7f, 0})), {0.3f, -0.7f, 0});
    EXPECT_NEAR(child->WorldRotation(), 90, Eps);
    ExpectNear(child->LossyScale(), {2, 2, 1});

    // The way back: (6, 0) less (10, 0) is (-4, 0), turned by -90 degrees it is (0, 4), and halved
    // it is (0, 2).
    child->SetPosition({6, 0, 0});
    ExpectNear(child->GetPosition(), {6, 0, 0});
    ExpectNear(child->localPosition, {0, 2, 0});
}

// The scales are even in x and y, so a new parent can be made up for exactly by a local position,
// angle and scale.
TEST(NodeTest, SetParentKeepsTheWorldPlaceUnlessAskedNotTo) {
    auto a = Node::Create<Node>(nullptr, "a");
    a->localPosition = {3, 4, 0};
    a->localScale = {2, 2, 1};
    a->localRotation = 30;
    auto b = Node::Create<Node>(nullptr, "b");
    b->localPosition = {-5, 1, 0};
    b->localScale = {0.5f, 0.5f, 1};
    b->localRotation = -45;
    auto n = Node::Create<Node>(a.get(), "n");
    n->localPosition = {1, 1, 0};
    n->localRotation = 10;

    const Vec3 world = n->GetPosition();
    // The world angle is 30 + 10 = 40 and the scale 2, so under b the local angle becomes 85 and
    // the local scale 4.
    n->SetParent(b.get());
    ExpectNear(n->GetPosition(), world);
    ExpectNear(n->LossyScale(), {2, 2, 1});
    EXPECT_NEAR(n->WorldRotation(), 40, Eps);

    n->SetParent(nullptr);
    ExpectNear(n->GetPosition(), world);
    ExpectNear(n->localScale, {2, 2, 1});

    const Vec3 local = n->localPosition;
    // With false the local values stay as they are, and the node's world place follows from its
    // new parent.
    n->SetParent(a.get(), false);
    ExpectNear(n->localPosition, local);
}

TEST(NodeTest, HitTestUsesTheColliderInLocalSpace) {
    auto parent = Node::Create<Node>(nullptr, "parent");
    parent->localPosition = {5, 5, 0};
    parent->localRotation = 90;
    auto n = Node::Create<Node>(parent.get(), "n");
    EXPECT_FALSE(n->HitTest({5, 5})) << "no collider, no hit";

    n->collider = Node::BoxCollider{{2, 1}, {0, 0}};
    struct Case {
        Vec2 point;
        bool hit;
    };
    // The box is 2 wide and 1 high in local space; turned by 90 degrees it stands upright.
    const Case cases[] = {{{5, 5}, true},    {{5, 5.9f}, true},  {{5, 6.1f}, false},
                          {{5.4f, 5}, true}, {{5.6f, 5}, false}, {{4.6f, 4.1f}, true}};
    // For example (5, 5.9) is (0.9, 0) in local space, inside the half width of 1, while (5.6, 5)
    // is (0, -0.6), outside the half height of 0.5.
    for (const auto& c : cases)
        EXPECT_EQ(n->HitTest(c.point), c.hit) << c.point.ToString();

    n->localScale = {2, 2, 1};
    // The offset is scaled too: the box now spans 0 to 2 in local x, which is 5 to 9 in world y.
    n->collider->offset = {1, 0};
    EXPECT_TRUE(n->HitTest({5, 8.9f}));
    EXPECT_FALSE(n->HitTest({5, 4.9f}));
}
} // namespace

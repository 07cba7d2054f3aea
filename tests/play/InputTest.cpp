/*
 * Checks how pointer positions turn into messages for the targets on the board. The first test
 * covers GetDirType alone. The others feed pointer calls to a TouchPad whose HitTargets callback
 * maps a position to one of two Recorders. Both recorders append to one log, so the order of
 * messages between targets is checked too.
 */
#include "board/TouchPad.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(GetDirType, TheLargerComponentWinsAndTheDiagonalIsVertical) {
    struct Case {
        Vec2 v;
        DirectionType dir;
    };
    // Left and Right need a strictly larger horizontal part. A tie goes to the vertical, where
    // only a y above 0 gives Top, so the zero vector ends up as Bottom.
    const Case cases[] = {
        {{0.2f, 0.05f}, DirectionType::Right}, {{-0.2f, 0.1f}, DirectionType::Left},
        {{0.1f, 0.3f}, DirectionType::Top},    {{0.1f, -0.3f}, DirectionType::Bottom},
        {{0.5f, 0.5f}, DirectionType::Top},    {{0.5f, -0.5f}, DirectionType::Bottom},
        {{0, 0}, DirectionType::Bottom},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetDirType(c.v), c.dir) << c.v.x << ", " << c.v.y;
}

namespace {
// Records the messages it gets, by name.
class Recorder : public ICustomMessageTarget {
  public:
    explicit Recorder(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    void PointerDown(const TouchPadEventArgs&) override { log.push_back(name + " down"); }
    void DragBegin(const TouchPadEventArgs&) override { log.push_back(name + " begin"); }
    void DragEnter(const TouchPadEventArgs&) override { log.push_back(name + " enter"); }
    void DragExit(const TouchPadEventArgs&) override { log.push_back(name + " exit"); }
    void DragDrop(const TouchPadEventArgs&) override { log.push_back(name + " drop"); }
    void PointerUp(const TouchPadEventArgs&) override { log.push_back(name + " up"); }
    void Drag(const TouchPadEventArgs&) override { log.push_back(name + " drag"); }
    Node* GetGameObject() override { return nullptr; }
    bool IsDraggable() const override { return true; }

    std::string name;
    std::vector<std::string>& log;
};

struct Pad : ::testing::Test {
    void SetUp() override {
        pad = Node::Create<TouchPad>(nullptr);
        // Two targets side by side: x < 1 is the left one.
        pad->HitTargets = [this](Vec2 w) {
            std::vector<ICustomMessageTarget*> hits;
            // The ranges are half open, so x = 1 hits only the right target and nothing is hit
            // outside 0..2.
            if (w.x >= 0 && w.x < 1) hits.push_back(&left);
            if (w.x >= 1 && w.x < 2) hits.push_back(&right);
            return hits;
        };
    }
    void TearDown() override { pad->Destroy(); }

    // Declared before the recorders because they keep a reference to it.
    std::vector<std::string> log;
    Recorder left{"L", log};
    Recorder right{"R", log};
    std::shared_ptr<TouchPad> pad;
};
} // namespace

TEST_F(Pad, DeliversDownDragEnterExitAndUpToTheTargetsUnderThePointer) {
    pad->PointerDown({0.5f, 0});
    pad->PointerMove({0.7f, 0});
    pad->PointerMove({1.5f, 0});
    pad->PointerUp({1.5f, 0});
    // The first move gives both begin and drag. Crossing over sends enter to the new target before
    // exit to the old one, with no drag in that move. On release, up comes before drop, and both
    // go to the target under the pointer, not to the one where the drag began.
    const std::vector<std::string> expected = {"L down", "L begin", "L drag", "R enter",
                                               "L exit", "R up",    "R drop"};
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(pad->IsTouched());
}

TEST_F(Pad, FollowsOnlyTheFirstPointerAndNothingWhileSwitchedOff) {
    pad->PointerDown({0.5f, 0});
    pad->PointerDown({1.5f, 0});
    EXPECT_EQ(log, std::vector<std::string>{"L down"});
    pad->SetTouchActivity(false);
    EXPECT_FALSE(pad->IsTouched()) << "switched off, it forgets the pointer it held";
    pad->PointerMove({1.5f, 0});
    pad->PointerUp({1.5f, 0});
    pad->PointerDown({1.5f, 0});
    // Switching off sends nothing to the held target, not even an up, and the three calls after it
    // leave no trace.
    EXPECT_EQ(log.size(), 1u);
    pad->SetTouchActivity(true);
    pad->PointerDown({1.5f, 0});
    EXPECT_EQ(log.back(), "R down");
}

TEST_F(Pad, LeavingTheBoardAreaEndsTheTouch) {
    pad->InBoardArea = [](Vec2 w) { return w.x < 2; };
    pad->PointerDown({1.5f, 0});
    pad->PointerMove({3, 0});
    // The target that was last under the pointer gets up and drop without a PointerUp call, and it
    // gets no exit.
    const std::vector<std::string> expected = {"R down", "R begin", "R up", "R drop"};
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(pad->IsTouched());
}

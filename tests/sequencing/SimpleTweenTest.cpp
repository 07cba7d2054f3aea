/*
 * Drives the tween engine in fixed time steps and checks values, callbacks, cancellation and the
 * reuse of records. Value and Move take a free record or append one and return a reference to it,
 * on which the setters are chained. Pass then advances the running tweens, reports values, calls
 * completions and frees what has ended. The record list is static and shared by the tests, so the
 * fixture resets it around each one. Many tests keep references to records after their tweens end,
 * which relies on records staying in place while the list grows.
 */
#include "sequencing/SimpleTween.h"

#include "platform/SceneManager.h"
#include "platform/Time.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Gives each test an empty record list and a fresh owner node under the scene root.
class SimpleTweenTest : public ::testing::Test {
  protected:
    // Create may run repeatedly and keeps the existing host; Reset drops records left by an
    // earlier test.
    void SetUp() override {
        SimpleTween::Create();
        SimpleTween::Reset();
        owner = Node::Create<Node>(&SceneManager::Get().Root(), "owner");
    }
    // The tweens go first, so none is left when owner is destroyed. Time::Reset undoes the time
    // scale that a test may have set.
    void TearDown() override {
        SimpleTween::Reset();
        if (owner) owner->Destroy();
        Time::Reset();
    }
    // Steps the engine directly with n equal frames, without the scene loop or the game clock.
    static void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i)
            SimpleTween::Pass(dt);
    }
    // Counts free records as well as running ones.
    static size_t Records() { return SimpleTween::TweenObjects().size(); }

    std::shared_ptr<Node> owner;
};

TEST_F(SimpleTweenTest, HostIsCreatedOnceAndSurvivesSceneChanges) {
    auto* host = SimpleTween::Instance();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->Name(), "SimpleTween");
    EXPECT_EQ(host->Parent(), &SceneManager::Get().Persistent());
    // A tween needs no owner; this one has to outlast the scene change below.
    SimpleTween::Value(nullptr, 0, 1, 1);
    SimpleTween::Create();
    EXPECT_EQ(SimpleTween::Instance(), host);

    SceneManager::Get().Register(7, [](Node&) {});
    SceneManager::Get().LoadScene(7);
    SceneManager::Get().Update();
    EXPECT_EQ(SimpleTween::Instance(), host);
    EXPECT_EQ(Records(), 1u);
    // The owner belonged to the scene just left, so the pointer is dropped and TearDown skips its
    // Destroy.
    owner.reset();
}

TEST_F(SimpleTweenTest, FrameLoopAdvancesOnGameTimeAndStopsWhenPaused) {
    float value = -1;
    SimpleTween::Value(owner.get(), 0, 10, 1).SetOnUpdate([&](float v) { value = v; });
    Time::Advance(0.25f);
    SceneManager::Get().Update();
    EXPECT_FLOAT_EQ(value, 2.5f);

    Time::SetTimeScale(0);
    Time::Advance(0.25f);
    SceneManager::Get().Update();
    EXPECT_FLOAT_EQ(value, 2.5f);

    // A quarter second at double speed adds 0.5 s of game time to the 0.25 s already run, so the
    // value reaches 10 * 0.75 = 7.5.
    Time::SetTimeScale(2);
    Time::Advance(0.25f);
    SceneManager::Get().Update();
    EXPECT_FLOAT_EQ(value, 7.5f);
}

TEST_F(SimpleTweenTest, NumberTweenRunsToItsEndAndCompletesOnce) {
    std::vector<float> values;
    int completions = 0;
    auto& tween = SimpleTween::Value(owner.get(), 2, 4, 1)
                      .SetOnUpdate([&](float v) { values.push_back(v); })
                      .AddCompleteCallBack([&] { ++completions; });
    EXPECT_FLOAT_EQ(tween.currValue, 2); // first advance only in the next pass
    EXPECT_EQ(tween.minValue, 2);
    EXPECT_EQ(tween.maxValue, 4);
    // The passes reach 0.3, 0.6, 0.9 and 1.2 s. The fourth is past the end and frees the record,
    // so the last two report nothing.
    Frames(6, 0.3f);
    ASSERT_EQ(values.size(), 4u);
    EXPECT_NEAR(values[0], 2.6f, 1e-5f);
    EXPECT_NEAR(values[1], 3.2f, 1e-5f);
    EXPECT_NEAR(values[2], 3.8f, 1e-5f);
    EXPECT_FLOAT_EQ(values[3], 4); // past the end: exactly the end value
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(tween.IsFree);
}

TEST_F(SimpleTweenTest, CurveShapesTheValueAndEveryComponent) {
    float value = 0;
    Vec3 vector;
    SimpleTween::Value(owner.get(), 1, 5, 2).SetEase(EaseAnim::EaseInQuad).SetOnUpdate([&](float v) {
        value = v;
    });
    SimpleTween::Value(owner.get(), Vec3{0, 10, -4}, Vec3{4, 2, 0}, 2)
        .SetEase(EaseAnim::EaseOutQuad)
        .SetOnUpdate([&](Vec3 v) { vector = v; });
    // Half of the duration has passed, where InQuad gives 0.25 and OutQuad 0.75. The vector's z
    // thus goes from -4 to -4 + 4 * 0.75 = -1.
    SimpleTween::Pass(1);
    EXPECT_FLOAT_EQ(value, 1 + 4 * 0.25f);
    EXPECT_NEAR(vector.x, 3, 1e-5f);
    EXPECT_NEAR(vector.y, 10 - 8 * 0.75f, 1e-5f);
    EXPECT_NEAR(vector.z, -1, 1e-5f);
    EXPECT_EQ(owner->localPosition, Vec3{}); // a vector tween places nothing
}

TEST_F(SimpleTweenTest, DelayWholeFramesWithoutCarryOver) {
    std::vector<float> values;
    SimpleTween::Value(owner.get(), 0, 1, 1).SetDelay(0.3f).SetOnUpdate([&](float v) {
        values.push_back(v);
    });
    // The second frame brings the waited time to 0.4 s and ends the delay, but does not yet move
    // the value. The 0.1 s beyond the delay is dropped.
    Frames(2, 0.2f);
    EXPECT_TRUE(values.empty());
    SimpleTween::Pass(0.2f);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_NEAR(values[0], 0.2f, 1e-6f); // a full step, none of it lost to the delay
}

TEST_F(SimpleTweenTest, ZeroDurationEndsOnFirstAdvanceWithTheEndValue) {
    float value = 0;
    int completions = 0;
    SimpleTween::Value(owner.get(), 1, 9, 0)
        .SetOnUpdate([&](float v) { value = v; })
        .AddCompleteCallBack([&] { ++completions; });
    // A tween of no length still waits for a pass; nothing is reported while it is being set up.
    SimpleTween::Pass(0.01f);
    EXPECT_FLOAT_EQ(value, 9);
    EXPECT_EQ(completions, 1);
}

TEST_F(SimpleTweenTest, CycledTweenFallsCompletesAndJumpsBack) {
    std::vector<std::string> log;
    auto& tween = SimpleTween::Value(owner.get(), 1, 0.5f, 0.5f)
                      .SetCycled()
                      .SetOnUpdate([&](float v) { log.push_back(std::to_string(v).substr(0, 4)); })
                      .AddCompleteCallBack([&] { log.push_back("end"); });
    // Two frames make one cycle from 1 down to 0.5. The jump back to 1 is silent: no "1.00"
    // appears in the log.
    Frames(4, 0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"0.75", "0.50", "end", "0.75", "0.50", "end"}));
    EXPECT_FALSE(tween.IsFree);
    EXPECT_FLOAT_EQ(tween.currValue, 1); // restarted
    EXPECT_FLOAT_EQ(tween.currTime, 0);
}

TEST_F(SimpleTweenTest, CallbacksAddUpUpdatesReplace) {
    std::vector<std::string> log;
    SimpleTween::Value(owner.get(), 0, 1, 0.1f)
        .SetOnUpdate([&](float) { log.push_back("first update"); })
        .SetOnUpdate([&](float) { log.push_back("second update"); })
        .AddCompleteCallBack([&] { log.push_back("a"); })
        .AddCompleteCallBack(nullptr)
        .AddCompleteCallBack([&] { log.push_back("b"); });
    // An update callback replaces the one before it, completions run in the order they were added,
    // and a null completion is skipped.
    SimpleTween::Pass(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"second update", "a", "b"}));
}

TEST_F(SimpleTweenTest, CancelReportsOnceAndCompletesOnlyWhenAsked) {
    using CancelFn = std::function<void(SimpleTweenObject&, Node*, bool)>;
    // One way to cancel: cancel gets the record, its owner and the completion flag and uses what
    // it needs; value is what the tween has to report.
    struct Case {
        const char* name;
        CancelFn cancel;
        float value;
    };
    // The tween runs from 0 to 10 and stands at 2.5 when cancelled, so 2.5 means the current value
    // was kept.
    const Case cases[] = {
        {"start value",
         [](SimpleTweenObject& t, Node*, bool c) { t.Cancel(c, CancelCondition::SetStartValue); }, 0},
        {"end value", [](SimpleTweenObject& t, Node*, bool c) { t.Cancel(c, CancelCondition::SetEndValue); },
         10},
        {"as is", [](SimpleTweenObject& t, Node*, bool c) { t.Cancel(c); }, 2.5f},
        {"given value", [](SimpleTweenObject& t, Node*, bool c) { t.Cancel(c, 7.0f); }, 7},
        {"by object", [](SimpleTweenObject&, Node* o, bool c) { SimpleTween::Cancel(o, c); }, 2.5f},
        {"by object at the end",
         [](SimpleTweenObject&, Node* o, bool c) { SimpleTween::Cancel(o, c, CancelCondition::SetEndValue); },
         10},
        {"by id", [](SimpleTweenObject& t, Node*, bool c) { SimpleTween::Cancel(t.ID, c); }, 2.5f},
        {"by id at the start",
         [](SimpleTweenObject& t, Node*, bool c) {
             SimpleTween::Cancel(t.ID, c, CancelCondition::SetStartValue);
         },
         0},
    };
    for (const auto& c : cases) {
        for (bool onComplete : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (onComplete ? ", completing" : ", silent"));
            SimpleTween::Reset();
            std::vector<float> reports;
            int completions = 0;
            // Cycled, so that the test also shows a cancel ending the repetition and clearing the
            // flag.
            auto& tween = SimpleTween::Value(owner.get(), 0, 10, 1).SetCycled();
            SimpleTween::Pass(0.25f);
            // Attached only after the first pass, so reports holds nothing but what the cancel
            // causes.
            tween.SetOnUpdate([&](float v) { reports.push_back(v); }).AddCompleteCallBack([&] {
                ++completions;
            });
            c.cancel(tween, owner.get(), onComplete);
            c.cancel(tween, owner.get(), onComplete); // a second cancel does nothing
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_FLOAT_EQ(reports[0], c.value);
            EXPECT_EQ(completions, onComplete ? 1 : 0);
            EXPECT_TRUE(tween.IsFree);
            EXPECT_FALSE(tween.IsCycled);
            // Two seconds would be two full cycles if the tween were still running.
            Frames(8, 0.25f);
            EXPECT_EQ(reports.size(), 1u);
        }
    }
}

TEST_F(SimpleTweenTest, CancelOfAMovePlacesTheOwnerAndReportsTheVector) {
    auto other = Node::Create<Node>(&SceneManager::Get().Root(), "other");
    std::vector<Vec3> reports;
    auto& move = SimpleTween::Move(owner.get(), {0, 0, 0}, {8, 4, 0}, 1).SetOnUpdate([&](Vec3 v) {
        reports.push_back(v);
    });
    auto& untouched = SimpleTween::Move(other.get(), {0, 0, 0}, {8, 4, 0}, 1);
    SimpleTween::Pass(0.5f);
    // The pass above made the first report, at the halfway point. This cancel makes the second and
    // moves the node itself to the given position.
    move.Cancel(false, Vec3{1, 2, 3});
    EXPECT_EQ(owner->GetPosition(), (Vec3{1, 2, 3}));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1], (Vec3{1, 2, 3}));

    SimpleTween::Cancel(owner.get(), true, CancelCondition::SetEndValue); // already free: nothing
    EXPECT_EQ(owner->GetPosition(), (Vec3{1, 2, 3}));
    // A null object must not match a tween that has an owner.
    SimpleTween::Cancel(nullptr, true);
    EXPECT_FALSE(untouched.IsFree);
    // Frees the tween and leaves the node where the half-finished move had put it, at (4, 2, 0).
    SimpleTween::ForceCancel(other.get());
    EXPECT_TRUE(untouched.IsFree);
    EXPECT_EQ(other->GetPosition(), (Vec3{4, 2, 0}));
    // The fixture only cleans up owner, so this node has to be destroyed here.
    other->Destroy();
}

TEST_F(SimpleTweenTest, CancelByObjectSparesTweensItsCallbacksStart) {
    int restarted = 0;
    SimpleTween::Value(owner.get(), 0, 1, 1).AddCompleteCallBack([&] {
        SimpleTween::Value(owner.get(), 0, 1, 0.1f).AddCompleteCallBack([&] { ++restarted; });
    });
    SimpleTween::Value(owner.get(), 0, 1, 1);
    // The first tween's completion starts a new tween on the same owner while this call is still
    // ending that owner's tweens. The pass below then brings the new one to its end.
    SimpleTween::Cancel(owner.get(), true);
    SimpleTween::Pass(0.1f);
    EXPECT_EQ(restarted, 1);
}

TEST_F(SimpleTweenTest, CallbacksThatEndOrReuseTheirOwnRecordCompleteOnce) {
    // A completion that cancels its own tween with completions: each callback still runs once.
    int first = 0, second = 0;
    // Declared ahead and captured by reference, because the ID is only known once the whole chain
    // has been evaluated.
    int id = 0;
    id = SimpleTween::Value(owner.get(), 0, 1, 0.1f)
             .AddCompleteCallBack([&] {
                 ++first;
                 SimpleTween::Cancel(id, true);
             })
             .AddCompleteCallBack([&] { ++second; })
             .ID;
    SimpleTween::Pass(0.1f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);

    // An update that cancels its tween and starts another one, which takes the same record:
    // the new tween is not ended by the rest of the old one's frame.
    SimpleTween::Reset();
    int oldEnds = 0, newEnds = 0;
    auto& old = SimpleTween::Value(owner.get(), 0, 1, 0.1f).AddCompleteCallBack([&] { ++oldEnds; });
    // After Cancel the reference old still names the same record, which the Value call then hands
    // to the new tween. The pass was about to finish the old tween, as 0.1 s is its full duration,
    // and must notice that the record has changed hands.
    old.SetOnUpdate([&](float) {
        old.Cancel(false);
        SimpleTween::Value(owner.get(), 0, 1, 0.3f).AddCompleteCallBack([&] { ++newEnds; });
    });
    SimpleTween::Pass(0.1f);
    ASSERT_EQ(Records(), 1u);
    EXPECT_FALSE(SimpleTween::TweenObjects()[0]->IsFree);
    EXPECT_EQ(oldEnds, 0);
    // The new tween needs its full 0.3 s from here; the frame in which it was started does not end
    // it.
    Frames(3, 0.1f);
    EXPECT_EQ(newEnds, 1);
    EXPECT_EQ(oldEnds, 0);
}

TEST_F(SimpleTweenTest, NewTweensReuseTheFirstFreeRecord) {
    auto& a = SimpleTween::Value(owner.get(), 0, 1, 0.1f);
    auto& b = SimpleTween::Value(owner.get(), 0, 1, 1);
    auto& c = SimpleTween::Value(owner.get(), 0, 1, 0.1f);
    const int idA = a.ID;
    SimpleTween::Pass(0.1f); // a and c end
    ASSERT_TRUE(a.IsFree && c.IsFree && !b.IsFree);
    // The first free record is a's, and it changes from a number tween to a vector tween. Curve
    // and completions have to be back at their defaults.
    auto& d = SimpleTween::Value(owner.get(), Vec3{}, Vec3{1, 1, 1}, 1);
    EXPECT_EQ(&d, &a);
    // IDs keep rising across reuse, so an ID kept from the earlier tween does not name the new
    // one.
    EXPECT_GT(d.ID, idA);
    EXPECT_EQ(d.stt, STT::Vector3Tween);
    EXPECT_EQ(d.easeAnim, EaseAnim::EaseLinear);
    EXPECT_TRUE(d.completeCallBack.empty());
    EXPECT_EQ(&SimpleTween::Value(owner.get(), 0, 1, 1), &c);
    // Nothing is free any more, since a's and c's records are taken again and b still runs, so the
    // list grows to 4.
    SimpleTween::Value(owner.get(), 0, 1, 1);
    EXPECT_EQ(Records(), 4u);
}

TEST_F(SimpleTweenTest, AReusedRecordCarriesNothingOfItsLastUse) {
    // A finished record keeps its lists' room for the next tween, never what they held.
    auto token = std::make_shared<int>(0);
    std::vector<std::string> log;
    auto& first = SimpleTween::Value(owner.get(), 0, 1, 0.1f)
                      .SetOnUpdate([&log, token](float) { log.push_back("old update"); })
                      .AddCompleteCallBack([&log, token] { log.push_back("old end"); })
                      .AddCompleteCallBack([&log, token] { log.push_back("old end 2"); });
    SimpleTween::Pass(0.1f);
    ASSERT_TRUE(first.IsFree);
    // The update and both completions held copies of token; only the test's own is left.
    EXPECT_EQ(token.use_count(), 1) << "a finished record released its callbacks' captures";

    log.clear();
    auto& second =
        SimpleTween::Value(owner.get(), 0, 1, 0.2f).AddCompleteCallBack([&] { log.push_back("new end"); });
    ASSERT_EQ(&second, &first);
    // The second tween sets no update callback, so one left over from the first would show in the
    // log.
    Frames(2, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"new end"}));
    EXPECT_TRUE(second.IsFree);
}

TEST_F(SimpleTweenTest, ListShrinksByOneFreeRecordPerFrameDownToFifty) {
    for (int i = 0; i < 60; ++i)
        SimpleTween::Value(owner.get(), 0, 1, 0.1f);
    SimpleTween::Pass(0.1f); // all 60 end in this frame
    // The pass that frees the 60 records already removes one of them.
    EXPECT_EQ(Records(), 59u);

    // Meanwhile a new tween takes a free record instead of growing the list.
    auto& running = SimpleTween::Value(owner.get(), 0, 1, 100);
    EXPECT_EQ(Records(), 59u);
    std::vector<size_t> sizes;
    for (int i = 0; i < 10; ++i) {
        SimpleTween::Pass(0.1f);
        sizes.push_back(Records());
    }
    // Nine passes take the list from 59 to 50, and the tenth removes nothing although free records
    // remain.
    EXPECT_EQ(sizes, (std::vector<size_t>{58, 57, 56, 55, 54, 53, 52, 51, 50, 50}));
    EXPECT_FALSE(running.IsFree);
    // Ten passes of 0.1 s are 1 s out of 100, so trimming neither stopped nor restarted this
    // tween.
    EXPECT_NEAR(running.currValue, 0.01f, 1e-5f);
}

// The order inside one pass matters here. Record 0 ends and is free when the pass goes by it, but
// the last record's completion takes it again before the pass is over. Trimming must therefore
// look at the record's state at that later moment, or it would remove a running tween.
TEST_F(SimpleTweenTest, RecordTakenLaterInTheSamePassIsNotTrimmed) {
    SimpleTween::Value(owner.get(), 0, 1, 0.2f); // record 0, free in frame 2
    for (int i = 0; i < 53; ++i)
        SimpleTween::Value(owner.get(), 0, 1, 100);
    int newEnds = 0;
    bool started = false;
    // The last record ends in frame 2 too and starts a tween, which takes record 0.
    SimpleTween::Value(owner.get(), 0, 1, 0.2f).SetCycled().AddCompleteCallBack([&] {
        if (started) return;
        started = true;
        SimpleTween::Value(owner.get(), 0, 1, 0.3f).AddCompleteCallBack([&] { ++newEnds; });
    });
    Frames(2, 0.1f);
    ASSERT_TRUE(started);
    // 1 + 53 + 1 records: the list is above 50, but none is free, so none is removed.
    EXPECT_EQ(Records(), 55u);
    Frames(3, 0.1f);
    EXPECT_EQ(newEnds, 1);
}

TEST_F(SimpleTweenTest, MoveFollowsInWorldSpaceAndOutlivesItsOwner) {
    auto parent = Node::Create<Node>(&SceneManager::Get().Root(), "parent");
    parent->localPosition = {10, 0, 0};
    auto piece = Node::Create<Node>(parent.get(), "piece");
    int completions = 0;
    std::vector<Vec3> reports;
    SimpleTween::Move(piece.get(), {10, 0, 0}, {20, 10, 0}, 1)
        .SetOnUpdate([&](Vec3 v) { reports.push_back(v); })
        .AddCompleteCallBack([&] { ++completions; });
    SimpleTween::Pass(0.5f);
    EXPECT_EQ(piece->GetPosition(), (Vec3{15, 5, 0}));
    // Move works in world coordinates; with the parent at x = 10, world x 15 is local x 5.
    EXPECT_EQ(piece->localPosition, (Vec3{5, 5, 0}));

    piece->Destroy();
    std::weak_ptr<Node> gone = piece;
    piece.reset();
    // With the test's own pointer gone, this shows that the tween does not keep its node alive.
    ASSERT_TRUE(gone.expired());
    SimpleTween::Pass(0.25f);
    EXPECT_EQ(completions, 0);
    SimpleTween::Pass(0.25f);
    EXPECT_EQ(completions, 1);
    // Reports at 0.5, 0.75 and 1 s: values and completion go on without the node.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[2], (Vec3{20, 10, 0}));
    parent->Destroy();
}

} // namespace

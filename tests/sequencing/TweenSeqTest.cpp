/*
 * Exercises steps run in sequence, side by side, and as sequences chained in a group. A step is a
 * function that receives a continuation, and calling that continuation is what moves a run on.
 * Script supplies such steps: its log records the order of calls, and its pending map keeps the
 * continuations of open steps until End calls them, so a test decides when a step finishes. The
 * steps write back to the Script through its address, so it has to outlive them. One test lets
 * real tweens call the continuations as frames pass.
 */
#include "sequencing/TweenSeq.h"

#include "sequencing/ParallelTween.h"
#include "sequencing/SimpleTween.h"
#include "sequencing/TweenSeqGruop.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Steps whose runs are written to a log; deferred ones wait until the test ends them.
struct Script {
    Log log;
    // Keyed by step name, so two steps open at once need different names; the second would
    // overwrite the first one's continuation.
    std::map<std::string, Action> pending;

    TweenAction Deferred(std::string name) {
        return [this, name](Action k) {
            log.push_back(name);
            pending[name] = std::move(k);
        };
    }
    // The continuation runs before the "/" entry is written, so whatever it sets off is logged
    // between "a" and "/a". That is how the log shows nesting as well as order.
    TweenAction Immediate(std::string name) {
        return [this, name](Action k) {
            log.push_back(name);
            k();
            log.push_back("/" + name);
        };
    }
    Action Note(std::string text) {
        return [this, text] { log.push_back(text); };
    }
    void End(const std::string& name) {
        // On failure this leaves End only; the calling test runs on with the step not ended.
        ASSERT_TRUE(pending.contains(name)) << name << " is not running";
        // Taken out and erased before the call, because k may start a step of the same name.
        // Erasing afterwards would throw away the continuation that step has just stored.
        auto k = std::move(pending[name]);
        pending.erase(name);
        k();
    }
};

TEST(TweenSeqTest, EmptySequenceCompletesInsideStart) {
    Script s;
    TweenSeq seq;
    bool completeSeen = false;
    // Reads the state from inside the callback, which shows that the sequence already counts as
    // complete when it reports so.
    seq.OnComplete([&] { completeSeen = seq.IsComplete(); });
    EXPECT_FALSE(seq.IsComplete());
    seq.Start();
    EXPECT_TRUE(completeSeen);
    EXPECT_TRUE(seq.IsComplete());
}

TEST(TweenSeqTest, SynchronousStepsRunInOrderNestedInStart) {
    Script s;
    TweenSeq seq;
    seq.Add(s.Immediate("a"));
    seq.Add(s.Immediate("b"));
    seq.Add(s.Immediate("c"));
    seq.OnComplete(s.Note("done"));
    seq.Start();
    // Each step starts inside the continuation of the one before.
    EXPECT_EQ(s.log, (Log{"a", "b", "c", "done", "/c", "/b", "/a"}));
    EXPECT_TRUE(seq.IsComplete());

    // Started again with the same steps: the same run once more.
    s.log.clear();
    // Works because a finished run leaves both the steps and the completion callback in place.
    seq.Start();
    EXPECT_EQ(s.log, (Log{"a", "b", "c", "done", "/c", "/b", "/a"}));
}

TEST(TweenSeqTest, NextStepStartsOnlyWhenThePreviousCallsBack) {
    Script s;
    TweenSeq seq;
    seq.Add(s.Deferred("a"));
    seq.Add(s.Deferred("b"));
    int completions = 0;
    seq.OnComplete([&] {
        EXPECT_TRUE(seq.IsComplete());
        ++completions;
    });
    seq.Start();
    EXPECT_EQ(s.log, (Log{"a"}));
    EXPECT_FALSE(seq.IsComplete());
    s.End("a");
    EXPECT_EQ(s.log, (Log{"a", "b"}));
    EXPECT_EQ(completions, 0);
    s.End("b");
    EXPECT_EQ(completions, 1);
    // Nothing waits after the last step, so completion did not start the sequence over.
    EXPECT_TRUE(s.pending.empty());
}

TEST(TweenSeqTest, BreakStopsTheChain) {
    struct Case {
        const char* name;
        bool fromInsideStep; // the running step breaks its own sequence before calling back
    };
    for (const Case c : {Case{"from outside", false}, Case{"from the running step", true}}) {
        SCOPED_TRACE(c.name);
        Script s;
        TweenSeq seq;
        seq.Add(s.Deferred("1"));
        // Written out by hand so that it can break the sequence midway. After Break it still uses
        // its captures, so the step object has to stay alive while it runs even though the
        // sequence has dropped its list. Its continuation is stored in both cases, ready to be
        // called too late.
        seq.Add([&](Action k) {
            s.log.push_back("2");
            if (c.fromInsideStep) seq.Break();
            s.pending["2"] = std::move(k);
        });
        seq.Add(s.Deferred("3"));
        seq.Add(s.Deferred("4"));
        int completions = 0;
        seq.OnComplete([&] { ++completions; });
        seq.Start();
        s.End("1");
        if (!c.fromInsideStep) seq.Break();
        EXPECT_TRUE(seq.IsComplete());
        // Break empties the list, so all four steps are gone, not just the two that had not run.
        EXPECT_EQ(seq.Count(), 0u);
        // This continuation was handed out for a run that is now broken; it must start neither "3"
        // nor the completion callback.
        s.End("2");
        EXPECT_EQ(s.log, (Log{"1", "2"}));
        EXPECT_EQ(completions, 0);
    }
}

TEST(TweenSeqTest, SequenceDroppedByItsHolderStillFinishes) {
    Script s;
    int completions = 0;
    {
        auto seq = std::make_shared<TweenSeq>();
        seq->Add(s.Deferred("a"));
        seq->Add(s.Deferred("b"));
        seq->OnComplete([&] { ++completions; });
        seq->Start();
    }
    // The holder's pointer is gone, so the run can go on only through the continuation waiting in
    // pending.
    s.End("a");
    s.End("b");
    EXPECT_EQ(s.log, (Log{"a", "b"}));
    EXPECT_EQ(completions, 1);
}

TEST(TweenSeqTest, CycleRestartsBeforeEachCompletionUntilBroken) {
    Script s;
    TweenSeq seq;
    seq.Add(s.Deferred("a"));
    seq.Add(s.Deferred("b"));
    int passes = 0;
    seq.OnComplete([&] {
        s.log.push_back("pass");
        if (++passes == 2) seq.Break();
    });
    seq.StartCycle();
    s.End("a");
    s.End("b"); // pass 1 ends: a starts again, then the callback
    // The second "a" stands before "pass": the new pass has begun by the time the callback for the
    // old one runs.
    EXPECT_EQ(s.log, (Log{"a", "b", "a", "pass"}));
    EXPECT_FALSE(seq.IsComplete());
    s.End("a");
    s.End("b"); // pass 2: the callback breaks the cycle
    // The last "a" was started for a third pass just before the callback broke the cycle, which is
    // why it is still open below.
    EXPECT_EQ(s.log, (Log{"a", "b", "a", "pass", "b", "a", "pass"}));
    EXPECT_TRUE(seq.IsComplete());
    s.End("a"); // the step started before the break leads nowhere
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(s.log.size(), 7u);

    // A broken sequence does not cycle again, and an empty one does not spin.
    seq.Add(s.Immediate("x"));
    // "x" calls back at once, so if this did start a cycle it would go round without returning.
    seq.StartCycle();
    TweenSeq empty;
    empty.OnComplete(s.Note("empty"));
    empty.StartCycle();
    // Still 7 entries, so "x" did not run and the empty sequence did not report completion either,
    // unlike an empty one begun with Start.
    EXPECT_EQ(s.log.size(), 7u);
}

TEST(TweenSeqTest, RemoveTakesOnlyThatStepObject) {
    Script s;
    TweenSeq seq;
    TweenStep a = seq.Add(s.Immediate("a"));
    TweenStep b = seq.Add(s.Immediate("b"));
    seq.Add(a); // the same step twice
    // Behaves just like b but is a different object; Remove goes by identity, so b stays.
    auto lookAlike = std::make_shared<const TweenAction>(s.Immediate("b"));

    seq.Remove(lookAlike);
    seq.Remove(nullptr);
    EXPECT_EQ(seq.Count(), 3u);
    // The list is a, b, a and one call takes out only the first a. What is left is b, a, as the
    // log order below confirms.
    seq.Remove(a);
    EXPECT_EQ(seq.Count(), 2u);
    seq.Start();
    EXPECT_EQ(s.log, (Log{"b", "a", "/a", "/b"}));

    // An empty function is refused with a null handle instead of being stored, so a run does not
    // meet a step it cannot call.
    EXPECT_EQ(seq.Add(TweenAction{}), nullptr);
    EXPECT_EQ(seq.Count(), 2u);
}

TEST(TweenSeqTest, ClearWhileRunningLeadsNowhere) {
    Script s;
    TweenSeq seq;
    seq.Add(s.Deferred("a"));
    seq.Add(s.Deferred("b"));
    seq.OnComplete(s.Note("done"));
    seq.Start();
    // Unlike Break, Clear does not mark the sequence complete. The open step can still call back,
    // but there is no next step and no completion.
    seq.Clear();
    s.End("a");
    EXPECT_EQ(s.log, (Log{"a"}));
    EXPECT_FALSE(seq.IsComplete());
}

// Steps that wait on the tween engine, as the game's do: their continuation sits in a tween's
// completion until the frames have run.
TEST(TweenSeqTest, ASequenceDroppedOrBrokenWhileATweenStepWaitsIsSafe) {
    struct Case {
        const char* name;
        bool breakIt; // broken by its holder, else only dropped
        int completions;
        Log log;
    };
    const Case cases[] = {
        {"dropped: runs on and completes once", false, 1, {"a", "b"}},
        {"broken, then dropped: nothing more runs", true, 0, {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimpleTween::Create();
        SimpleTween::Reset();
        Log log;
        int completions = 0;
        // Each step captures a copy, so the use count tells how many step objects are still alive
        // somewhere.
        auto token = std::make_shared<int>(0);
        {
            auto seq = std::make_shared<TweenSeq>();
            for (const char* name : {"a", "b"})
                seq->Add([&log, token, name](TweenCallback k) {
                    log.push_back(name);
                    // The continuation moves into the tween, which then holds the only link to the
                    // rest of the run.
                    SimpleTween::Value(nullptr, 0, 1, 0.1f).AddCompleteCallBack(std::move(k));
                });
            seq->OnComplete([&completions] { ++completions; });
            seq->Start();
            if (c.breakIt) seq->Break();
        }
        // Two steps of 0.1 s need at least two frames of 0.1 s; five leave room for a step that
        // starts partway through a frame.
        for (int frame = 0; frame < 5; ++frame)
            SimpleTween::Pass(0.1f);
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(completions, c.completions);
        EXPECT_EQ(token.use_count(), 1) << "once nothing waits, the steps are released";
        SimpleTween::Reset();
    }
}

TEST(ParallelTweenTest, EmptyGroupCompletesAtOnce) {
    ParallelTween pt;
    int completions = 0;
    pt.Start([&] { ++completions; });
    EXPECT_EQ(completions, 1);
    pt.Start(nullptr); // nothing to call: no crash
}

TEST(ParallelTweenTest, CompletesOnceOnTheLastCallBackWhicheverStepItIs) {
    Script s;
    ParallelTween pt;
    pt.Add(s.Deferred("0"));
    pt.Add(s.Deferred("1"));
    pt.Add(s.Deferred("2"));
    int completions = 0;
    pt.Start([&] { ++completions; });
    EXPECT_EQ(s.log, (Log{"0", "1", "2"}));
    // Ended in the order 2, 0, 1, so the step that completes the group is neither the first nor
    // the last one added.
    s.End("2");
    s.End("0");
    EXPECT_EQ(completions, 0);
    s.End("1");
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(pt.Ended(), 3);
}

TEST(ParallelTweenTest, SynchronousStepsCompleteDuringTheLastStep) {
    Script s;
    ParallelTween pt;
    pt.Add(s.Immediate("0"));
    pt.Add(s.Immediate("1"));
    pt.Start(s.Note("done"));
    // "0" has called back before "1" starts, yet "done" waits: the group counts steps that have
    // not started yet. It then runs inside the continuation of "1", hence before "/1".
    EXPECT_EQ(s.log, (Log{"0", "/0", "1", "done", "/1"}));
}

TEST(ParallelTweenTest, LocalGroupOutOfScopeStillCompletes) {
    Script s;
    int completions = 0;
    {
        ParallelTween pt;
        pt.Add(s.Deferred("0"));
        pt.Add(s.Deferred("1"));
        pt.Start([&] { ++completions; });
    }
    // The group was a local object and is destroyed by now, so the count and the callback must
    // live on with the continuations.
    s.End("1");
    s.End("0");
    EXPECT_EQ(completions, 1);
}

TEST(ParallelTweenTest, StepAddedWhileStartingIsStartedAndAwaited) {
    Script s;
    ParallelTween pt;
    pt.Add([&](Action k) {
        // Grows the list while Start is going through it. When k() is then called, one step of two
        // has ended, so the group must not complete yet.
        pt.Add(s.Deferred("late"));
        k();
    });
    int completions = 0;
    pt.Start([&] { ++completions; });
    EXPECT_EQ(s.log, (Log{"late"}));
    EXPECT_EQ(completions, 0);
    s.End("late");
    EXPECT_EQ(completions, 1);
}

TEST(ParallelTweenTest, ACompletionHoldingItsOwnGroupIsReleasedWithTheLastContinuation) {
    for (const bool stepCallsBack : {true, false}) {
        SCOPED_TRACE(stepCallsBack ? "the step calls back" : "the step drops its continuation");
        std::weak_ptr<ParallelTween> watch;
        Action pending;
        int completions = 0;
        {
            auto group = std::make_shared<ParallelTween>();
            watch = group;
            group->Add([&pending](Action k) { pending = std::move(k); });
            // The callback owns the group, so a group that kept its callback would own itself and
            // stay alive for good. The test covers both ways out: the continuation is called, or
            // it is dropped uncalled.
            group->Start([group, &completions] { ++completions; });
        }
        EXPECT_FALSE(watch.expired()) << "the waiting step keeps its group";
        if (stepCallsBack) pending();
        // Calling a continuation does not destroy it; clearing the variable gives up the last one.
        pending = nullptr;
        EXPECT_EQ(completions, stepCallsBack ? 1 : 0);
        EXPECT_TRUE(watch.expired()) << "nothing holds the group once no continuation is left";
    }
}

TEST(TweenSeqGruopTest, EmptyGroupNeverCompletes) {
    TweenSeqGruop group;
    int completions = 0;
    group.OnComplete([&] { ++completions; });
    group.Start();
    // Differs from an empty TweenSeq or ParallelTween, which complete at once.
    EXPECT_EQ(completions, 0);
}

TEST(TweenSeqGruopTest, RunsMembersInTurnThenCompletes) {
    Script s;
    auto first = std::make_shared<TweenSeq>();
    first->Add(s.Deferred("1a"));
    first->Add(s.Deferred("1b"));
    // The group puts its own callback here to learn when the member ends, so this note does not
    // appear in the log.
    first->OnComplete(s.Note("replaced"));
    auto second = std::make_shared<TweenSeq>();
    second->Add(s.Deferred("2a"));
    TweenSeqGruop group;
    group.Add(first);
    group.Add(second);
    // A null member is skipped; otherwise the group could not get past it to "group done".
    group.Add(nullptr);
    group.OnComplete(s.Note("group done"));
    group.Start();
    EXPECT_EQ(s.log, (Log{"1a"}));
    s.End("1a");
    s.End("1b");
    EXPECT_EQ(s.log, (Log{"1a", "1b", "2a"}));
    EXPECT_TRUE(first->IsComplete());
    s.End("2a");
    EXPECT_EQ(s.log, (Log{"1a", "1b", "2a", "group done"}));
}

} // namespace

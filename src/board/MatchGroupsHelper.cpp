/*
 * Searches the grid for lines or possible moves, then collects, highlights or plays what it found.
 * CreateGroups fills mgList, by Add for lines and by AddEstimate for moves, and the other methods
 * work on that list, so it has to run first. Collecting and highlighting go on through callbacks
 * that hold their groups by shared pointer, which lets a new search start while they run. The
 * alive flag tells late collect callbacks whether the helper may still raise its events.
 */
#include "board/MatchGroupsHelper.h"

#include "board/GridCell.h"
#include "board/MatchGrid.h"
#include "sequencing/ParallelTween.h"
#include "sequencing/TweenSeq.h"

// The flag drops before the sequences break, so a collect callback arriving from here on raises no
// event on a dead helper.
MatchGroupsHelper::~MatchGroupsHelper() {
    *alive = false;
    if (showSequence) showSequence->Break();
    if (showEstimateSequence) showEstimateSequence->Break();
}

void MatchGroupsHelper::CreateGroups(int minMatches, bool estimate) {
    // Groups nobody else holds any more are filled again instead of being made anew.
    for (auto& g : mgList)
        if (g.use_count() == 1) spare.push_back(std::move(g));
    // A group still held by a running callback only loses its place in the list; it was not put
    // into spare, so the new search cannot overwrite it.
    mgList.clear();
    if (!grid) return;
    if (!estimate) {
        const auto add = [this](const MatchGroup& g) { Add(g); };
        for (const auto& row : grid->Rows)
            row->ForEachMatch(minMatches, candidate, add);
        for (const auto& column : grid->Columns)
            column->ForEachMatch(minMatches, candidate, add);
        return;
    }
    // One snapshot of the board serves both passes; it must be taken before the scan, as rows and
    // columns are read from it.
    kinds.Fill(*grid);
    for (int r = 0; r < kinds.rows; ++r)
        AddMovesOfLine(minMatches, true, r, kinds.columns);
    for (int c = 0; c < kinds.columns; ++c)
        AddMovesOfLine(minMatches, false, c, kinds.rows);
}

void MatchGroupsHelper::AddMovesOfLine(int minMatches, bool across, int line, int length) {
    const PieceKinds::Kind* start = kinds.LineStart(across, line);
    const int step = kinds.Step(across);
    auto at = [&](int along) -> const PieceKinds::Kind& { return start[along * step]; };
    auto same = [](const PieceKinds::Kind& a, const PieceKinds::Kind& b) {
        return a.matchable && b.matchable && a.id == b.id && a.id > 0;
    };
    // A group is only made for a pair that one swap completes.
    auto offer = [&](int first, int last, bool between) {
        const auto swap = kinds.SwapCompleting(across, line, first, last);
        if (!swap) return;
        candidate.Reset();
        // The stride is 1 for a run. For a split pair it is last - first, so offer(3, 5, false)
        // adds cells 3 and 5 and leaves out 4, the slot between them.
        for (int k = first; k <= last; k += between ? 1 : last - first)
            candidate.Add(at(k).cell);
        // The giver belongs to the group's cells, the slot does not. AddEstimate therefore keeps
        // two moves of the same pair apart when different cells give the piece.
        candidate.Add(swap->giver);
        candidate.est1 = swap->slot;
        candidate.est2 = swap->giver;
        AddEstimate(candidate);
    };
    // Runs of equal matchable pieces first, then equal pieces with one movable different one
    // between them.
    int first = 0;
    // Going one past the end closes a run that touches the edge. With ids 5 2 2 and minMatches 2,
    // i = 1 ends the run of 5, too short to offer, and i = 3 offers cells 1 to 2.
    for (int i = 1; i <= length; ++i) {
        if (i < length && same(at(i - 1), at(i))) continue;
        if (i - first >= minMatches) offer(first, i - 1, true);
        first = i;
    }
    for (int j = 0; j + 2 < length; ++j) {
        const PieceKinds::Kind& mid = at(j + 1);
        if (same(at(j), at(j + 2)) && mid.draggable && mid.id != at(j).id) offer(j, j + 2, false);
    }
}

std::shared_ptr<MatchGroup> MatchGroupsHelper::NewGroup(const MatchGroup& from) {
    if (spare.empty()) return std::make_shared<MatchGroup>(from);
    // Leftover cells in the spare do no harm, since the assignment replaces its whole content.
    auto g = std::move(spare.back());
    spare.pop_back();
    *g = from;
    return g;
}

void MatchGroupsHelper::Add(const MatchGroup& group) {
    std::shared_ptr<MatchGroup> merged;
    // Every listed group the new one crosses merges into one, which goes to the end.
    for (size_t i = 0; i < mgList.size();) {
        // Testing against the new group alone is enough while the list is built by Add, because
        // its groups then share no cells with one another.
        if (!mgList[i]->IsIntersectWithGroup(&group)) {
            ++i;
            continue;
        }
        if (!merged) merged = NewGroup({});
        merged->Merge(mgList[i].get());
        // The index stays put, as the next group slides into this place. If the new group crosses
        // A and C of A, B, C, the list ends as B, then A, C and the new one merged.
        mgList.erase(mgList.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (!merged) {
        mgList.push_back(NewGroup(group));
        return;
    }
    merged->Merge(&group);
    mgList.push_back(std::move(merged));
}

void MatchGroupsHelper::AddRange(const std::vector<MatchGroup>& groups) {
    for (const auto& g : groups)
        Add(g);
}

void MatchGroupsHelper::Merge(const std::vector<MatchGroup>& groups) {
    AddRange(groups);
}

void MatchGroupsHelper::AddEstimate(const MatchGroup& group) {
    for (const auto& g : mgList)
        if (g->IsEqual(group)) return;
    mgList.push_back(NewGroup(group));
}

void MatchGroupsHelper::CollectMatchGroups(Action continuation) {
    if (mgList.empty()) {
        if (continuation) continuation();
        return;
    }
    // Shared by the callbacks, which may run after this method has returned.
    auto finished = std::make_shared<int>(0);
    std::weak_ptr<bool> helperAlive = alive;
    ParallelTween collect;
    for (const auto& group : mgList) {
        collect.Add([this, helperAlive, group, finished](Action callBack) {
            if (!Collect) return callBack();
            Collect(*group, [this, helperAlive, group, finished, callBack] {
                if (auto a = helperAlive.lock(); a && *a) CollectEventsRaise(*group, (*finished)++);
                callBack();
            });
        });
    }
    // Too big to be held inline: made once per collect, so the heap may hold it.
    collect.Start(Action{[this, helperAlive, finished, continuation] {
        // The count rises only for groups finished through Collect with the helper alive: two
        // groups give 2 and raise the combo, one gives 1 and does not. The continuation runs
        // either way.
        if (auto a = helperAlive.lock(); a && *a && *finished > 1) ComboCollect.Raise(*this);
        if (continuation) continuation();
    }});
}

// Three cells raise nothing, a straight line of four or more raises its direction, and a bent
// group such as an L of five falls through to the cross event.
void MatchGroupsHelper::CollectEventsRaise(MatchGroup& m, int) {
    if (m.Length() > 3 && m.IsHorizonal())
        HorizontalCollect4.Raise(m);
    else if (m.Length() > 3 && m.IsVertical())
        VerticalCollect4.Raise(m);
    else if (m.Length() >= 4)
        CrossCollect4.Raise(m);
}

void MatchGroupsHelper::ShowNextEstimateMatchGroups(Action continuation) {
    // Another helper may have left next beyond this list: with next 5 and three moves the first is
    // shown and next becomes 1. An empty list just runs the continuation.
    if (next >= Length()) next = 0;
    const int n = next;
    showEstimateSequence = std::make_shared<TweenSeq>();
    if (!mgList.empty()) {
        auto group = mgList[n];
        showEstimateSequence->Add([group](Action callBack) { group->Show(std::move(callBack)); });
    }
    showEstimateSequence->Add([continuation](Action callBack) {
        if (continuation) continuation();
        callBack();
    });
    showEstimateSequence->Start();
    ++next;
}

void MatchGroupsHelper::CancelTweens() {
    if (showSequence) showSequence->Break();
    showSequence.reset();
    if (showEstimateSequence) showEstimateSequence->Break();
    showEstimateSequence.reset();
    for (const auto& g : mgList)
        g->CancelTween();
}

// Does nothing on an empty list.
void MatchGroupsHelper::SwapEstimate() {
    if (!mgList.empty()) mgList.front()->SwapEstimate();
}

std::string MatchGroupsHelper::ToString() const {
    std::string s;
    for (const auto& g : mgList)
        s += g->ToString();
    return s;
}

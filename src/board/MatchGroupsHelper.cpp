#include "board/MatchGroupsHelper.h"

#include "board/GridCell.h"
#include "board/MatchGrid.h"
#include "sequencing/ParallelTween.h"
#include "sequencing/TweenSeq.h"

MatchGroupsHelper::~MatchGroupsHelper() {
    *alive = false;
    if (showSequence) showSequence->Break();
    if (showEstimateSequence) showEstimateSequence->Break();
}

void MatchGroupsHelper::CreateGroups(int minMatches, bool estimate) {
    mgList.clear();
    if (!grid) return;
    if (!estimate) {
        for (const auto& row : grid->Rows)
            AddRange(row->GetMatches(minMatches, false));
        for (const auto& column : grid->Columns)
            AddRange(column->GetMatches(minMatches, false));
        return;
    }
    for (const auto& row : grid->Rows)
        for (MatchGroup& g : row->GetMatches(minMatches, true))
            if (g.IsEstimateMatch(g.Length(), true, *grid)) AddEstimate(g);
    for (const auto& column : grid->Columns)
        for (MatchGroup& g : column->GetMatches(minMatches, true))
            if (g.IsEstimateMatch(g.Length(), false, *grid)) AddEstimate(g);
}

void MatchGroupsHelper::Add(const MatchGroup& group) {
    std::vector<std::shared_ptr<MatchGroup>> crossing;
    for (const auto& g : mgList)
        if (g->IsIntersectWithGroup(&group)) crossing.push_back(g);
    if (crossing.empty()) {
        mgList.push_back(std::make_shared<MatchGroup>(group));
        return;
    }
    auto merged = std::make_shared<MatchGroup>();
    for (const auto& g : crossing) {
        merged->Merge(g.get());
        std::erase(mgList, g);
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
    mgList.push_back(std::make_shared<MatchGroup>(group));
}

void MatchGroupsHelper::CollectMatchGroups(Action continuation) {
    if (mgList.empty()) {
        if (continuation) continuation();
        return;
    }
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
    collect.Start([this, helperAlive, finished, continuation] {
        if (auto a = helperAlive.lock(); a && *a && *finished > 1) ComboCollect.Raise(*this);
        if (continuation) continuation();
    });
}

void MatchGroupsHelper::CollectEventsRaise(MatchGroup& m, int) {
    if (m.Length() > 3 && m.IsHorizonal())
        HorizontalCollect4.Raise(m);
    else if (m.Length() > 3 && m.IsVertical())
        VerticalCollect4.Raise(m);
    else if (m.Length() >= 4)
        CrossCollect4.Raise(m);
}

void MatchGroupsHelper::ShowNextEstimateMatchGroups(Action continuation) {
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

void MatchGroupsHelper::SwapEstimate() {
    if (!mgList.empty()) mgList.front()->SwapEstimate();
}

std::string MatchGroupsHelper::ToString() const {
    std::string s;
    for (const auto& g : mgList)
        s += g->ToString();
    return s;
}

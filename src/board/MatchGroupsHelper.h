#pragma once

#include "board/MatchGroup.h"
#include "board/PieceKinds.h"
#include "platform/Event.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class MatchGrid;
class TweenSeq;

// One search of a grid: the lines ready to collect, or the possible moves (two equal pieces that
// one swap completes). Lines sharing a cell merge into one group, which is how L, T and cross
// shapes arise; horizontal runs come first, and a group merged later goes to the end.
class MatchGroupsHelper {
  public:
    explicit MatchGroupsHelper(MatchGrid* grid) : grid(grid) {}
    ~MatchGroupsHelper();
    MatchGroupsHelper(const MatchGroupsHelper&) = delete;
    MatchGroupsHelper& operator=(const MatchGroupsHelper&) = delete;

    // Replaces the list: rows top to bottom, then columns left to right.
    void CreateGroups(int minMatches, bool estimate);
    [[nodiscard]] int Length() const { return static_cast<int>(mgList.size()); }

    // List building: Add merges with every group it intersects, AddEstimate skips a group equal
    // to one already listed.
    void Add(const MatchGroup& group);
    void AddRange(const std::vector<MatchGroup>& groups);
    void Merge(const std::vector<MatchGroup>& groups);
    void AddEstimate(const MatchGroup& group);

    // Collects all groups at once through Collect; each finished group raises its shape
    // notification, and a collection of more than one group raises ComboCollect.
    void CollectMatchGroups(Action continuation);
    void CollectEventsRaise(MatchGroup& m, int number);

    // Highlights the next possible move; successive calls cycle through the moves.
    void ShowNextEstimateMatchGroups(Action continuation);
    void CancelTweens();
    // Plays the first possible move; the list must not be empty.
    void SwapEstimate();

    [[nodiscard]] std::string ToString() const;

    std::vector<std::shared_ptr<MatchGroup>> mgList;
    MatchGrid* grid = nullptr;
    Event<MatchGroup&> HorizontalCollect4;
    Event<MatchGroup&> VerticalCollect4;
    Event<MatchGroup&> CrossCollect4;
    Event<MatchGroupsHelper&> ComboCollect;
    // Collects one group and calls the continuation when done; set by the board. The group stays
    // alive until then.
    std::function<void(MatchGroup& group, Action continuation)> Collect;
    std::shared_ptr<TweenSeq> showSequence;
    std::shared_ptr<TweenSeq> showEstimateSequence;

    // The next possible move to highlight, shared by every helper and never reset.
    static inline int next = 0;

  private:
    // The possible moves of one row (across) or column, in scan order.
    void AddMovesOfLine(int minMatches, bool across, int line, int length);
    // A group like `from`, in a spare one when there is one.
    [[nodiscard]] std::shared_ptr<MatchGroup> NewGroup(const MatchGroup& from);

    MatchGroup candidate;                           // the group a search fills before it is kept
    PieceKinds kinds;                               // the board as the move search reads it
    std::vector<std::shared_ptr<MatchGroup>> spare; // groups of earlier searches, to fill again
    // Keeps the helper's running collection from outliving it.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

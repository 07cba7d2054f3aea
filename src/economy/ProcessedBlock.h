#pragma once

#include "board/ObjectSetCollection.h"
#include "economy/EconomyRecords.h"
#include "platform/Event.h"
#include "platform/Json.h"
#include "platform/WallClock.h"

#include <memory>
#include <string>

// One block in a plant's queue. It is processed on the wall clock: its planned start and ends
// are stored with the queue as date-time texts, so a restart can deliver what finished while the
// game was closed and resume the rest. Instants are kept to whole seconds, as the texts hold them.
class ProcessedBlock {
  public:
    ProcessedBlock(ObjectsSetData block, ProcessingBlockData rule);
    ProcessedBlock(const ProcessedBlock&) = delete;
    ProcessedBlock& operator=(const ProcessedBlock&) = delete;

    // Plans the block from startTime at speed s, minus the time already spent; ignored once the
    // block has started.
    void SetTimes(WallTime startTime, float s);
    // One frame of processing: delta seconds of the wall clock at speed s.
    void Update(double delta, float s);

    // The planned end at the speed in use lies before now.
    [[nodiscard]] bool IsTimePassed() const;
    [[nodiscard]] int GetID() const { return procBlockData.inputID; }
    [[nodiscard]] bool IsStarted() const { return isStarted; }
    [[nodiscard]] bool HasPlan() const { return !dtEndString_n.empty(); }
    [[nodiscard]] WallTime PlannedEnd() const { return tEnd_n; }
    [[nodiscard]] WallTime PlannedStart() const { return tStart; }
    // What the plant's window shows at `now`, from the plan: the share of the planned span passed
    // (0 before the planned start) and the seconds to the planned end. Without a plan nothing has
    // passed and the whole block at speed s is left.
    [[nodiscard]] float PlannedFill(WallTime now) const;
    [[nodiscard]] double PlannedRestSeconds(WallTime now, float s) const;
    // Forgets the plan (the clock went back): the planner sets it anew.
    void ClearPlan();
    // Moves the planned instants by `by` (the clock jumped while the block ran).
    void ShiftPlan(WallTime::duration by);

    [[nodiscard]] Json ToJson() const;
    // A stored block; null when it cannot be used. A rule that cannot be read is replaced by
    // `rule` when given (the plant's rule for the block's kind). `fault` names what was not
    // taken as stored.
    [[nodiscard]] static std::shared_ptr<ProcessedBlock>
    FromJson(const Json& j, const ProcessingBlockData* rule, std::string& fault);

    Event<float, float> ChangeProgressEvent; // (seconds passed, seconds in all)
    Event<ProcessedBlock&> CompleteProcessEvent;
    Event<> StartProcessEvent;

    std::string dtEndString_n;
    std::string dtEndString_0;
    std::string dtStartString;
    ObjectsSetData block;
    float progressTime = 0;
    bool complete = false;
    ProcessingBlockData procBlockData;
    float speed = 0;

  private:
    void SetEndN(WallTime t);
    void SetEnd0(WallTime t);
    void SetStart(WallTime t);

    WallTime tEnd_n{};
    WallTime tEnd_0{};
    WallTime tStart{};
    // The planned end is known: after a load only once the first update has run.
    bool endKnown = false;
    bool isStarted = false;
};

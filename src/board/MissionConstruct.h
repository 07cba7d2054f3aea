#pragma once

#include "board/ObjectSetCollection.h"
#include "platform/Event.h"

#include <string>
#include <string_view>

// The mission of a level layout: limits, score target and the targets of a play without a
// contract. The setters are for authoring tools: each stores max(0, value) and, when the value
// really changed, raises its own notification and then SaveEvent.
class MissionConstruct {
  public:
    MissionConstruct() = default;
    MissionConstruct(const MissionConstruct&) = delete;
    MissionConstruct& operator=(const MissionConstruct&) = delete;

    [[nodiscard]] const std::string& Description() const { return description; }
    [[nodiscard]] int TimeConstrain() const { return timeConstrain; }
    [[nodiscard]] int MovesConstrain() const { return movesConstrain; }
    [[nodiscard]] int ScoreTarget() const { return scoreTarget; }
    [[nodiscard]] const ObjectSetCollection& Targets() const { return targets; }
    [[nodiscard]] bool IsTimeLevel() const { return timeConstrain > 0; }
    [[nodiscard]] int GetTargetCount(int id) const { return targets.CountByID(id); }

    void SetMovesCount(int count);
    void SetTime(int seconds);
    void SetScoreTargetCount(int count);
    void AddMoves(int count) { SetMovesCount(ObjectsSetData::AddClamped(movesConstrain, count)); }
    void AddTime(int seconds) { SetTime(ObjectsSetData::AddClamped(timeConstrain, seconds)); }
    void AddScoreTarget(int count) { SetScoreTargetCount(ObjectsSetData::AddClamped(scoreTarget, count)); }
    void SetDescription(std::string_view text);

    Event<int> ChangeMovesCountEvent;
    Event<int> ChangeTimeEvent;
    Event<int> ChangeScoreTargetEvent;
    Event<const std::string&> ChangeDescriptionEvent;
    Event<> SaveEvent;

    std::string description = "Mission";
    int timeConstrain = 0; // seconds; above 0 makes a time level
    int movesConstrain = 10;
    int scoreTarget = 1000;
    ObjectSetCollection targets;

  private:
    void Store(int& field, int value, const Event<int>& changed);
};

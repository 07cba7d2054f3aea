/*
 * Gives each new layout a mission whose save event marks the layout dirty.
 */
#include "board/LevelConstructSet.h"

LevelConstructSet::LevelConstructSet() {
    OnEnable();
}

void LevelConstructSet::OnEnable() {
    if (!levelMission) levelMission = std::make_unique<MissionConstruct>();
    missionSave = levelMission->SaveEvent.Subscribe([this] { SetAsDirty(); });
}

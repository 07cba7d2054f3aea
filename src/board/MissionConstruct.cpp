/*
 * Passes every numeric setter through Store, which clamps, compares, writes and then notifies; the
 * description follows the same path without the clamp.
 */
#include "board/MissionConstruct.h"

#include <algorithm>

void MissionConstruct::Store(int& field, int value, const Event<int>& changed) {
    const int v = std::max(0, value);
    if (v == field) return;
    // Written before the events, so handlers already read the new value. Setting -5 on a field at
    // 0 clamps to 0 and raises nothing.
    field = v;
    changed.Raise(v);
    SaveEvent.Raise();
}

void MissionConstruct::SetMovesCount(int count) {
    Store(movesConstrain, count, ChangeMovesCountEvent);
}

void MissionConstruct::SetTime(int seconds) {
    Store(timeConstrain, seconds, ChangeTimeEvent);
}

void MissionConstruct::SetScoreTargetCount(int count) {
    Store(scoreTarget, count, ChangeScoreTargetEvent);
}

void MissionConstruct::SetDescription(std::string_view text) {
    if (text == description) return;
    description = std::string(text);
    ChangeDescriptionEvent.Raise(description);
    SaveEvent.Raise();
}

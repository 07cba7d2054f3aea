/*
 * Keeps the goals of a play and their counts. The setters clamp at 0, store and then raise the
 * change event, so a listener reads the new value.
 */
#include "play/TargetData.h"

#include "board/BoardObjectsSet.h"

void TargetData::SetCurrCount(int newCount) {
    const int value = newCount < 0 ? 0 : newCount;
    // Compared after clamping: lowering a count of 0 changes nothing and raises nothing.
    if (value == CurrCount) return;
    CurrCount = value;
    ChangeCountEvent.Raise(*this);
}

void TargetData::SetNeedCount(int newCount) {
    const int value = newCount < 0 ? 0 : newCount;
    if (value == NeedCount) return;
    NeedCount = value;
    ChangeCountEvent.Raise(*this);
}

std::string TargetData::GetImage(const BoardObjectsSet& set) const {
    const auto* o = set.GetObject(ID);
    return o ? o->GuiImage : std::string{};
}

std::shared_ptr<TargetData> TargetData::Duplicate() const {
    return std::make_shared<TargetData>(ID, NeedCount);
}

TargetData& TargetTable::Add(int id, int needCount) {
    // A target already held keeps its own need; needCount is then ignored.
    if (auto* t = Find(id)) return *t;
    list.push_back(std::make_shared<TargetData>(id, needCount));
    return *list.back();
}

TargetData* TargetTable::Find(int id) const {
    for (auto& t : list)
        if (t->ID == id) return t.get();
    return nullptr;
}

bool TargetTable::AllAchieved() const {
    for (auto& t : list)
        if (!t->Achieved()) return false;
    return true;
}

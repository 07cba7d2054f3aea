#include "board/BoardObjectsSet.h"

#include "platform/Random.h"

namespace {

template <typename T> const T* FindById(const std::vector<T>& list, int id) {
    for (const auto& r : list)
        if (r.id == id) return &r;
    return nullptr;
}

template <typename T> void EnumerateFrom(std::vector<T>& list, int firstId) {
    int id = firstId;
    for (auto& r : list)
        r.Enumerate(id++);
}

template <typename T> const T* FindBomb(const T& v, const T& h, const T& r, int id) {
    if (v.id == id) return &v;
    if (h.id == id) return &h;
    if (r.id == id) return &r;
    return nullptr;
}

template <typename T> const T* PickBomb(const T& v, const T& h, const T& r, BombDir dir) {
    switch (dir) {
    case BombDir::Vertical:
        return &v;
    case BombDir::Horizontal:
        return &h;
    case BombDir::Radial:
        return &r;
    }
    return nullptr;
}

template <typename T> void EnumerateBombs(T& v, T& h, T& r, int firstId) {
    v.bombType = BombDir::Vertical;
    h.bombType = BombDir::Horizontal;
    r.bombType = BombDir::Radial;
    v.Enumerate(firstId);
    h.Enumerate(firstId + 1);
    r.Enumerate(firstId + 2);
}

const std::string emptyText;

} // namespace

void BoardObjectsSet::AssignIds() {
    disabledObject = MatchObjectData{};
    disabledObject.ObjectImage = gridCellDisabledSprite;
    disabledObject.Enumerate(DisabledID);

    EnumerateFrom(blockedObjects, FirstBlockedID);
    EnumerateFrom(matchObjects, FirstMatchID);
    EnumerateFrom(overlayObjects, FirstOverlayID);
    EnumerateFrom(underlayObjects, FirstUnderlayID);
    EnumerateFrom(boosterObjects, FirstBoosterID);

    EnumerateBombs(staticMatchBombObjectVertical, staticMatchBombObjectHorizontal,
                   staticMatchBombObjectRadial, StaticMatchBombFirstID);
    EnumerateBombs(dynamicMatchBombObjectVertical, dynamicMatchBombObjectHorizontal,
                   dynamicMatchBombObjectRadial, DynamicMatchBombFirstID);
    EnumerateBombs(dynamicClickBombObjectVertical, dynamicClickBombObjectHorizontal,
                   dynamicClickBombObjectRadial, DynamicClickBombFirstID);

    fallingObject.Enumerate(FallingID);
}

std::vector<const StaticMatchBombObjectData*> BoardObjectsSet::StaticMatchBombObjects() const {
    return {&staticMatchBombObjectVertical, &staticMatchBombObjectHorizontal, &staticMatchBombObjectRadial};
}

std::vector<const DynamicMatchBombObjectData*> BoardObjectsSet::DynamicMatchBombObjects() const {
    return {&dynamicMatchBombObjectVertical, &dynamicMatchBombObjectHorizontal,
            &dynamicMatchBombObjectRadial};
}

std::vector<const DynamicClickBombObjectData*> BoardObjectsSet::DynamicClickBombObjects() const {
    return {&dynamicClickBombObjectVertical, &dynamicClickBombObjectHorizontal,
            &dynamicClickBombObjectRadial};
}

std::vector<const BaseObjectData*> BoardObjectsSet::TargetObjects() const {
    std::vector<const BaseObjectData*> targets;
    for (const auto& r : overlayObjects)
        if (r.canUseAsTarget) targets.push_back(&r);
    for (const auto& r : underlayObjects)
        if (r.canUseAsTarget) targets.push_back(&r);
    for (const auto& r : matchObjects)
        if (r.canUseAsTarget) targets.push_back(&r);
    if (fallingObject.canUseAsTarget) targets.push_back(&fallingObject);
    return targets;
}

const MatchObjectData* BoardObjectsSet::GetMainObject(int id) const {
    return FindById(matchObjects, id);
}

const OverlayObjectData* BoardObjectsSet::GetOverlayObject(int id) const {
    return FindById(overlayObjects, id);
}

const UnderlayObjectData* BoardObjectsSet::GetUnderlayObject(int id) const {
    return FindById(underlayObjects, id);
}

const BaseObjectData* BoardObjectsSet::GetBlockedObject(int id) const {
    return FindById(blockedObjects, id);
}

const BoosterObjectData* BoardObjectsSet::GetBoosterObject(int id) const {
    return FindById(boosterObjects, id);
}

const StaticMatchBombObjectData* BoardObjectsSet::GetStaticMatchBombObject(int id) const {
    return FindBomb(staticMatchBombObjectVertical, staticMatchBombObjectHorizontal,
                    staticMatchBombObjectRadial, id);
}

const DynamicMatchBombObjectData* BoardObjectsSet::GetDynamicMatchBombObject(int id) const {
    return FindBomb(dynamicMatchBombObjectVertical, dynamicMatchBombObjectHorizontal,
                    dynamicMatchBombObjectRadial, id);
}

const DynamicClickBombObjectData* BoardObjectsSet::GetDynamicClickBombObject(int id) const {
    return FindBomb(dynamicClickBombObjectVertical, dynamicClickBombObjectHorizontal,
                    dynamicClickBombObjectRadial, id);
}

const StaticMatchBombObjectData* BoardObjectsSet::GetStaticMatchBombObject(BombDir dir) const {
    return PickBomb(staticMatchBombObjectVertical, staticMatchBombObjectHorizontal,
                    staticMatchBombObjectRadial, dir);
}

const DynamicMatchBombObjectData* BoardObjectsSet::GetDynamicMatchBombObject(BombDir dir) const {
    return PickBomb(dynamicMatchBombObjectVertical, dynamicMatchBombObjectHorizontal,
                    dynamicMatchBombObjectRadial, dir);
}

const DynamicClickBombObjectData* BoardObjectsSet::GetDynamicClickBombObject(BombDir dir) const {
    return PickBomb(dynamicClickBombObjectVertical, dynamicClickBombObjectHorizontal,
                    dynamicClickBombObjectRadial, dir);
}

const BaseObjectData* BoardObjectsSet::GetObject(int id) const {
    if (id == DisabledID) return &disabledObject;
    if (auto* r = GetMainObject(id)) return r;
    if (auto* r = GetOverlayObject(id)) return r;
    if (auto* r = GetUnderlayObject(id)) return r;
    if (auto* r = GetBlockedObject(id)) return r;
    if (auto* r = GetStaticMatchBombObject(id)) return r;
    if (auto* r = GetDynamicMatchBombObject(id)) return r;
    if (auto* r = GetDynamicClickBombObject(id)) return r;
    if (auto* r = GetBoosterObject(id)) return r;
    if (fallingObject.id == id) return &fallingObject;
    return nullptr;
}

bool BoardObjectsSet::ContainID(int id) const {
    return ContainMatchID(id) || ContainOverlayID(id) || ContainUnderlayID(id) || ContainBoosterID(id) ||
           ContainDynamicClickBombID(id) || ContainDynamicMatchBombID(id) || ContainStaticMatchBombID(id) ||
           ContainBlockedID(id) || id == DisabledID || id == FallingID;
}

bool BoardObjectsSet::ContainTargetID(int id) const {
    for (const auto* r : TargetObjects())
        if (r->id == id) return true;
    return false;
}

std::vector<const MatchObjectData*> BoardObjectsSet::GetMainRandomObjects(int count) const {
    std::vector<const MatchObjectData*> result;
    if (count <= 0 || matchObjects.empty()) return result;
    result.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        result.push_back(&matchObjects[static_cast<size_t>(Random::Range(0, RegularLength()))]);
    return result;
}

const std::string& BoardObjectsSet::BackGround(int index) const {
    const int n = BackGroundsCount();
    if (n == 0) return emptyText;
    const int wrapped = ((index % n) + n) % n;
    return backGrounds[static_cast<size_t>(wrapped)];
}

/*
 * Numbers the catalogue's records and finds them again by id or by bomb direction. AssignIds has
 * to run once the lists are filled and before any lookup by id, because the searches compare the
 * ids stored in the records. The nine bomb records are separate members, so tables of member
 * pointers group them by family and let one set of templates serve all three families. Lookups
 * hand out pointers into this object, which stay valid only while it lives and its lists are not
 * resized.
 */
#include "board/BoardObjectsSet.h"

#include "platform/Random.h"

#include <array>

namespace {

// A linear search in which the first match wins. The pointer leads into the vector, so growing
// that vector can invalidate it.
template <typename T> const T* FindById(const std::vector<T>& list, int id) {
    for (const auto& r : list)
        if (r.id == id) return &r;
    return nullptr;
}

// Ids follow list order: three pieces starting at 999 get 999, 1000 and 1001. Appending a record
// keeps the earlier ids, while inserting or removing one shifts all that follow.
template <typename T> void EnumerateFrom(std::vector<T>& list, int firstId) {
    int id = firstId;
    for (auto& r : list)
        r.Enumerate(id++);
}

// A bomb family's three records in the order vertical, horizontal, radial.
template <typename T> using BombFamily = std::array<T BoardObjectsSet::*, 3>;

// These are pointers to members, not addresses of objects, so the same table works for any
// BoardObjectsSet, copies included.
constexpr BombFamily<StaticMatchBombObjectData> staticBombs{&BoardObjectsSet::staticMatchBombObjectVertical,
                                                            &BoardObjectsSet::staticMatchBombObjectHorizontal,
                                                            &BoardObjectsSet::staticMatchBombObjectRadial};
constexpr BombFamily<DynamicMatchBombObjectData> dynamicBombs{
    &BoardObjectsSet::dynamicMatchBombObjectVertical, &BoardObjectsSet::dynamicMatchBombObjectHorizontal,
    &BoardObjectsSet::dynamicMatchBombObjectRadial};
constexpr BombFamily<DynamicClickBombObjectData> clickBombs{
    &BoardObjectsSet::dynamicClickBombObjectVertical, &BoardObjectsSet::dynamicClickBombObjectHorizontal,
    &BoardObjectsSet::dynamicClickBombObjectRadial};

// Runs parallel to the family tables: entry i names the direction of entry i in each of them, so a
// change of order has to be made in all four.
constexpr std::array<BombDir, 3> familyDirs{BombDir::Vertical, BombDir::Horizontal, BombDir::Radial};

template <typename T>
std::vector<const T*> ListBombs(const BoardObjectsSet& set, const BombFamily<T>& family) {
    return {&(set.*family[0]), &(set.*family[1]), &(set.*family[2])};
}

// Matches the stored id, so it finds a bomb by its proper number only after AssignIds.
template <typename T> const T* FindBomb(const BoardObjectsSet& set, const BombFamily<T>& family, int id) {
    for (auto member : family)
        if ((set.*member).id == id) return &(set.*member);
    return nullptr;
}

// Chooses by position in familyDirs and does not read the record's bombType, so it works even
// before AssignIds. A direction outside the three gives null.
template <typename T>
const T* PickBomb(const BoardObjectsSet& set, const BombFamily<T>& family, BombDir dir) {
    for (size_t i = 0; i < family.size(); ++i)
        if (familyDirs[i] == dir) return &(set.*family[i]);
    return nullptr;
}

// Sets direction and id together. With a first id of 400010, vertical gets 400010, horizontal
// 400011 and radial 400012.
template <typename T> void EnumerateBombs(BoardObjectsSet& set, const BombFamily<T>& family, int firstId) {
    for (size_t i = 0; i < family.size(); ++i) {
        (set.*family[i]).bombType = familyDirs[i];
        (set.*family[i]).Enumerate(firstId + static_cast<int>(i));
    }
}

// Lets BackGround return a reference when there is no background; a temporary string would be gone
// by the time the caller read it.
const std::string emptyText;

} // namespace

void BoardObjectsSet::AssignIds() {
    // Rebuilt from scratch, so values set on this record earlier are dropped. The picture goes in
    // before Enumerate, which derives the name from it.
    disabledObject = MatchObjectData{};
    disabledObject.ObjectImage = gridCellDisabledSprite;
    disabledObject.Enumerate(DisabledID);

    // Blockers have room for 899 records, 100 to 998, before their ids would meet the first piece
    // at 999.
    EnumerateFrom(blockedObjects, FirstBlockedID);
    EnumerateFrom(matchObjects, FirstMatchID);
    EnumerateFrom(overlayObjects, FirstOverlayID);
    EnumerateFrom(underlayObjects, FirstUnderlayID);
    EnumerateFrom(boosterObjects, FirstBoosterID);

    // The families start ten apart and use three ids each, so their numbers cannot overlap.
    EnumerateBombs(*this, staticBombs, StaticMatchBombFirstID);
    EnumerateBombs(*this, dynamicBombs, DynamicMatchBombFirstID);
    EnumerateBombs(*this, clickBombs, DynamicClickBombFirstID);

    fallingObject.Enumerate(FallingID);
}

std::vector<const StaticMatchBombObjectData*> BoardObjectsSet::StaticMatchBombObjects() const {
    return ListBombs(*this, staticBombs);
}

std::vector<const DynamicMatchBombObjectData*> BoardObjectsSet::DynamicMatchBombObjects() const {
    return ListBombs(*this, dynamicBombs);
}

std::vector<const DynamicClickBombObjectData*> BoardObjectsSet::DynamicClickBombObjects() const {
    return ListBombs(*this, clickBombs);
}

// The result borrows the records from this catalogue and owns none of them.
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
    return FindBomb(*this, staticBombs, id);
}

const DynamicMatchBombObjectData* BoardObjectsSet::GetDynamicMatchBombObject(int id) const {
    return FindBomb(*this, dynamicBombs, id);
}

const DynamicClickBombObjectData* BoardObjectsSet::GetDynamicClickBombObject(int id) const {
    return FindBomb(*this, clickBombs, id);
}

// BombDir is a scoped enum and does not convert to int, so this overload cannot be mistaken for
// the lookup by id.
const StaticMatchBombObjectData* BoardObjectsSet::GetStaticMatchBombObject(BombDir dir) const {
    return PickBomb(*this, staticBombs, dir);
}

const DynamicMatchBombObjectData* BoardObjectsSet::GetDynamicMatchBombObject(BombDir dir) const {
    return PickBomb(*this, dynamicBombs, dir);
}

const DynamicClickBombObjectData* BoardObjectsSet::GetDynamicClickBombObject(BombDir dir) const {
    return PickBomb(*this, clickBombs, dir);
}

// Tries one family after another until a record turns up, so an unknown id costs a scan of them
// all. The order matters only if two families hold the same id; the earlier one then wins.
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
    // Compares the stored id, whereas ContainID compares with the constant FallingID; the two
    // agree once AssignIds has run.
    if (fallingObject.id == id) return &fallingObject;
    return nullptr;
}

bool BoardObjectsSet::ContainID(int id) const {
    return ContainMatchID(id) || ContainOverlayID(id) || ContainUnderlayID(id) || ContainBoosterID(id) ||
           ContainDynamicClickBombID(id) || ContainDynamicMatchBombID(id) || ContainStaticMatchBombID(id) ||
           ContainBlockedID(id) || id == DisabledID || id == FallingID;
}

// An id that exists but whose record is not marked canUseAsTarget gives false. The target list is
// rebuilt on every call, which counts when this is used inside a loop.
bool BoardObjectsSet::ContainTargetID(int id) const {
    for (const auto* r : TargetObjects())
        if (r->id == id) return true;
    return false;
}

std::vector<const MatchObjectData*> BoardObjectsSet::GetMainRandomObjects(int count) const {
    std::vector<const MatchObjectData*> result;
    // A negative count would become a huge size in the reserve below, and an empty list has no
    // element to draw.
    if (count <= 0 || matchObjects.empty()) return result;
    result.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        result.push_back(&matchObjects[static_cast<size_t>(Random::Range(0, RegularLength()))]);
    return result;
}

const std::string& BoardObjectsSet::BackGround(int index) const {
    const int n = BackGroundsCount();
    // Without this the remainder below would divide by zero.
    if (n == 0) return emptyText;
    // In C++ the remainder keeps the sign of the dividend, hence the second step. With three
    // backgrounds, index -1 gives -1, then 2, the last one; index 3 gives 0 and index 4 gives 1.
    const int wrapped = ((index % n) + n) % n;
    return backGrounds[static_cast<size_t>(wrapped)];
}

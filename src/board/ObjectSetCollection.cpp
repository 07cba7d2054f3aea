/*
 * Keeps quantities of object kinds in one list of shared entries and converts that list to and
 * from JSON. Lookups scan from the front, so with duplicate ids only the first entry is read or
 * changed by id. Changes to an existing count go through SetCount, which clamps and notifies; a
 * new entry is constructed directly, with neither. Reading JSON appends entries one by one instead
 * of merging them, so a stored list comes back unchanged.
 */
#include "board/ObjectSetCollection.h"

#include "platform/Random.h"

#include <algorithm>
#include <climits>
#include <utility>

ObjectSetCollection::ObjectSetCollection(const std::vector<ObjectsSetData>& pairs) {
    for (const auto& p : pairs)
        AddById(p.id, p.count);
}

// Builds a new entry for each old one instead of copying the shared pointers; otherwise a count
// changed in one collection would change in the other too.
ObjectSetCollection::ObjectSetCollection(const ObjectSetCollection& other) {
    list.reserve(other.list.size());
    for (const auto& e : other.list)
        list.push_back(std::make_shared<ObjectsSetData>(e->id, e->count));
}

ObjectSetCollection& ObjectSetCollection::operator=(const ObjectSetCollection& other) {
    // The copy is complete before its list is moved in, so this collection keeps its old entries
    // if copying throws. Afterwards the entries are new objects: a pointer obtained earlier from
    // GetById no longer belongs to this list.
    if (this != &other) *this = ObjectSetCollection(other);
    return *this;
}

void ObjectSetCollection::AddById(int id, int count) {
    if (auto* e = GetById(id)) {
        e->SetCount(ObjectsSetData::AddClamped(e->count, count));
        return;
    }
    list.push_back(std::make_shared<ObjectsSetData>(id, count));
}

void ObjectSetCollection::AddNewSet(const ObjectsSetData* set) {
    if (!set) return;
    AddById(set->id, set->count);
}

void ObjectSetCollection::AddCollection(const ObjectSetCollection* other) {
    if (!other || other->list.empty()) return;
    // A snapshot, so that adding a collection to itself sees its entries as they were.
    std::vector<std::pair<int, int>> pairs;
    pairs.reserve(other->list.size());
    for (const auto& e : other->list)
        pairs.emplace_back(e->id, e->count);
    for (const auto& [id, count] : pairs)
        AddById(id, count);
}

// Works in long long because a negative count raises the entry and could pass the int range.
// Removing 8 from 5 gives -3, stored as 0; removing -2 from 5 gives 7.
void ObjectSetCollection::RemoveById(int id, int count) {
    auto* e = GetById(id);
    if (!e) return;
    const long long rest = static_cast<long long>(e->count) - count;
    e->SetCount(static_cast<int>(std::clamp<long long>(rest, 0, INT_MAX)));
}

void ObjectSetCollection::SetCountById(int id, int count) {
    if (auto* e = GetById(id)) {
        e->SetCount(count);
        return;
    }
    // Bypasses SetCount, so -3 for an absent id is stored as -3, while for an existing entry it
    // becomes 0.
    list.push_back(std::make_shared<ObjectsSetData>(id, count));
}

// Erases the entry itself, unlike RemoveById, and raises no ChangeEvent. If the id occurs twice,
// the later entry stays and becomes the one that lookups find.
void ObjectSetCollection::CleanById(int id) {
    auto it = std::find_if(list.begin(), list.end(), [id](const auto& e) { return e->id == id; });
    if (it != list.end()) list.erase(it);
}

int ObjectSetCollection::CountByID(int id) const {
    const auto* e = GetById(id);
    return e ? e->count : 0;
}

// The returned pointer is owned by the list's shared entry; do not delete it, and do not keep it
// past CleanById or an assignment unless the entry is shared elsewhere.
ObjectsSetData* ObjectSetCollection::GetById(int id) const {
    for (const auto& e : list)
        if (e->id == id) return e.get();
    return nullptr;
}

std::vector<int> ObjectSetCollection::GetIds() const {
    std::vector<int> ids;
    ids.reserve(list.size());
    for (const auto& e : list)
        ids.push_back(e->id);
    return ids;
}

int ObjectSetCollection::GetRandomId() const {
    if (list.empty()) return -1;
    return list[static_cast<size_t>(Random::Range(0, static_cast<int>(list.size())))]->id;
}

// After sorting, the entries that hold enough form a prefix, and last is the index of its final
// one. Counts 2, 7, 5 with a request for 5 sort to 7, 5, 2; last becomes 1 and the draw is between
// indices 0 and 1.
int ObjectSetCollection::GetRandomIdWithCount(int count) {
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->count > b->count; });
    int last = -1;
    for (int i = 0; i < static_cast<int>(list.size()); ++i)
        if (list[static_cast<size_t>(i)]->count >= count) last = i;
    if (last < 0) return -1;
    return list[static_cast<size_t>(Random::Range(0, last + 1))]->id;
}

std::string ObjectSetCollection::ToString() const {
    std::string text;
    for (const auto& e : list)
        text += e->ToString();
    return text;
}

Json ObjectSetCollection::ToJson() const {
    Json j;
    to_json(j, *this);
    return j;
}

std::string ObjectSetCollection::ToJsonText() const {
    return DumpJson(ToJson());
}

std::optional<ObjectSetCollection> ObjectSetCollection::FromJson(const Json& j) {
    if (!j.is_object()) return std::nullopt;
    ObjectSetCollection result;
    // A missing list means an empty collection, whereas a list of the wrong type, or one bad item
    // in it, rejects the whole record.
    if (!j.contains("list")) return result;
    const Json* items = JsonArray(j, "list");
    if (!items || !items->is_array()) return std::nullopt;
    result.list.reserve(items->size());
    for (const auto& item : *items) {
        if (!item.is_object()) return std::nullopt;
        const auto id = JsonInt(item, "id");
        const auto count = JsonInt(item, "count");
        if (!id || !count) return std::nullopt;
        // Appended as written: a stored record keeps even duplicate ids.
        result.list.push_back(std::make_shared<ObjectsSetData>(*id, *count));
    }
    return result;
}

std::optional<ObjectSetCollection> ObjectSetCollection::FromJsonText(std::string_view text) {
    const auto j = ParseJson(text);
    if (!j) return std::nullopt;
    return FromJson(*j);
}

void to_json(Json& j, const ObjectsSetData& set) {
    j = Json::object();
    j["id"] = set.id;
    j["count"] = set.count;
}

void to_json(Json& j, const ObjectSetCollection& collection) {
    // Starting from an explicit array makes an empty collection write an empty list, which
    // FromJson accepts.
    Json items = Json::array();
    for (const auto& e : collection.ObjectsList()) {
        Json item;
        to_json(item, *e);
        items.push_back(std::move(item));
    }
    j = Json::object();
    j["list"] = std::move(items);
}

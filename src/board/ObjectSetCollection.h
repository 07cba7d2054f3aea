#pragma once

#include "board/ObjectsSetData.h"
#include "platform/Json.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Quantities of object kinds: an ordered list of (id, count) entries, at most one per id as long
// as only the adding operations fill it. The order is the order of first addition, except that
// GetRandomIdWithCount sorts it. Entries are shared so that a holder of one may listen to its
// ChangeEvent; a copy of the collection has fresh entries and no listeners.
//
// Stored form: {"list":[{"id":…,"count":…},…]}; a stored text reads back exactly as written,
// duplicates and negative counts included.
class ObjectSetCollection {
  public:
    ObjectSetCollection() = default;
    // AddById for each pair in order, so repeated ids are summed.
    explicit ObjectSetCollection(const std::vector<ObjectsSetData>& pairs);
    ObjectSetCollection(const ObjectSetCollection& other);
    ObjectSetCollection& operator=(const ObjectSetCollection& other);
    ObjectSetCollection(ObjectSetCollection&&) noexcept = default;
    ObjectSetCollection& operator=(ObjectSetCollection&&) noexcept = default;

    [[nodiscard]] const std::vector<std::shared_ptr<ObjectsSetData>>& ObjectsList() const { return list; }
    [[nodiscard]] std::size_t Count() const { return list.size(); }

    // Adds to the entry with the id (clamped at 0, through its SetCount), or appends a new entry
    // with the count as given, even 0 or negative.
    void AddById(int id, int count);
    // Like AddById with the set's id and count; the set itself is not kept. Nothing for null.
    void AddNewSet(const ObjectsSetData* set);
    void AddNewSet(const ObjectsSetData& set) { AddNewSet(&set); }
    void AddCollection(const ObjectSetCollection* other);
    void AddCollection(const ObjectSetCollection& other) { AddCollection(&other); }
    // Lowers the entry's count, stopping at 0; the entry stays. Nothing for an absent id.
    void RemoveById(int id, int count);
    // Sets the entry's count (clamped, notifying), or appends a new entry stored unchanged.
    void SetCountById(int id, int count);
    void CleanById(int id);

    // Queries; each stops at the first entry with the id.
    [[nodiscard]] int CountByID(int id) const;
    // An entry whose count is 0 does not count as contained.
    [[nodiscard]] bool ContainObjectID(int id) const { return CountByID(id) > 0; }
    [[nodiscard]] ObjectsSetData* GetById(int id) const;
    [[nodiscard]] std::vector<int> GetIds() const;
    // The id of a uniformly chosen entry; -1 for an empty collection.
    [[nodiscard]] int GetRandomId() const;
    // Sorts the list by count, largest first (the order of equal counts is not kept), then picks
    // uniformly among the entries holding at least `count`; -1 when none does. The new order stays.
    int GetRandomIdWithCount(int count);
    // For log lines only.
    [[nodiscard]] std::string ToString() const;

    [[nodiscard]] Json ToJson() const;
    [[nodiscard]] std::string ToJsonText() const;
    // None when the value is not of the stored form.
    [[nodiscard]] static std::optional<ObjectSetCollection> FromJson(const Json& j);
    [[nodiscard]] static std::optional<ObjectSetCollection> FromJsonText(std::string_view text);

  private:
    std::vector<std::shared_ptr<ObjectsSetData>> list;
};

void to_json(Json& j, const ObjectsSetData& set);
void to_json(Json& j, const ObjectSetCollection& collection);

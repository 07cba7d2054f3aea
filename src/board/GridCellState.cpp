/*
 * Copies a cell's contents into plain integers, puts them back on a board, and converts lists of
 * such copies to and from JSON. A copy is taken from a live cell, and either RestoreState overload
 * first empties its target cell and then places objects by their ids. Writing and reading both
 * walk the Members table, so the stored keys and their order are decided in one place. Reading is
 * all or nothing: a value of the wrong type gives no result instead of a half-filled one.
 */
#include "board/GridCellState.h"

#include "board/BoardObjectsSet.h"
#include "board/GridCell.h"
#include "board/MatchGrid.h"
#include "board/objects/BlockedObject.h"
#include "board/objects/DynamicClickBombObject.h"
#include "board/objects/DynamicMatchBombObject.h"
#include "board/objects/FallingObject.h"
#include "board/objects/MatchObject.h"
#include "board/objects/OverlayObject.h"
#include "board/objects/StaticMatchBombObject.h"
#include "board/objects/UnderlayObject.h"

#include <array>
#include <charconv>
#include <utility>

namespace {
// An empty slot becomes 0, and both RestoreState overloads place an object only for an id above 0,
// so an empty slot stays empty after a round trip.
template <typename T> int IdOf(const T* object) {
    return object ? object->GetID() : 0;
}

// The members in stored order.
using Member = std::pair<const char*, int GridCellState::*>;
// ToJson, AppendListText and FromJson all loop over this table. A field added to the class but not
// here would be compared by operator== yet lost in the stored form, and a reordered entry changes
// the written text.
constexpr std::array<Member, 13> Members{{
    {"row", &GridCellState::row},
    {"col", &GridCellState::col},
    {"mainID", &GridCellState::mainID},
    {"overlayID", &GridCellState::overlayID},
    {"overlayProtection", &GridCellState::overlayProtection},
    {"underlayID", &GridCellState::underlayID},
    {"underlayProtection", &GridCellState::underlayProtection},
    {"staticMatchBombID", &GridCellState::staticMatchBombID},
    {"dynamicMatchBombID", &GridCellState::dynamicMatchBombID},
    {"dynamicClickBombID", &GridCellState::dynamicClickBombID},
    {"blockedID", &GridCellState::blockedID},
    {"isDisabled", &GridCellState::isDisabled},
    {"fallingID", &GridCellState::fallingID},
}};
} // namespace

GridCellState::GridCellState(const GridCell& c)
    : row(c.Row), col(c.Column), mainID(IdOf(c.Match())), overlayID(IdOf(c.Overlay())),
      overlayProtection(c.Overlay() ? c.Overlay()->Protection() : 0), underlayID(IdOf(c.Underlay())),
      underlayProtection(c.Underlay() ? c.Underlay()->Protection() : 0),
      staticMatchBombID(IdOf(c.StaticMatchBomb())), dynamicMatchBombID(IdOf(c.DynamicMatchBomb())),
      dynamicClickBombID(IdOf(c.DynamicClickBomb())), blockedID(IdOf(c.Blocked())),
      isDisabled(c.IsDisabled ? 1 : 0), fallingID(IdOf(c.Falling())) {}

// The cell is emptied first so that nothing placed since the snapshot survives. A disabled cell
// gets its marker and nothing else, whatever other ids were recorded.
void GridCellState::RestoreState(GridCell& c, const BoardObjectsSet& goSet) const {
    c.DestroyGridObjects();
    if (isDisabled > 0) {
        c.SetDisabledObject(&goSet.Disabled());
        return;
    }
    if (blockedID > 0) c.SetBlockedObject(goSet.GetObject(blockedID));
    if (mainID > 0) c.SetMatchObject(goSet.GetMainObject(mainID));
    if (overlayID > 0) {
        c.SetOverlay(goSet.GetOverlayObject(overlayID));
        // The overlay has just been placed anew, so its recorded protection has to be set after
        // SetOverlay; the test covers a cell that ended up without one.
        if (OverlayObject* o = c.Overlay()) o->SetProtection(overlayProtection);
    }
    if (underlayID > 0) {
        c.SetUnderlay(goSet.GetUnderlayObject(underlayID));
        if (UnderlayObject* u = c.Underlay()) u->SetProtection(underlayProtection);
    }
    if (staticMatchBombID > 0) c.SetObject(staticMatchBombID);
    if (dynamicMatchBombID > 0) c.SetObject(dynamicMatchBombID);
    if (dynamicClickBombID > 0) c.SetObject(dynamicClickBombID);
    if (fallingID > 0) c.SetObject(fallingID);
}

// The target is found by the recorded row and col, and a position outside the grid is skipped
// without an error. Here each object goes through SetObject with its id, whereas the undo overload
// looks most of them up in the set.
void GridCellState::RestoreState(MatchGrid& grid, const BoardObjectsSet&) const {
    GridCell* c = grid(row, col);
    if (!c) return;
    c->DestroyGridObjects();
    if (isDisabled > 0) {
        c->SetObject(BoardObjectsSet::DisabledID);
        return;
    }
    if (blockedID > 0) c->SetObject(blockedID);
    if (mainID > 0) c->SetObject(mainID);
    if (fallingID > 0) c->SetObject(fallingID);
    if (overlayID > 0) {
        c->SetObject(overlayID);
        if (OverlayObject* o = c->Overlay()) o->SetProtection(overlayProtection);
    }
    if (underlayID > 0) {
        c->SetObject(underlayID);
        if (UnderlayObject* u = c->Underlay()) u->SetProtection(underlayProtection);
    }
    // The order of this list is the priority. With ids 0, 7 and 9 recorded, the static bomb is
    // passed over, 7 is placed and the loop ends before 9.
    for (int bomb : {staticMatchBombID, dynamicMatchBombID, dynamicClickBombID}) {
        if (bomb > 0) {
            c->SetObject(bomb);
            break;
        }
    }
}

Json GridCellState::ToJson() const {
    // Appended in place: the keys are known to be distinct, and a contract stores a board of these
    // with every saved move.
    Json j = Json::object();
    auto& members = j.get_ref<Json::object_t&>();
    members.reserve(Members.size());
    for (const auto& [key, field] : Members)
        members.emplace_back(key, this->*field);
    return j;
}

std::optional<GridCellState> GridCellState::FromJson(const Json& j) {
    if (!j.is_object()) return std::nullopt;
    GridCellState s;
    for (const auto& [key, field] : Members) {
        // A missing key leaves the default 0, while a key that is present but not an int rejects
        // the whole snapshot.
        if (!j.contains(key)) continue;
        auto v = JsonInt(j, key);
        if (!v) return std::nullopt;
        s.*field = *v;
    }
    return s;
}

Json GridCellState::ListToJson(const std::vector<GridCellState>& list) {
    Json a = Json::array();
    a.get_ref<Json::array_t&>().reserve(list.size());
    for (const auto& s : list)
        a.push_back(s.ToJson());
    return a;
}

void GridCellState::AppendListText(std::string& out, const std::vector<GridCellState>& list) {
    // A cell of small ids takes about 200 characters.
    out.reserve(out.size() + list.size() * 224 + 2);
    out += '[';
    for (const auto& s : list) {
        // Comparing addresses with the start of the vector finds the first element without a
        // counter; only later ones get a comma in front.
        if (&s != list.data()) out += ',';
        char sep = '{';
        for (const auto& [key, field] : Members) {
            out += sep;
            out += '"';
            out += key;
            out += "\":";
            // The longest 32-bit int, -2147483648, takes 11 characters, so to_chars cannot run out
            // of room and its error code is not checked.
            char digits[12];
            const auto end = std::to_chars(digits, digits + sizeof digits, s.*field).ptr;
            out.append(digits, end);
            sep = ',';
        }
        out += '}';
    }
    out += ']';
}

std::optional<std::vector<GridCellState>> GridCellState::ListFromJson(const Json& j) {
    if (!j.is_array()) return std::nullopt;
    std::vector<GridCellState> out;
    out.reserve(j.size());
    for (const auto& e : j) {
        auto s = FromJson(e);
        // One bad entry rejects the list, so a caller never gets a board with cells left out.
        if (!s) return std::nullopt;
        out.push_back(*s);
    }
    return out;
}

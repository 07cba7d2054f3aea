/*
 * Turns the text of the object catalogue into a BoardObjectsSet or the message of the first fault.
 * Read parses the text and hands the root to ReadCatalogueInto, which takes the grid pictures, the
 * family lists, the bombs and the falling object in that order. One PictureChecker goes down
 * through the readers; a reader returns false at the first failed check, and Read then fetches the
 * message from the checker. The set is filled in place, so after a failure it is half filled and
 * Read drops it.
 */
#include "board/CatalogueReader.h"

#include "platform/FieldChecker.h"

#include <algorithm>
#include <array>
#include <climits>
#include <utility>
#include <vector>

namespace {
// The field checks of the catalogue, with pictures that must lie below assets/.
class PictureChecker : public FieldChecker {
  public:
    PictureChecker(std::string_view file, std::filesystem::path assetsRoot)
        : FieldChecker(file), assetsRoot(std::move(assetsRoot)) {}

    bool ImagePath(const std::string& field, const std::string& image) {
        // An optional picture that was left out can arrive here as an empty string, which is no
        // fault.
        if (image.empty()) return true;
        const std::filesystem::path p(image);
        // The test for two dots looks at the text, not at path parts: "ui/../x.png" is refused,
        // and so is "a..b.png".
        if (p.is_absolute() || image.find("..") != std::string::npos)
            return Fail(field, image + " must be a path below assets/");
        if (!assetsRoot.empty()) {
            std::error_code ec;
            // The overload with an error code does not throw; a query that fails gives false and
            // is reported like a missing file.
            if (!std::filesystem::is_regular_file(assetsRoot / p, ec))
                return Fail(field, image + " does not exist below assets/");
        }
        return true;
    }

    // The check runs on `out` after the read, so when the key is absent it covers the fallback
    // that the caller has put there.
    bool Image(const Json& obj, const std::string& path, std::string_view key, std::string& out,
               bool required) {
        return String(obj, path, key, out, required) && ImagePath(Join(path, key), out);
    }

    // An absent key succeeds and leaves `out` as it was, so a caller that needs the list must test
    // for the key itself, as is done for backGrounds. An empty list succeeds too.
    bool ImageList(const Json& obj, const std::string& path, std::string_view key,
                   std::vector<std::string>& out) {
        const std::string field = Join(path, key);
        if (!obj.contains(key)) return true;
        const Json* list = JsonArray(obj, key);
        if (!list || !list->is_array()) return Fail(field, "must be a list of pictures");
        out.clear();
        for (size_t i = 0; i < list->size(); ++i) {
            const Json& v = (*list)[i];
            if (!v.is_string() || v.get_ref<const std::string&>().empty())
                return Fail(Index(field, i), "must be a picture path");
            out.push_back(v.get<std::string>());
            if (!ImagePath(Index(field, i), out.back())) return false;
        }
        return true;
    }

  private:
    // Empty turns the existence check off; the checks on the form of the path stay.
    std::filesystem::path assetsRoot;
};

// The record readers pass these to OnlyKeys beside their own keys, so a key added to ReadBase must
// be added here too.
constexpr std::string_view BaseKeys[] = {"id",         "ObjectImage", "GuiImage", "GuiImageHover",
                                         "IconSprite", "privateClip"};

// The fields every record has. `id` may be written by authors as a check of the id the list
// position gives; a mismatch means the list was reordered, which would change stored ids.
bool ReadBase(PictureChecker& c, const Json& obj, const std::string& path, int expectedId,
              BaseObjectData& r) {
    // Starts at the expected id, so a record without `id` passes the comparison below. In a list
    // whose first id is 100 the entry at index 2 must be 102; an `id` of 101 there fails.
    int id = expectedId;
    // The full int range is let through so that a wrong id gets the message about the list
    // position, not one about a range.
    if (!c.Int(obj, path, "id", id, false, INT_MIN, INT_MAX)) return false;
    if (id != expectedId)
        return c.Fail(FieldChecker::Join(path, "id"), std::to_string(id) +
                                                          " does not match its list position, which gives " +
                                                          std::to_string(expectedId));
    if (!c.Image(obj, path, "ObjectImage", r.ObjectImage, true)) return false;
    // The pictures fall back in a chain, so each fallback must be set before the optional read
    // that may replace it. With just ObjectImage "a.png" both GUI pictures become "a.png"; with
    // GuiImage "b.png" added, GuiImageHover becomes "b.png" too.
    r.GuiImage = r.ObjectImage;
    if (!c.Image(obj, path, "GuiImage", r.GuiImage, false)) return false;
    r.GuiImageHover = r.GuiImage;
    return c.Image(obj, path, "GuiImageHover", r.GuiImageHover, false) &&
           c.Image(obj, path, "IconSprite", r.IconSprite, false) &&
           c.String(obj, path, "privateClip", r.privateClip, false);
}

// The order of the tests matters in all the record readers: the value must be known to be an
// object before its keys are looked at.
bool ReadBlocked(PictureChecker& c, const Json& obj, const std::string& path, int id, BaseObjectData& r) {
    return c.Object(obj, path) && c.OnlyKeys(obj, path, {}, BaseKeys) && ReadBase(c, obj, path, id, r);
}

bool ReadMatch(PictureChecker& c, const Json& obj, const std::string& path, int id, MatchObjectData& r) {
    return c.Object(obj, path) &&
           c.OnlyKeys(obj, path,
                      {"guiTargetTemplate", "iddleAnimTemplate", "collectAnimTemplate", "HorizontalGift",
                       "VerticalGift", "CrossGift", "canUseAsTarget"},
                      BaseKeys) &&
           ReadBase(c, obj, path, id, r) &&
           c.String(obj, path, "guiTargetTemplate", r.guiTargetTemplate, false) &&
           c.String(obj, path, "iddleAnimTemplate", r.iddleAnimTemplate, false) &&
           c.String(obj, path, "collectAnimTemplate", r.collectAnimTemplate, false) &&
           c.Image(obj, path, "HorizontalGift", r.HorizontalGift, false) &&
           c.Image(obj, path, "VerticalGift", r.VerticalGift, false) &&
           c.Image(obj, path, "CrossGift", r.CrossGift, false) &&
           c.Bool(obj, path, "canUseAsTarget", r.canUseAsTarget, true);
}

bool ReadOverlay(PictureChecker& c, const Json& obj, const std::string& path, int id, OverlayObjectData& r) {
    return c.Object(obj, path) &&
           c.OnlyKeys(obj, path, {"blockMatch", "protectionStateImages", "hitAnimTemplate", "canUseAsTarget"},
                      BaseKeys) &&
           ReadBase(c, obj, path, id, r) && c.Bool(obj, path, "blockMatch", r.blockMatch, true) &&
           c.ImageList(obj, path, "protectionStateImages", r.protectionStateImages) &&
           c.String(obj, path, "hitAnimTemplate", r.hitAnimTemplate, false) &&
           c.Bool(obj, path, "canUseAsTarget", r.canUseAsTarget, true);
}

bool ReadUnderlay(PictureChecker& c, const Json& obj, const std::string& path, int id,
                  UnderlayObjectData& r) {
    return c.Object(obj, path) &&
           c.OnlyKeys(obj, path, {"protectionStateImages", "hitAnimTemplate", "canUseAsTarget"}, BaseKeys) &&
           ReadBase(c, obj, path, id, r) &&
           c.ImageList(obj, path, "protectionStateImages", r.protectionStateImages) &&
           c.String(obj, path, "hitAnimTemplate", r.hitAnimTemplate, false) &&
           c.Bool(obj, path, "canUseAsTarget", r.canUseAsTarget, true);
}

// The falling object stands in no list, so its id is the constant FallingID, and an `id` in the
// text must equal it.
bool ReadFalling(PictureChecker& c, const Json& obj, const std::string& path, FallingObjectData& r) {
    return c.Object(obj, path) &&
           c.OnlyKeys(obj, path, {"iddleAnimTemplate", "collectAnimTemplate", "canUseAsTarget"}, BaseKeys) &&
           ReadBase(c, obj, path, BoardObjectsSet::FallingID, r) &&
           c.String(obj, path, "iddleAnimTemplate", r.iddleAnimTemplate, false) &&
           c.String(obj, path, "collectAnimTemplate", r.collectAnimTemplate, false) &&
           c.Bool(obj, path, "canUseAsTarget", r.canUseAsTarget, true);
}

bool ReadBomb(PictureChecker& c, const Json& root, std::string_view key, int id, BombObjectData& r) {
    const std::string path(key);
    // Tested before the subscript below, since reading an absent key from a const Json object with
    // [] is undefined behaviour.
    if (!root.contains(key)) return c.Fail(path, "missing");
    const Json& obj = root[std::string(key)];
    return c.Object(obj, path) &&
           c.OnlyKeys(obj, path, {"iddleAnimTemplate", "explodeAnimTemplate"}, BaseKeys) &&
           ReadBase(c, obj, path, id, r) &&
           c.String(obj, path, "iddleAnimTemplate", r.iddleAnimTemplate, false) &&
           c.String(obj, path, "explodeAnimTemplate", r.explodeAnimTemplate, false);
}

// A bomb family's records, keyed by the prefix and Vertical, Horizontal, Radial, with ids from
// firstId in that order; stops at the first that fails.
bool ReadBombFamily(PictureChecker& c, const Json& root, std::string_view prefix, int firstId,
                    const std::array<BombObjectData*, 3>& records) {
    // The order must match that of `records` at the call, as one index picks the key, the id and
    // the record. For the prefix dynamicClickBombObject, index 2 means the key
    // dynamicClickBombObjectRadial, the id firstId + 2 and the third record.
    constexpr std::array<std::string_view, 3> dirs{"Vertical", "Horizontal", "Radial"};
    for (size_t i = 0; i < records.size(); ++i)
        if (!ReadBomb(c, root, std::string(prefix).append(dirs[i]), firstId + static_cast<int>(i),
                      *records[i]))
            return false;
    return true;
}

bool ReadBooster(PictureChecker& c, const Json& obj, const std::string& path, int id, BoosterObjectData& r) {
    if (!c.Object(obj, path) || !c.OnlyKeys(obj, path, {"behaviourTemplate", "animTemplate"}, BaseKeys) ||
        !ReadBase(c, obj, path, id, r) ||
        !c.String(obj, path, "behaviourTemplate", r.behaviourTemplate, true) ||
        !c.String(obj, path, "animTemplate", r.animTemplate, false))
        return false;
    const auto& kinds = CatalogueReader::BoosterKinds;
    if (std::find(std::begin(kinds), std::end(kinds), r.behaviourTemplate) == std::end(kinds))
        return c.Fail(FieldChecker::Join(path, "behaviourTemplate"),
                      r.behaviourTemplate + " is not a booster kind");
    return true;
}

// A family list; `capacity` is how many ids fit before the next family's range.
template <typename T, typename F>
bool ReadFamily(PictureChecker& c, const Json& root, std::string_view key, int firstId, size_t capacity,
                bool needsOne, std::vector<T>& out, F readOne) {
    const Json* list = c.List(root, "", key, true);
    if (!list) return false;
    const std::string path(key);
    if (list->empty() && needsOne) return c.Fail(path, "must list at least one kind");
    // Ids run from firstId to firstId + capacity - 1. With firstId 200 and capacity 100 the
    // hundredth entry gets 299; one more would get 300, the first id of the next family.
    if (list->size() > capacity)
        return c.Fail(path, std::to_string(list->size()) + " entries, but only " + std::to_string(capacity) +
                                " ids fit in this family's range");
    // Sized up front so that readOne fills the records in place; a record keeps the index, and
    // with it the id, of its list entry.
    out.resize(list->size());
    for (size_t i = 0; i < list->size(); ++i)
        if (!readOne(c, (*list)[i], FieldChecker::Index(path, i), firstId + static_cast<int>(i), out[i]))
            return false;
    return true;
}

bool ReadCatalogueInto(PictureChecker& c, const Json& root, BoardObjectsSet& set) {
    // The bomb keys are written out here although ReadBombFamily builds them from a prefix and a
    // direction. A change to either must be made here too, or the new key is refused as unknown.
    if (!c.Object(root, "") ||
        !c.OnlyKeys(root, "",
                    {"backGrounds", "gridCellOdd", "gridCellEven", "gridCellDisabledSprite", "blockedObjects",
                     "matchObjects", "overlayObjects", "underlayObjects", "staticMatchBombObjectVertical",
                     "staticMatchBombObjectHorizontal", "staticMatchBombObjectRadial",
                     "dynamicMatchBombObjectVertical", "dynamicMatchBombObjectHorizontal",
                     "dynamicMatchBombObjectRadial", "dynamicClickBombObjectVertical",
                     "dynamicClickBombObjectHorizontal", "dynamicClickBombObjectRadial", "boosterObjects",
                     "fallingObject"}))
        return false;

    if (!root.contains("backGrounds")) return c.Fail("backGrounds", "missing");
    if (!c.ImageList(root, "", "backGrounds", set.backGrounds)) return false;
    if (set.backGrounds.empty()) return c.Fail("backGrounds", "needs at least one picture");
    if (!c.Image(root, "", "gridCellOdd", set.gridCellOdd, true) ||
        !c.Image(root, "", "gridCellEven", set.gridCellEven, true) ||
        !c.Image(root, "", "gridCellDisabledSprite", set.gridCellDisabledSprite, true))
        return false;

    using S = BoardObjectsSet;
    // Each capacity is the distance to the next family's first id, so these constants must rise in
    // this order: a negative difference would become a huge size_t and let a list of any length
    // pass. The match family is the one list here that must not be empty.
    const bool families =
        ReadFamily(c, root, "blockedObjects", S::FirstBlockedID, S::FirstMatchID - S::FirstBlockedID, false,
                   set.blockedObjects, ReadBlocked) &&
        ReadFamily(c, root, "matchObjects", S::FirstMatchID, S::FirstOverlayID - S::FirstMatchID, true,
                   set.matchObjects, ReadMatch) &&
        ReadFamily(c, root, "overlayObjects", S::FirstOverlayID, S::FirstUnderlayID - S::FirstOverlayID,
                   false, set.overlayObjects, ReadOverlay) &&
        ReadFamily(c, root, "underlayObjects", S::FirstUnderlayID, S::FirstBoosterID - S::FirstUnderlayID,
                   false, set.underlayObjects, ReadUnderlay) &&
        ReadFamily(c, root, "boosterObjects", S::FirstBoosterID,
                   S::StaticMatchBombFirstID - S::FirstBoosterID, false, set.boosterObjects, ReadBooster);
    if (!families) return false;

    // The pointers stand in the order Vertical, Horizontal, Radial that ReadBombFamily expects;
    // two swapped here would still compile but put the records in the wrong bombs.
    const bool bombs =
        ReadBombFamily(c, root, "staticMatchBombObject", S::StaticMatchBombFirstID,
                       {&set.staticMatchBombObjectVertical, &set.staticMatchBombObjectHorizontal,
                        &set.staticMatchBombObjectRadial}) &&
        ReadBombFamily(c, root, "dynamicMatchBombObject", S::DynamicMatchBombFirstID,
                       {&set.dynamicMatchBombObjectVertical, &set.dynamicMatchBombObjectHorizontal,
                        &set.dynamicMatchBombObjectRadial}) &&
        ReadBombFamily(c, root, "dynamicClickBombObject", S::DynamicClickBombFirstID,
                       {&set.dynamicClickBombObjectVertical, &set.dynamicClickBombObjectHorizontal,
                        &set.dynamicClickBombObjectRadial});
    if (!bombs) return false;

    if (!root.contains("fallingObject")) return c.Fail("fallingObject", "missing");
    if (!ReadFalling(c, root["fallingObject"], "fallingObject", set.fallingObject)) return false;

    // Runs once every record has been read and the family lists have their final lengths; a failed
    // read does not get this far.
    set.AssignIds();
    return true;
}
} // namespace

CatalogueReader::Result CatalogueReader::Read(std::string_view text, std::string_view fileName,
                                              const std::filesystem::path& assetsRoot) {
    PictureChecker c(fileName, assetsRoot);
    const auto root = c.Parse(text);
    if (!root) return {nullptr, c.Error()};
    auto set = std::make_shared<BoardObjectsSet>();
    set->assetName = "catalogue";
    if (!ReadCatalogueInto(c, *root, *set)) return {nullptr, c.Error()};
    return {set, {}};
}

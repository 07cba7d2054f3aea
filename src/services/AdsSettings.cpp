/*
 * Turns the JSON text of the ad settings into an AdsSettings, or into one message that names the
 * field at fault. Load reads the file and hands its text to Parse, which fills a fresh AdsSettings
 * through a Reader bound to the caller's error string. Parsing stops at the first fault and
 * returns nothing, so a half-filled result never gets out. An absent optional member leaves the
 * struct's default in place.
 */
#include "services/AdsSettings.h"

#include "platform/Json.h"
#include "platform/TextFile.h"

namespace {
// Reads optional members of the settings, keeping the first fault as the message.
struct Reader {
    // Refers to the caller's string, so what Fail stores here needs no copying back.
    std::string& error;

    // Returns false in every case, so that a check can store its message and fail in one return
    // statement.
    bool Fail(std::string message) {
        error = std::move(message);
        return false;
    }
    // The result means "no fault", not "found": an absent key returns true and leaves `out` with
    // the default it came with.
    bool Flag(const Json& o, const std::string& where, const char* key, bool& out) {
        if (!o.contains(key)) return true;
        auto v = JsonBool(o, key);
        if (!v) return Fail(where + key + " must be true or false");
        out = *v;
        return true;
    }
    bool Text(const Json& o, const std::string& where, const char* key, std::string& out) {
        if (!o.contains(key)) return true;
        auto v = JsonString(o, key);
        if (!v) return Fail(where + key + " must be a text");
        out = *v;
        return true;
    }
    // Reads into the defaults already in `out`. The key becomes the prefix of the messages, as in
    // "primaryNetwork.noFill must be true or false".
    bool Network(const Json& j, const char* key, LocalNetworkSettings& out) {
        const Json* n = JsonObject(j, key);
        if (!n) return true;
        const std::string where = std::string(key) + ".";
        if (!Flag(*n, where, "loadFails", out.loadFails) || !Flag(*n, where, "noFill", out.noFill))
            return false;
        if (!n->contains("videoSeconds")) return true;
        auto v = JsonFloat(*n, "videoSeconds");
        // Both bounds are allowed: 0.5 and 60 pass, 0.4 and 61 are refused.
        if (!v || *v < 0.5f || *v > 60) return Fail(where + "videoSeconds must be 0.5 … 60");
        out.videoSeconds = *v;
        return true;
    }
};
} // namespace

std::optional<AdsSettings> AdsSettings::Parse(std::string_view text, std::string& error) {
    auto json = ParseJson(text);
    if (!json || !json->is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    const Json& j = *json;
    Reader r{error};
    AdsSettings s;
    if (!r.Flag(j, "", "requestBanner", s.requestBanner) ||
        !r.Flag(j, "", "onlySecondary", s.onlySecondary) ||
        !r.Text(j, "", "bannerAdUnitId", s.bannerAdUnitId))
        return std::nullopt;
    if (const Json* devices = JsonArray(j, "testDeviceIds"))
        for (const auto& d : *devices) {
            if (!d.is_string()) {
                r.Fail("testDeviceIds must hold texts");
                return std::nullopt;
            }
            s.testDeviceIds.push_back(d.get<std::string>());
        }
    const Json* placements = JsonArray(j, "placements");
    // An empty list passes, and the result then has no placements.
    if (!placements) {
        r.Fail("placements must be a list");
        return std::nullopt;
    }
    for (size_t i = 0; i < placements->size(); ++i) {
        const Json& p = (*placements)[i];
        // The index counts from zero, so a bad tag in the third entry is reported as
        // "placements[2].tag must be a text".
        const std::string where = "placements[" + std::to_string(i) + "].";
        Placement placement;
        // The object test comes first, so that an entry such as a bare number gets the same
        // message as a missing or empty tag.
        auto tag = p.is_object() ? JsonString(p, "tag") : std::nullopt;
        if (!tag || tag->empty()) {
            r.Fail(where + "tag must be a text");
            return std::nullopt;
        }
        placement.tag = *tag;
        if (!r.Text(p, where, "adUnitIdAndroid", placement.adUnitIdAndroid) ||
            !r.Text(p, where, "adUnitIdIOS", placement.adUnitIdIOS))
            return std::nullopt;
        s.placements.push_back(std::move(placement));
    }
    if (const Json* sec = JsonObject(j, "secondary")) {
        const std::string where = "secondary.";
        if (!r.Text(*sec, where, "gameIdAndroid", s.secondaryGameIdAndroid) ||
            !r.Text(*sec, where, "gameIdIOS", s.secondaryGameIdIOS) ||
            !r.Text(*sec, where, "placementId", s.secondaryPlacementId) ||
            !r.Flag(*sec, where, "testMode", s.secondaryTestMode))
            return std::nullopt;
    }
    if (!r.Network(j, "primaryNetwork", s.primaryNetwork) ||
        !r.Network(j, "secondaryNetwork", s.secondaryNetwork))
        return std::nullopt;
    return s;
}

std::optional<AdsSettings> AdsSettings::Load(const std::filesystem::path& file, std::string& error) {
    auto text = ReadTextFile(file);
    if (!text) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    auto s = Parse(*text, error);
    // Puts the path before Parse's message, which knows only the field, as in "ads.json:
    // placements must be a list".
    if (!s) error = file.string() + ": " + error;
    return s;
}

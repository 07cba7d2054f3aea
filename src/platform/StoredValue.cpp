/*
 * Reads typed values from the installed store and makes each fit what the caller can use. The
 * readers share one pattern: fetch the value, test it, and on a misfit log through Report and
 * return a replacement. Nothing is written back, so the stored value stays as it was and is tested
 * again on the next read; Report's memory keeps that from filling the log.
 */
#include "platform/StoredValue.h"

#include "platform/DateTimeText.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

namespace {
// One line per key and value of a store: a value read every frame is reported once.
void Report(std::string_view key, const std::string& line) {
    static std::map<std::string, std::string, std::less<>> reported;
    static unsigned store = 0;
    // A changed install count means another store is in place, so its keys are reported afresh.
    if (store != PrefsInstalls()) {
        store = PrefsInstalls();
        reported.clear();
    }
    auto it = reported.find(key);
    // Only the last line of a key is remembered: a value going from 12 to 15 and back to 12 is
    // logged three times.
    if (it != reported.end() && it->second == line) return;
    reported[std::string(key)] = line;
    Log::Error(line);
}

template <typename T> std::string Shown(T value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

template <typename T> void ReportHeld(std::string_view key, T value, T lo, T hi, T held) {
    Report(key, std::string(key) + ": " + Shown(value) + " is not in " + Shown(lo) + ".." + Shown(hi) +
                    ", held to " + Shown(held));
}
} // namespace

int StoredInt(std::string_view key, int def, int lo, int hi) {
    KeyValueStore& store = Prefs();
    if (!store.HasKey(key)) return def;
    const int value = store.GetInt(key, def);
    // With a range of 0..10, 12 is held to 10 and -3 to 0. std::clamp needs lo to be no greater
    // than hi.
    const int held = std::clamp(value, lo, hi);
    if (held != value) ReportHeld(key, value, lo, hi, held);
    return held;
}

float StoredFloat(std::string_view key, float def, float lo, float hi, std::optional<float> noNumber) {
    KeyValueStore& store = Prefs();
    if (!store.HasKey(key)) return def;
    const float value = store.GetFloat(key, def);
    // Tested before the clamp, which would let NaN through, since it compares false with both
    // ends, and would turn an infinity into an end of the range.
    if (!std::isfinite(value)) {
        const float read = noNumber.value_or(def);
        Report(key, std::string(key) + ": " + Shown(value) + " is no number, read as " + Shown(read));
        return read;
    }
    const float held = std::clamp(value, lo, hi);
    if (held != value) ReportHeld(key, value, lo, hi, held);
    return held;
}

bool StoredFlag(std::string_view key, bool def) {
    KeyValueStore& store = Prefs();
    if (!store.HasKey(key)) return def;
    const int value = store.GetInt(key, def ? 1 : 0);
    if (value == 0 || value == 1) return value == 1;
    Report(key, std::string(key) + ": " + std::to_string(value) + " is neither 0 nor 1, read as " +
                    (def ? "1" : "0"));
    return def;
}

WallTime StoredInstant(std::string_view key) {
    const std::string text = Prefs().GetString(key);
    if (auto t = ParseDateTime(text)) return *t;
    // A later read of the same bad text gives a later instant, though its line is logged once.
    const WallTime now = Clock().Now();
    Report(key, std::string(key) + ": " + std::string(text.substr(0, 40)) + (text.size() > 40 ? "…" : "") +
                    "--> Bad Format");
    return now;
}

std::string StoredTextShown(std::string_view text) {
    return "\"" + std::string(text.substr(0, 40)) + (text.size() > 40 ? "…" : "") + "\"";
}

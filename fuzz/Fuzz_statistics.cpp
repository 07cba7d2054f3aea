/*
 * Puts arbitrary text into the preferences store, loads it through the statistics' own readers and
 * checks that the result writes back to the same text twice. Both branches share that store, so
 * each decode first overwrites the key it is about to load.
 */
#include "RoundTrip.h"
#include "platform/Json.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "player/GameStatistic.h"

#include <cstddef>
#include <cstdint>
#include <optional>

// The statistics' lists, read as the statistics read them from the store: the first byte picks
// a contract list (completedcontracts_stats …) or a list of pieces (recycled_stats …).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Without this, data[0] would read past an empty input and size - 1 would wrap round to a huge
    // length.
    if (size == 0) return 0;
    Log::SetQuiet(true);
    const std::string_view text = InputText(data + 1, size - 1);
    // Only the lowest bit counts: 0x03 picks contracts, 0x02 a collection.
    if (data[0] & 1) {
        const std::string_view key = GameStatistic::CompletedKey;
        ExpectStable(
            text,
            [&](std::string_view t) {
                Prefs().SetString(key, t);
                // The optional always holds a value, so even text that loads as nothing goes
                // through the full comparison.
                return std::optional(GameStatistic::LoadContracts(key));
            },
            [](const GameStatistic::Contracts& contracts) { return DumpJson(contracts.ToJson()); });
    } else {
        const std::string_view key = GameStatistic::RecycledKey;
        ExpectStable(
            text,
            [&](std::string_view t) {
                Prefs().SetString(key, t);
                // A new collection for each decode keeps the second read from adding to the first.
                ObjectSetCollection collection;
                GameStatistic::LoadCollection(collection, key);
                return std::optional(std::move(collection));
            },
            [](const ObjectSetCollection& collection) { return collection.ToJsonText(); });
    }
    return 0;
}

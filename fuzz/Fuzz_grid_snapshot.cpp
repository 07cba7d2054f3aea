/*
 * Runs arbitrary input through the JSON parser and the cell list reader, and pairs that reading
 * with the matching writer for the round-trip check.
 */
#include "RoundTrip.h"
#include "board/GridCellState.h"
#include "platform/Json.h"
#include "platform/Log.h"

#include <cstddef>
#include <cstdint>

// The board snapshot of a started contract: one state per cell.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Log::SetQuiet(true);
    ExpectStable(
        InputText(data, size),
        [](std::string_view text) -> std::optional<std::vector<GridCellState>> {
            // Text that is not JSON counts as unread here, so the list reader only ever gets a
            // parsed value.
            const auto j = ParseJson(text);
            return j ? GridCellState::ListFromJson(*j) : std::nullopt;
        },
        [](const std::vector<GridCellState>& cells) { return DumpJson(GridCellState::ListToJson(cells)); });
    return 0;
}

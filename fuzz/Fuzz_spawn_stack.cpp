/*
 * Parses arbitrary text into a spawn stack and checks that the stack's JSON, read back and written
 * again, is the same text.
 */
#include "RoundTrip.h"
#include "board/SpawnController.h"
#include "platform/Json.h"
#include "platform/Log.h"

#include <cstddef>
#include <cstdint>

// The spawn stack a board scene keeps under "last_stack".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Log::SetQuiet(true);
    ExpectStable(
        InputText(data, size),
        [](std::string_view text) -> std::optional<StackWrapper> {
            const auto j = ParseJson(text);
            // Unparsable text and a refused stack both give an empty optional, which ExpectStable
            // accepts on the first read but aborts on for the text it wrote.
            return j ? StackWrapper::FromJson(*j) : std::nullopt;
        },
        [](const StackWrapper& stack) { return DumpJson(stack.ToJson()); });
    return 0;
}

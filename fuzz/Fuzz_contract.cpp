#include "RoundTrip.h"
#include "contracts/Contract.h"
#include "platform/Json.h"
#include "platform/Log.h"

#include <cstddef>
#include <cstdint>

// A contract's record (location_<N>_<id>.dat) with its board snapshot and spawn stack.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Log::SetQuiet(true);
    ExpectStable(
        InputText(data, size), [](std::string_view text) { return Contract::FromJsonText(text); },
        [](const Contract& c) { return DumpJson(c.ToJson()); });
    return 0;
}

#include "RoundTrip.h"
#include "economy/Storage.h"
#include "platform/Log.h"

#include <cstddef>
#include <cstdint>
#include <optional>

// The storage record (storageData.json): what it salvages it writes back as a record that reads
// whole, with no fault.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Log::SetQuiet(true);
    bool rereading = false;
    ExpectStable(
        InputText(data, size),
        [&](std::string_view text) {
            std::string faults;
            auto record = StorageData::FromJsonText(text, faults);
            if (rereading && !faults.empty()) {
                std::fprintf(stderr, "the record written reads with faults: %s\n", faults.c_str());
                std::abort();
            }
            rereading = true;
            return std::optional<StorageData>(std::move(record));
        },
        [](const StorageData& record) { return record.ToJsonText(); });
    return 0;
}

#include "services/CsvLocalization.h"
#include "services/CsvTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// A language table is read with the CSV reader: neither may trap on any text, and what the reader
// accepts keeps every record's fields.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (auto table = CsvTable::Parse(text, error)) {
        for (const auto& row : table->rows)
            if (row.empty()) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    error.clear();
    if (auto language = CsvLocalization::ParseTable("xx", text, error)) {
        if (language->name.empty() || !language->texts.contains(CsvLocalization::NameKey)) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}

#pragma once

#include <string>
#include <string_view>

// A stored record that cannot be read whole: its text is kept under key + ".unreadable" (once,
// so a later fault does not replace the first copy) before the record is written anew, and one
// error line names the key and the fault.
void KeepUnreadableRecord(std::string_view key, std::string_view text, std::string_view fault);

// Numbers in stored-record log lines and message values: shortest form, no exponent for
// ordinary values ("0.5", "12").
[[nodiscard]] std::string NumberText(double value);

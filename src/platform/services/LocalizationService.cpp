/*
 * Looks texts up through one installed service and fills numbered placeholders. TrFill translates
 * the values that are keys, then passes them with the translated format to FormatText, which
 * itself needs no service.
 */
#include "platform/services/LocalizationService.h"

namespace {
// Not owned: a service must stay alive until it is replaced or cleared here.
LocalizationService* installed = nullptr;
}

LocalizationService* Localization() {
    return installed;
}

void SetLocalization(LocalizationService* service) {
    installed = service;
}

std::string Tr(std::string_view key) {
    return installed ? installed->Translate(key) : std::string(key);
}

std::string TrFill(std::string_view key, const std::vector<std::string>& values) {
    std::vector<std::string> shown;
    shown.reserve(values.size());
    for (const auto& v : values)
        shown.push_back(installed && installed->HasText(v) ? installed->Translate(v) : v);
    return FormatText(Tr(key), shown);
}

std::string FormatText(std::string_view format, const std::vector<std::string>& values) {
    std::string out;
    out.reserve(format.size());
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // Doubled braces are tested before placeholders, so "{{0}}" comes out as "{0}" and is not
        // filled.
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c == '{') {
            const size_t close = format.find('}', i + 1);
            if (close != std::string_view::npos && close > i + 1) {
                size_t index = 0;
                bool digits = true;
                for (size_t k = i + 1; k < close; ++k) {
                    const char d = format[k];
                    // At most three digits are accepted, which keeps the index below 1000 and free
                    // of overflow.
                    if (d < '0' || d > '9' || k - i > 3) {
                        digits = false;
                        break;
                    }
                    index = index * 10 + static_cast<size_t>(d - '0');
                }
                if (digits && index < values.size()) {
                    out += values[index];
                    i = close;
                    continue;
                }
            }
        }
        // An unfilled "{7}" loses nothing: its brace is copied here and the rest follows as
        // ordinary characters.
        out += c;
    }
    return out;
}

#pragma once

#include "platform/Event.h"

#include <string>
#include <string_view>
#include <vector>

// Texts of the game by key, one table per language, with a current language and a notification
// after it changes. Languages are known by a code ("en") and by their own name ("English").
class LocalizationService {
  public:
    virtual ~LocalizationService() = default;

    // The current language's text for the key; the key itself when it has none.
    [[nodiscard]] virtual std::string Translate(std::string_view key) const = 0;
    [[nodiscard]] virtual bool HasText(std::string_view key) const = 0;

    // The name of the current language.
    [[nodiscard]] virtual std::string CurrentLanguage() const = 0;
    [[nodiscard]] virtual std::string CurrentLanguageCode() const = 0;
    // Takes a language's name or code; false, changing nothing, when no language has it.
    virtual bool SetCurrentLanguage(std::string_view nameOrCode) = 0;
    // The codes of the languages, in a fixed order.
    [[nodiscard]] virtual std::vector<std::string> LanguageCodes() const = 0;

    // Raised after the current language changed.
    Event<> LanguageChangeEvent;
};

// The service the game's texts come from; the application installs it. Null: none.
[[nodiscard]] LocalizationService* Localization();
void SetLocalization(LocalizationService* service);

// The text of `key` in the current language (the key itself without a service).
[[nodiscard]] std::string Tr(std::string_view key);

// Fills the placeholders {0}, {1} … of `format` with the values in order; "{{" and "}}" stand for
// braces. A placeholder without a value stays as written.
[[nodiscard]] std::string FormatText(std::string_view format, const std::vector<std::string>& values);

// The translated text of `key` filled with the values, each value that is itself a key (a garbage
// kind's name key) translated too.
[[nodiscard]] std::string TrFill(std::string_view key, const std::vector<std::string>& values);

// The translated text of `key` filled with the values.
template <typename... Values>
[[nodiscard]] std::string TrFormat(std::string_view key, const Values&... values) {
    return FormatText(Tr(key), {std::string(values)...});
}

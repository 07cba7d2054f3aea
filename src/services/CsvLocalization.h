#pragma once

#include "platform/services/LocalizationService.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The localization service over a folder of tables, one `CODE.csv` per language with the header
// `key,text` and one key per record. Each table names its language by the key "language_name".
// The chosen language is kept in the store under "current_language"; the first start uses
// English, or the first table when there is none.
class CsvLocalization : public LocalizationService {
  public:
    static constexpr const char* LanguageKey = "current_language";
    static constexpr const char* NameKey = "language_name";

    struct Language {
        std::string code;
        std::string name;
        std::map<std::string, std::string, std::less<>> texts;
    };

    // None, with the file, the line and the fault in `error`, when a table cannot be read or the
    // folder holds none.
    [[nodiscard]] static std::unique_ptr<CsvLocalization> Load(const std::filesystem::path& folder,
                                                               std::string& error);
    // One language's table from its text; `code` names it in messages.
    [[nodiscard]] static std::optional<Language> ParseTable(std::string_view code, std::string_view text,
                                                            std::string& error);

    explicit CsvLocalization(std::vector<Language> languages);

    [[nodiscard]] std::string Translate(std::string_view key) const override;
    [[nodiscard]] bool HasText(std::string_view key) const override;
    [[nodiscard]] std::string CurrentLanguage() const override;
    [[nodiscard]] std::string CurrentLanguageCode() const override;
    bool SetCurrentLanguage(std::string_view nameOrCode) override;
    [[nodiscard]] std::vector<std::string> LanguageCodes() const override;

    [[nodiscard]] const std::vector<Language>& Languages() const { return languages; }

  private:
    [[nodiscard]] const Language* Find(std::string_view nameOrCode) const;

    std::vector<Language> languages;
    size_t current = 0;
};

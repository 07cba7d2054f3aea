/*
 * Loads the language tables of a folder and answers text lookups in the chosen one. Load parses
 * each file through ParseTable and gives the languages to the constructor, which picks the
 * starting one from the stored choice. From then on the vector stays unchanged and `current` is an
 * index into it, through which the lookups read. SetCurrentLanguage moves that index, stores the
 * choice and tells the listeners. One unfit table makes the whole Load fail.
 */
#include "services/CsvLocalization.h"

#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/TextFile.h"
#include "services/CsvTable.h"

#include <algorithm>

std::optional<CsvLocalization::Language>
CsvLocalization::ParseTable(std::string_view code, std::string_view text, std::string& error) {
    const std::string file = std::string(code) + ".csv";
    auto table = CsvTable::Parse(text, error);
    if (!table) {
        error = file + ", " + error;
        return std::nullopt;
    }
    // The header must match exactly; a third column or a space after the comma is refused.
    if (table->rows.empty() || table->rows.front() != std::vector<std::string>{"key", "text"}) {
        error = file + ": the first line must be the header key,text";
        return std::nullopt;
    }
    Language language;
    language.code = std::string(code);
    for (size_t i = 1; i < table->rows.size(); ++i) {
        const auto& row = table->rows[i];
        // Records count from 1 with the header as the first, so rows[1] is reported as record 2.
        // Blank lines and line breaks inside quotes make this number differ from the line in the
        // file.
        const std::string where = file + ", record " + std::to_string(i + 1) + ": ";
        if (row.size() != 2) {
            error = where + "expected a key and a text, found " + std::to_string(row.size()) + " fields";
            return std::nullopt;
        }
        if (row[0].empty()) {
            error = where + "the key is empty";
            return std::nullopt;
        }
        // emplace keeps the existing entry and reports false for a repeated key, so a duplicate is
        // a fault and not a silent overwrite.
        if (!language.texts.emplace(row[0], row[1]).second) {
            error = where + "the key " + row[0] + " is there twice";
            return std::nullopt;
        }
    }
    // Other texts may be empty, but the language's own name may not, since Find and
    // CurrentLanguage use it.
    const auto name = language.texts.find(NameKey);
    if (name == language.texts.end() || name->second.empty()) {
        error = file + ": no text for " + std::string(NameKey);
        return std::nullopt;
    }
    language.name = name->second;
    return language;
}

std::unique_ptr<CsvLocalization> CsvLocalization::Load(const std::filesystem::path& folder,
                                                       std::string& error) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".csv") files.push_back(entry.path());
    if (ec || files.empty()) {
        error = "No language tables (*.csv) in " + folder.string();
        return nullptr;
    }
    // The order of a directory listing is unspecified. Sorting keeps LanguageCodes and the
    // fallback to the first table the same from run to run.
    std::sort(files.begin(), files.end());
    std::vector<Language> languages;
    for (const auto& path : files) {
        auto text = ReadTextFile(path);
        if (!text) {
            error = "Cannot read " + path.string();
            return nullptr;
        }
        // The file name without its extension is the language's code: en.csv gives "en".
        auto language = ParseTable(path.stem().string(), *text, error);
        if (!language) {
            error = folder.string() + "/" + error;
            return nullptr;
        }
        languages.push_back(std::move(*language));
    }
    return std::make_unique<CsvLocalization>(std::move(languages));
}

// Reads the member `languages`, since `langs` has been moved from. If neither the stored choice
// nor "en" is found, `current` stays 0, the first table.
CsvLocalization::CsvLocalization(std::vector<Language> langs) : languages(std::move(langs)) {
    const Language* chosen = Find(Prefs().GetString(LanguageKey));
    if (!chosen) chosen = Find("en");
    if (chosen) current = static_cast<size_t>(chosen - languages.data());
}

// Matches a code or a name exactly, case included, and the first match wins. The pointer leads
// into `languages`, which lets callers subtract data() to get an index.
const CsvLocalization::Language* CsvLocalization::Find(std::string_view nameOrCode) const {
    for (const auto& l : languages)
        if (l.code == nameOrCode || l.name == nameOrCode) return &l;
    return nullptr;
}

// A key without a text comes back as itself, so the gap shows on screen; HasText tells the two
// cases apart. The range test covers an empty list of languages.
std::string CsvLocalization::Translate(std::string_view key) const {
    if (current < languages.size()) {
        const auto& texts = languages[current].texts;
        if (auto it = texts.find(key); it != texts.end()) return it->second;
    }
    return std::string(key);
}

bool CsvLocalization::HasText(std::string_view key) const {
    return current < languages.size() && languages[current].texts.contains(key);
}

std::string CsvLocalization::CurrentLanguage() const {
    return current < languages.size() ? languages[current].name : std::string{};
}

std::string CsvLocalization::CurrentLanguageCode() const {
    return current < languages.size() ? languages[current].code : std::string{};
}

// An unknown language changes nothing and raises no event. Otherwise the index and the store are
// updated before the event, so that listeners already read the new language. Choosing the current
// language again still raises it.
bool CsvLocalization::SetCurrentLanguage(std::string_view nameOrCode) {
    const Language* chosen = Find(nameOrCode);
    if (!chosen) return false;
    current = static_cast<size_t>(chosen - languages.data());
    // Stores the code even when the caller gave the name.
    Prefs().SetString(LanguageKey, chosen->code);
    Log::Info("language " + chosen->code);
    LanguageChangeEvent.Raise();
    return true;
}

std::vector<std::string> CsvLocalization::LanguageCodes() const {
    std::vector<std::string> codes;
    for (const auto& l : languages)
        codes.push_back(l.code);
    return codes;
}

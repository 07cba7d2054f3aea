/*
 * Reads JSON and checks it field by field, keeping the first failure as one message that starts
 * with the file. ReadFile or Parse yields the document, Object and OnlyKeys check an object's
 * shape, and the typed readers then copy single values out. Failures go through Fail, so a caller
 * may run several checks and still report the earliest. Paths built by Join and Index tell where
 * in the document a value sits.
 */
#include "platform/FieldChecker.h"

#include "platform/TextFile.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {
// Finds where a text stops being JSON, for the message; builds nothing.
class ErrorFinder : public nlohmann::json_sax<Json> {
  public:
    // True tells the parser to go on, so the events pass by until the first error.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        message = ex.what();
        // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." without the tag.
        if (auto end = message.find("] "); message.starts_with("[") && end != std::string::npos)
            message.erase(0, end + 2);
        // False ends the parse, leaving the message of this error.
        return false;
    }

    std::string message;
};

// Parses a refused text a second time, only to word the reason. When this pass meets no syntax
// error, the nesting depth is given as the reason instead.
std::string ParseErrorText(std::string_view text) {
    ErrorFinder finder;
    if (Json::sax_parse(text.begin(), text.end(), &finder) || finder.message.empty())
        return "is nested too deeply to read";
    return "is not valid JSON: " + finder.message;
}

// Both bounds belong to the range: 12 with bounds 1 and 10 gives "12 is not in 1..10".
template <typename T> std::string RangeText(T v, T lo, T hi) {
    std::ostringstream s;
    s << v << " is not in " << lo << ".." << hi;
    return s.str();
}
} // namespace

std::optional<Json> FieldChecker::ReadFile(const std::filesystem::path& path) {
    const auto text = ReadTextFile(path);
    if (!text) {
        Fail("", "cannot be read");
        return std::nullopt;
    }
    return Parse(*text);
}

std::optional<Json> FieldChecker::Parse(std::string_view text) {
    auto parsed = ParseJson(text);
    if (!parsed) Fail("", ParseErrorText(text));
    return parsed;
}

bool FieldChecker::Fail(const std::string& field, const std::string& what) {
    // Later failures are dropped, as they may only follow from the first. For file "a.json" and
    // field "rows[2].coins" the text is "a.json: rows[2].coins: missing".
    if (error.empty()) error = file + ": " + (field.empty() ? what : field + ": " + what);
    // Always false, so that a check can fail and return in one statement.
    return false;
}

bool FieldChecker::Object(const Json& v, const std::string& path) {
    return v.is_object() || Fail(path, path.empty() ? "must be a JSON object" : "must be an object");
}

// Call Object first: on an array, items() gives the indexes as keys, and they would be reported as
// unknown fields.
bool FieldChecker::OnlyKeys(const Json& obj, const std::string& path,
                            std::initializer_list<std::string_view> allowed,
                            std::span<const std::string_view> more) {
    for (const auto& item : obj.items()) {
        const std::string& k = item.key();
        if (std::find(allowed.begin(), allowed.end(), k) == allowed.end() &&
            std::find(more.begin(), more.end(), k) == more.end())
            return Fail(Join(path, k), "unknown field");
    }
    return true;
}

bool FieldChecker::Int(const Json& obj, const std::string& path, std::string_view key, int& out,
                       bool required, int lo, int hi) {
    const std::string field = Join(path, key);
    // A missing optional field succeeds and leaves `out` alone, so the caller's default stays.
    if (!obj.contains(key)) return !required || Fail(field, "missing");
    const auto v = JsonInt(obj, key);
    if (!v) return Fail(field, "must be a whole number");
    if (*v < lo || *v > hi) return Fail(field, RangeText(*v, lo, hi));
    // Written only after every check, so a failed read does not change `out` either.
    out = *v;
    return true;
}

bool FieldChecker::Float(const Json& obj, const std::string& path, std::string_view key, float& out,
                         bool required, float lo, float hi) {
    const std::string field = Join(path, key);
    if (!obj.contains(key)) return !required || Fail(field, "missing");
    const auto v = JsonFloat(obj, key);
    // NaN has to be caught here, because both range comparisons below are false for it.
    if (!v || !std::isfinite(*v)) return Fail(field, "must be a number");
    if (*v < lo || *v > hi) return Fail(field, RangeText(*v, lo, hi));
    out = *v;
    return true;
}

bool FieldChecker::Bool(const Json& obj, const std::string& path, std::string_view key, bool& out,
                        bool required) {
    const std::string field = Join(path, key);
    if (!obj.contains(key)) return !required || Fail(field, "missing");
    const auto v = JsonBool(obj, key);
    if (!v) return Fail(field, "must be true or false");
    out = *v;
    return true;
}

bool FieldChecker::String(const Json& obj, const std::string& path, std::string_view key, std::string& out,
                          bool required) {
    const std::string field = Join(path, key);
    if (!obj.contains(key)) return !required || Fail(field, "missing");
    const auto v = JsonString(obj, key);
    if (!v) return Fail(field, "must be a text");
    // An optional text may be present and empty; a required one may not.
    if (required && v->empty()) return Fail(field, "must not be empty");
    out = *v;
    return true;
}

// Reads a name and stores its position in `names`: with "easy" and "hard", the text "hard" gives
// 1. The order of `names` must therefore match the values the caller expects.
bool FieldChecker::Enum(const Json& obj, const std::string& path, std::string_view key,
                        std::span<const char* const> names, int& out, bool required) {
    std::string text;
    if (!String(obj, path, key, text, required)) return false;
    // String also succeeds for a missing optional field; without this return the empty text would
    // be looked up and refused.
    if (!obj.contains(key)) return true;
    for (size_t i = 0; i < names.size(); ++i)
        if (text == names[i]) {
            out = static_cast<int>(i);
            return true;
        }
    std::string what = "must be one of";
    for (size_t i = 0; i < names.size(); ++i)
        what += (i == 0 ? " " : ", ") + std::string(names[i]);
    return Fail(Join(path, key), what);
}

// Null means a recorded failure, while a missing optional list comes back empty, so callers can
// loop over any non-null result.
const Json* FieldChecker::List(const Json& obj, const std::string& path, std::string_view key,
                               bool required) {
    // Static, because the returned pointer has to outlive this call.
    static const Json empty = Json::array();
    if (!obj.contains(key)) {
        if (required) Fail(Join(path, key), "missing");
        return required ? nullptr : &empty;
    }
    const Json* list = JsonArray(obj, key);
    if (!list || !list->is_array()) {
        Fail(Join(path, key), "must be a list");
        return nullptr;
    }
    return list;
}

// "rows[2]" and "coins" give "rows[2].coins"; at the top level, where the path is empty, the key
// stands alone without a dot.
std::string FieldChecker::Join(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

// Positions count from 0, so the first element of "rows" is "rows[0]".
std::string FieldChecker::Index(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

#include "platform/StoreBackups.h"

#include "platform/Log.h"

#include <algorithm>
#include <charconv>
#include <sqlite3.h>
#include <system_error>

namespace {
namespace fs = std::filesystem;
constexpr const char* Suffix = ".backup";

// When the copy was made, as the game's clock said then; the file's time for a copy of an older
// version, which does not say.
WallTime Made(sqlite3* db, const fs::path& p) {
    if (const auto made = ReadMeta(db, "made"))
        return WallTime(std::chrono::duration_cast<WallTime::duration>(std::chrono::seconds(*made)));
    std::error_code ec;
    const auto t = fs::last_write_time(p, ec);
    if (ec) return {};
    return std::chrono::time_point_cast<WallTime::duration>(std::chrono::file_clock::to_sys(t));
}

bool PassesCheck(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    const bool prepared = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK;
    const Statement statement(s);
    return prepared && sqlite3_step(s) == SQLITE_ROW &&
           std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == "ok" &&
           sqlite3_step(s) == SQLITE_DONE;
}

// The number in "<number>.<time>.backup"; 0 for "<time>.backup" and anything else.
std::uint64_t NumberOf(std::string_view rest) {
    std::uint64_t number = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
    return ec == std::errc() && end != rest.data() && *end == '.' ? number : 0;
}

// The commits the save had when it was copied, 0 when the copy does not say.
std::uint64_t PlayedOf(const fs::path& copy) {
    sqlite3* db = OpenFileAsItIs(copy);
    const std::uint64_t played = db ? ReadMetaCount(db, "commits") : 0;
    sqlite3_close(db);
    return played;
}
} // namespace

StoreBackups::StoreBackups(fs::path folder, std::string saveName, std::size_t keep, std::string vfs)
    : folder(std::move(folder)), saveName(std::move(saveName)), keep(std::max<std::size_t>(1, keep)),
      vfs(std::move(vfs)) {}

bool StoreBackups::Make(sqlite3* db, std::uint64_t played, std::string& error) const {
    std::error_code ec;
    fs::create_directories(folder, ec);
    const auto listed = Listing();
    const std::uint64_t number = (listed.empty() ? 0 : listed.front().number) + 1;
    const fs::path target = FreePath(
        (folder / (saveName + "." + std::to_string(number) + "." + FileStamp(Clock().Now()))).string(),
        Suffix);
    const fs::path partial = target.string() + ".partial";
    fs::remove(partial, ec);
    sqlite3* copy = nullptr;
    bool ok = sqlite3_open_v2(partial.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              vfs.empty() ? nullptr : vfs.c_str()) == SQLITE_OK;
    // No journal (a copy is complete or thrown away), but one sync before the copy takes its
    // name: a power cut must not leave the newest copy, which pushed out an older one, damaged.
    if (ok)
        ok = sqlite3_exec(copy, "PRAGMA journal_mode=OFF; PRAGMA synchronous=NORMAL", nullptr, nullptr,
                          nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db, "main");
        ok = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        if (backup) ok = sqlite3_backup_finish(backup) == SQLITE_OK && ok;
    }
    if (ok) {
        const auto made = std::chrono::duration_cast<std::chrono::seconds>(Clock().Now().time_since_epoch());
        const std::string sql = "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY NOT NULL, value);"
                                "INSERT OR REPLACE INTO meta VALUES('commits'," +
                                std::to_string(played) + "),('made'," + std::to_string(made.count()) + ")";
        ok = sqlite3_exec(copy, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    if (!ok) error = copy ? sqlite3_errmsg(copy) : "cannot create " + partial.string();
    if (sqlite3_close(copy) != SQLITE_OK) ok = false;
    if (ok) {
        fs::rename(partial, target, ec);
        if (ec) {
            ok = false;
            error = ec.message();
        }
    }
    if (!ok) {
        fs::remove(partial, ec);
        fs::remove(partial.string() + "-journal", ec);
        return false;
    }
    Prune(played);
    // Copies a killed run left half made.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(saveName + ".") && name.find(".partial") != std::string::npos)
            fs::remove(it->path(), ec);
    }
    return true;
}

// Beyond `keep`, the oldest copies go, except those of a save played more than the one just
// copied (which is kept in any case): the folder holds at most `keep` + 1 copies.
void StoreBackups::Prune(std::uint64_t played) const {
    auto copies = Listing();
    std::size_t count = copies.size();
    std::error_code ec;
    for (std::size_t i = copies.size(); i-- > 1 && count > keep;) {
        if (PlayedOf(copies[i].path) > played) continue;
        fs::remove(copies[i].path, ec);
        --count;
    }
}

std::vector<StoreBackups::Listed> StoreBackups::Listing() const {
    std::vector<Listed> found;
    std::error_code ec;
    const std::string prefix = saveName + ".";
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(prefix) && name.ends_with(Suffix) && it->is_regular_file(ec))
            found.push_back({NumberOf(std::string_view(name).substr(prefix.size())), it->path()});
    }
    // Copies of older versions, numbered 0, come last, ordered by the time in their names.
    std::sort(found.begin(), found.end(), [](const Listed& a, const Listed& b) {
        return a.number != b.number ? a.number > b.number : a.path.filename() > b.path.filename();
    });
    return found;
}

std::vector<fs::path> StoreBackups::List() const {
    std::vector<fs::path> out;
    for (auto& listed : Listing())
        out.push_back(std::move(listed.path));
    return out;
}

std::optional<StoreBackups::Copy> StoreBackups::NewestSound() const {
    for (const auto& path : List()) {
        sqlite3* db = OpenFileAsItIs(path);
        if (!db) continue;
        std::optional<Copy> copy;
        if (PassesCheck(db)) {
            auto read = ReadRows(db);
            if (read.whole && DamagedRecords(read.rows).empty())
                copy = Copy{path, Made(db, path), ReadMetaCount(db, "commits"), std::move(read.rows)};
        }
        sqlite3_close(db);
        if (copy) return copy;
        Log::Error("The backup " + path.string() + " is damaged too; an older one is tried");
    }
    return std::nullopt;
}

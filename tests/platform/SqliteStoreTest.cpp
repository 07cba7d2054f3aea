/*
 * Exercises the key-value save store on real files in a scratch folder: commits, checkpoints,
 * killed processes, full disks, damaged files, stray logs and backups. A typical test fills a
 * store, closes it by letting its owner go, changes the files directly, opens the store again and
 * checks both the values and the open result, which tells what was moved aside, salvaged or
 * restored. Helpers that edit the save need the store closed first. The log sink and the clock are
 * shared by the whole process, so a test that replaces them has to undo that before it ends.
 */
#include "platform/SqliteStore.h"

#include "ChildProcess.h"
#include "FaultyVfs.h"
#include "TempDir.h"
#include "platform/Log.h"
#include "platform/WallClock.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
namespace fs = std::filesystem;

// Binary mode keeps the bytes exact for the comparisons. A file that cannot be opened gives an
// empty string, the same as an empty file.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Looks only at the direct entries of the folder, in whatever order the system lists them, so
// callers count the result or test it for emptiness and do not rely on positions.
std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with(prefix)) out.push_back(e.path());
    return out;
}

// Runs SQL on the file with a plain connection (the store must be closed).
int RawExec(const fs::path& p, const std::string& sql) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open(p.c_str(), &db);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    // Also reached when the open failed: SQLite may hand out a handle even then, and closing a
    // null one does nothing.
    sqlite3_close(db);
    return rc;
}

// Returns the first column of the first row. A failed open, a failed prepare and an empty result
// all give -1, so it suits only queries whose answer is never -1.
int RawInt(const fs::path& p, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_stmt* s = nullptr;
    int v = -1;
    if (sqlite3_open(p.c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        v = sqlite3_column_int(s, 0);
    // The statement has to go first, because sqlite3_close refuses to close a connection that
    // still has one.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return v;
}

// Gives only the first row, which is enough for the integrity checks: they answer with the single
// row "ok" or with a list of problems.
std::string RawText(const fs::path& p, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_stmt* s = nullptr;
    std::string v = "(no answer)";
    if (sqlite3_open(p.c_str(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        v = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return v;
}

// Collects the error lines logged during its lifetime. The sink holds a pointer to this object, so
// it must not be moved while installed. The destructor installs an empty sink and does not bring
// back an earlier one, so captures cannot be nested.
struct LogCapture {
    LogCapture() {
        Log::SetQuiet(true);
        Log::SetSink([this](bool isError, std::string_view line) {
            if (isError) errors.emplace_back(line);
        });
    }
    ~LogCapture() {
        Log::SetSink({});
        Log::SetQuiet(false);
    }
    std::vector<std::string> errors;
};

class SqliteStoreTest : public ::testing::Test {
  protected:
    SqliteStore::OpenResult Open() { return SqliteStore::Open(file); }
    // A failed open is recorded as a test failure but still returns null; a test that must stop
    // there adds its own ASSERT. The rest of the open result is dropped, so tests that look at it
    // call Open instead.
    std::unique_ptr<SqliteStore> OpenOk() {
        auto r = Open();
        EXPECT_NE(r.store, nullptr) << r.error;
        return std::move(r.store);
    }

    TempDir dir;
    // Members are initialised in the order of declaration, so dir has to stay above this one.
    fs::path file = dir / "prefs.db";
};

TEST_F(SqliteStoreTest, ValuesAndTheirTypesSurviveCloseAndReopen) {
    const std::string big(2048, 'x');
    // The length is given because a string built from the bare literal would end at the zero byte.
    const std::string withNul("a\0b", 3);
    {
        auto s = OpenOk();
        ASSERT_TRUE(s);
        s->SetInt("min", INT_MIN);
        s->SetInt("max", INT_MAX);
        s->SetFloat("tenth", 0.1f);
        s->SetFloat("whole", 3.0f);
        s->SetFloat("huge", -1e30f);
        s->SetString("empty", "");
        s->SetString("cyrillic", "Сортировка");
        s->SetString("nul", withNul);
        s->SetString("big", big);
        s->SetInt("gone", 1);
        s->Flush();
        // The row is already in the file after the flush, so the close has to commit a real
        // deletion and cannot just forget a pending write.
        s->DeleteKey("gone");
        s->SetInt("max", INT_MAX); // unchanged value written again
        // No flush: closing must commit what is pending.
    }
    auto s = OpenOk();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetInt("min"), INT_MIN);
    EXPECT_EQ(s->GetInt("max"), INT_MAX);
    EXPECT_EQ(s->GetFloat("tenth"), 0.1f);
    EXPECT_EQ(s->GetFloat("whole"), 3.0f);
    EXPECT_EQ(s->GetInt("tenth", -7), -7) << "a float is read as an int only when it is whole";
    EXPECT_EQ(s->GetFloat("huge"), -1e30f);
    EXPECT_TRUE(s->HasKey("empty"));
    // The default differs from the stored value, which tells an empty string that was saved from a
    // key that was lost.
    EXPECT_EQ(s->GetString("empty", "dflt"), "");
    EXPECT_EQ(s->GetString("cyrillic"), "Сортировка");
    EXPECT_EQ(s->GetString("nul"), withNul);
    EXPECT_EQ(s->GetString("big"), big);
    EXPECT_FALSE(s->HasKey("gone"));
}

TEST_F(SqliteStoreTest, DeleteAllReachesTheFile) {
    {
        auto s = OpenOk();
        s->SetInt("a", 1);
        s->SetInt("b", 2);
        s->Flush();
        // Deletion and the next write wait in the same batch, so their order counts: a and b must
        // go, while c, set afterwards, must stay.
        s->DeleteAll();
        s->SetInt("c", 3);
    }
    auto s = OpenOk();
    EXPECT_FALSE(s->HasKey("a"));
    EXPECT_FALSE(s->HasKey("b"));
    EXPECT_EQ(s->GetInt("c"), 3);
}

TEST_F(SqliteStoreTest, AFramesWritesAreCommittedInOneTransactionByFlush) {
    auto s = OpenOk();
    const auto before = s->CommitCount();
    for (int i = 0; i < 20; ++i)
        s->SetString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
    // Before any flush, key3 turns from a string into an int and key4 is dropped without ever
    // having been in the file. These 22 changes must still end in one commit.
    s->SetInt("key3", 3);
    s->DeleteKey("key4");
    EXPECT_EQ(s->CommitCount(), before) << "nothing may reach the file before the flush";
    EXPECT_TRUE(s->HasPendingWrites());

    s->Flush();
    EXPECT_EQ(s->CommitCount(), before + 1);
    EXPECT_FALSE(s->HasPendingWrites());

    s->Flush();
    EXPECT_EQ(s->CommitCount(), before + 1) << "an idle frame commits nothing";
}

// A throwaway save (a scratch folder that goes with the run) keeps the frames' writes until a
// checkpoint or the close, syncs nothing, folds no log and makes no backup; what it held is all
// in the file and its log.
TEST_F(SqliteStoreTest, AThrowawaySaveCommitsAtCheckpointsAndCloseOnly) {
    SqliteStore::Options light;
    light.durable = false;
    {
        auto opened = SqliteStore::Open(file, light);
        ASSERT_TRUE(opened.store) << opened.error;
        auto& s = *opened.store;
        EXPECT_EQ(s.SyncLevel(), 0);
        // Taken after the open, so that commits made while opening do not count.
        const auto before = s.CommitCount();
        s.SetInt("a", 1);
        s.Flush();
        s.SetString("b", "two");
        s.Flush();
        EXPECT_EQ(s.CommitCount(), before) << "a frame's flush commits nothing";
        s.Checkpoint();
        EXPECT_EQ(s.CommitCount(), before + 1) << "a checkpoint commits the frames' writes at once";
        EXPECT_FALSE(s.HasPendingWrites());
        EXPECT_GT(fs::file_size(file.string() + "-wal"), 0u) << "and leaves them in the log";
        // No checkpoint follows these changes, so only the close can bring them to the file: a
        // goes from 1 to 3 and b disappears.
        s.SetInt("a", 3);
        s.DeleteKey("b");
        s.Flush();
    }
    EXPECT_FALSE(fs::exists(dir / "backups") && !fs::is_empty(dir / "backups")) << "no backup at close";
    auto s = OpenOk();
    EXPECT_EQ(s->SyncLevel(), 1) << "the same file opened as a player's save syncs again";
    EXPECT_EQ(s->GetInt("a"), 3) << "closing commits what waited";
    EXPECT_FALSE(s->HasKey("b"));
}

TEST_F(SqliteStoreTest, AKilledProcessLosesNothingItFlushed) {
    // The child leaves through a signal or _exit and never returns from the test body. Otherwise
    // the fixture's destructors and the test runner would carry on in two processes that share one
    // folder.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto r = SqliteStore::Open(file);
        if (!r.store) _exit(3);
        for (int frame = 0; frame < 3; ++frame) {
            for (int i = 0; i < 10; ++i)
                r.store->SetInt("f" + std::to_string(frame) + "_" + std::to_string(i), i);
            r.store->Flush();
        }
        // Overwrites a flushed value without a flush. The parent expects f0_0 to be 0 again, so
        // its loop checks both that flushed writes are kept and that later ones are not.
        r.store->SetInt("f0_0", 99);
        r.store->SetInt("unflushed", 1);
        // SIGKILL cannot be caught, so no destructor gets the chance to commit what is pending.
        // The _exit below is reached only if the signal fails, and its code then shows up in the
        // parent's message.
        raise(SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    auto r = Open();
    ASSERT_NE(r.store, nullptr) << r.error;
    EXPECT_TRUE(r.movedAside.empty());
    for (int frame = 0; frame < 3; ++frame)
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(r.store->GetInt("f" + std::to_string(frame) + "_" + std::to_string(i), -1), i);
    EXPECT_FALSE(r.store->HasKey("unflushed"));
}

TEST_F(SqliteStoreTest, ASecondCopyOfTheGameIsToldItIsAlreadyRunning) {
    // The child reports through ready once it has tried to open the store, so the parent needs no
    // sleep. Through release the child waits while it holds the store open.
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        // If the child kept its own copy of the writing end, its read on release would never see
        // the end of the pipe.
        close(release[1]);
        auto r = SqliteStore::Open(file);
        if (r.store) {
            r.store->SetInt("owner", 1);
            r.store->Flush();
        }
        const char state = r.store ? 'o' : 'e';
        if (write(ready[1], &state, 1) != 1) _exit(5);
        char c;
        // Keeps r, and with it the store, open. The parent normally ends this with a kill; should
        // the parent die first, the pipe closes, read returns 0 and the child leaves by itself.
        while (read(release[0], &c, 1) > 0) {
        }
        _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    char state = 0;
    ASSERT_EQ(read(ready[0], &state, 1), 1);
    ASSERT_EQ(state, 'o');

    LogCapture log;
    auto second = Open();
    EXPECT_EQ(second.store, nullptr);
    EXPECT_NE(second.error.find("already running"), std::string::npos) << second.error;
    EXPECT_TRUE(second.movedAside.empty());
    EXPECT_TRUE(FilesStartingWith(dir.path, "prefs.db.corrupt").empty()) << "a locked store is not damaged";

    kill(child, SIGKILL);
    int status = 0;
    // Waits until the process is really gone, since its hold on the file ends only then and the
    // open below needs the file free.
    waitpid(child, &status, 0);
    close(ready[0]);
    close(release[1]);

    auto afterwards = OpenOk();
    ASSERT_TRUE(afterwards);
    EXPECT_EQ(afterwards->GetInt("owner"), 1);
}

TEST_F(SqliteStoreTest, WritesTheDiskRefusesStayPendingAndAreRetried) {
    { OpenOk()->SetInt("before", 1); }
    // Each return code stands for one check, so the status in a failure message tells which step
    // went wrong; 0 means that all of them passed.
    const int status = ExitStatusOf([&] {
        int errors = 0;
        Log::SetQuiet(true);
        Log::SetSink([&](bool isError, std::string_view) { errors += isError; });
        auto r = SqliteStore::Open(file);
        if (!r.store) return 10;
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // The limit of 262144 bytes is below the 1048576 bytes of the value that follows, so the
        // commit cannot fit. The old limit was read beforehand and is put back later to play the
        // disk that has room again.
        if (!LimitFileSize(256 * 1024)) return 11;
        r.store->SetString("big", std::string(1 << 20, 'b'));
        r.store->Flush();
        r.store->Flush();
        if (!r.store->HasPendingWrites()) return 12;
        // Two flushes have failed by now but only one error may be logged: a store that retries
        // each frame must not fill the log with the same message.
        if (errors != 1) return 13;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 14;
        r.store->Flush();
        if (r.store->HasPendingWrites()) return 15;
        r.store.reset();
        return 0;
    });
    ASSERT_EQ(status, 0);

    auto s = OpenOk();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetInt("before"), 1);
    EXPECT_EQ(s->GetString("big").size(), 1u << 20);
}

// The rows a plain reader gets from a copy of the file, scanning the table without its index
// until the first error (a truncated file read as far as it goes): what any tool could still read.
std::map<std::string, std::string> PlainlyReadable(const fs::path& p) {
    // The query runs on a copy, so the file under test keeps its bytes. Only the main file is
    // copied; commits that exist just in a log beside it are not seen.
    const fs::path copy = p.string() + ".reader";
    fs::copy_file(p, copy, fs::copy_options::overwrite_existing);
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* s = nullptr;
    // A failure in any of these calls leaves rows empty, and a failing step ends the loop with the
    // rows read so far. Tests use the result as the least that the store has to recover.
    if (sqlite3_open(copy.c_str(), &db) == SQLITE_OK &&
        sqlite3_exec(db, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT key, value FROM prefs NOT INDEXED", -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW)
            rows[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] =
                reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    sqlite3_finalize(s);
    sqlite3_close(db);
    fs::remove(copy);
    return rows;
}

// Changes the last digit of one key in the index's copy of it (the table keeps the right one):
// the index stays in order, so only a full integrity check sees that it no longer matches.
void FlipAKeyInTheIndex(const fs::path& p) {
    std::string bytes = ReadFile(p);
    const std::string key = "k123";
    // In the table a key is followed directly by its value, and the test values begin with v, so
    // that letter marks a table row. A match at the very end of the data is fine as well, since a
    // std::string reads as zero at its size.
    for (size_t at = bytes.find(key); at != std::string::npos; at = bytes.find(key, at + 1)) {
        const char after = bytes[at + key.size()];
        if (after == 'v' || std::isdigit(static_cast<unsigned char>(after)))
            continue; // the table's row, or k1234
        // Offset 3 is the last digit of k123, so the index now lists k122, k124, k124 where the
        // table holds k122, k123, k124.
        bytes[at + 3] = '4';
        WriteFile(p, bytes);
        return;
    }
    FAIL() << "no index entry found";
}

// FlipAKeyInTheIndex relies on the leading v. The length also matters: 400 values of at least 201
// bytes take over 80000 bytes, about 20 pages of 4096, so the damage the tests do at page offsets
// falls among the rows.
std::string Value(int i) {
    return std::string(200, 'v') + std::to_string(i);
}

class DamagedStoreTest : public SqliteStoreTest {
  protected:
    // A store of 400 keys, closed cleanly (which makes a backup); without a backup on request.
    void MakeStore(bool keepBackup) {
        {
            auto s = OpenOk();
            ASSERT_TRUE(s);
            for (int i = 0; i < 400; ++i)
                s->SetString("k" + std::to_string(i), Value(i));
            // Folds the log into the main file, so that damage done to that file hits the data and
            // no full log lies beside it.
            s->Checkpoint();
        }
        if (!keepBackup) fs::remove_all(dir / "backups");
    }
};

// Each damaged file is kept as it was; every value a plain reader can still get from it is in
// the new save, and with a backup at hand nothing at all is lost.
TEST_F(DamagedStoreTest, EveryReadableKeyIsKeptAndABackupGivesTheRest) {
    // readsWhole tells whether all 400 keys are expected from the damaged file itself. It decides
    // which of the checks below apply and whether a backup may be used at all.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
        bool readsWhole;
    };
    // Builds a damage function that overwrites the bytes from the first offset up to, but not
    // including, the second, cut at the end of the file; SIZE_MAX therefore means the whole rest.
    // The inner lambda captures by value because it is called after the parameters are gone.
    auto trash = [](size_t from, size_t to) {
        return [=](const fs::path& p) {
            std::string bytes = ReadFile(p);
            for (size_t i = from; i < std::min(to, bytes.size()); ++i)
                bytes[i] = static_cast<char>(0xA5 ^ (i & 0x3f));
            WriteFile(p, bytes);
        };
    };
    const std::vector<Case> cases = {
        {"a key changed in the index", FlipAKeyInTheIndex, true},
        {"truncated to 8192 bytes", [](const fs::path& p) { fs::resize_file(p, 8192); }, false},
        {"truncated to half", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 2); }, false},
        {"trashed pages", trash(4096 * 3, SIZE_MAX), false},
        {"one trashed page in the middle", trash(4096 * 8, 4096 * 9), false},
        {"garbage instead of the file", trash(0, SIZE_MAX), false},
    };
    FakeClock clock;
    SetClock(&clock);
    for (const auto& c : cases) {
        for (const bool backup : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (backup ? ", with a backup" : ", no backup"));
            // Clears backups, logs and set-aside files of the round before, which could otherwise
            // supply the very keys this round expects to be lost.
            fs::remove_all(dir.path);
            fs::create_directories(dir.path);
            MakeStore(backup);
            c.damage(file);
            // Read before the open, because opening moves the damaged file away and puts a new one
            // under its name.
            const std::string original = ReadFile(file);
            const auto readable = PlainlyReadable(file);

            LogCapture log;
            auto r = Open();
            ASSERT_NE(r.store, nullptr) << r.error;
            ASSERT_FALSE(r.movedAside.empty());
            EXPECT_TRUE(r.movedAside.filename().string().starts_with("prefs.db.corrupt-"));
            EXPECT_TRUE(ReadFile(r.movedAside) == original) << "the damaged file must be kept as it was";
            EXPECT_EQ(r.salvagedWhole, c.readsWhole);
            EXPECT_FALSE(r.Notice().empty());
            EXPECT_FALSE(log.errors.empty());
            for (const auto& [key, value] : readable)
                EXPECT_EQ(r.store->GetString(key), value) << key;
            // Without a backup, a file that reads only in part has no fixed number of surviving
            // keys, so in that case only the comparison with the plain reader holds.
            if (backup || c.readsWhole) {
                for (int i = 0; i < 400; ++i)
                    EXPECT_EQ(r.store->GetString("k" + std::to_string(i)), Value(i)) << i;
                EXPECT_EQ(r.restoredFrom.empty(), c.readsWhole)
                    << "a backup only where the file did not read whole";
                EXPECT_EQ(r.restoredKeys > 0, !c.readsWhole) << "the backup gave what the file did not";
            }
            EXPECT_FALSE(r.store->SavesFailing());

            // What was kept is in the new file, not only in memory.
            r.store.reset();
            auto again = OpenOk();
            ASSERT_TRUE(again);
            for (const auto& [key, value] : readable)
                EXPECT_EQ(again->GetString(key), value) << key;
        }
    }
    SetClock(nullptr);
}

// Without a backup: a truncated file gives what a plain reader gets, a damaged page costs only
// the rows on it (a plain reader stops there), and an index that lies costs nothing.
TEST_F(DamagedStoreTest, WithoutABackupTheSalvageReadsPastTheDamage) {
    MakeStore(false);
    fs::resize_file(file, fs::file_size(file) / 2);
    // Counted before the open, while the truncated file still has its name. The salvage must find
    // exactly as many keys, neither losing rows nor inventing them.
    const size_t plain = PlainlyReadable(file).size();
    EXPECT_GT(plain, 0u);
    {
        LogCapture log;
        auto r = Open();
        ASSERT_NE(r.store, nullptr);
        EXPECT_EQ(r.salvagedKeys, plain);
    }
    fs::remove_all(dir.path);
    fs::create_directories(dir.path);
    MakeStore(false);
    {
        std::string bytes = ReadFile(file);
        // Overwrites one block of 4096 bytes, offsets 32768 to 36863. At over 200 bytes a row,
        // such a page holds about 20 of the 400 rows, so most rows lie outside it.
        for (size_t i = 4096 * 8; i < 4096 * 9; ++i)
            bytes[i] = static_cast<char>(0x5A);
        WriteFile(file, bytes);
    }
    const size_t beforeTheDamage = PlainlyReadable(file).size();
    {
        LogCapture log;
        auto r = Open();
        ASSERT_NE(r.store, nullptr);
        EXPECT_GT(r.salvagedKeys, beforeTheDamage + 100) << "the rows after the damaged page are read too";
        EXPECT_LT(r.salvagedKeys, 400u);
        EXPECT_NE(r.Notice().find("the rest was lost"), std::string::npos) << r.Notice();
    }
    fs::remove_all(dir.path);
    fs::create_directories(dir.path);
    MakeStore(false);
    FlipAKeyInTheIndex(file);
    EXPECT_EQ(RawText(file, "PRAGMA quick_check"), "ok") << "what the old start check missed";
    EXPECT_NE(RawText(file, "PRAGMA integrity_check"), "ok");
    LogCapture log;
    auto r = Open();
    ASSERT_NE(r.store, nullptr);
    ASSERT_FALSE(r.movedAside.empty()) << "a full check finds what the quick one misses";
    EXPECT_TRUE(r.salvagedWhole);
    EXPECT_EQ(r.salvagedKeys, 400u);
    // k124 is the name that the altered index entry took, so this write goes to the very key on
    // which the old index and table disagreed.
    r.store->SetString("k124", "new");
    r.store->Flush();
    EXPECT_FALSE(r.store->SavesFailing()) << "the new file takes writes";
}

// Files that are no store of the game: kept untouched, and a fresh store starts.
TEST_F(SqliteStoreTest, AFileThatIsNoStoreIsMovedAsideAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    // The first file is not a database at all, the second is a sound one that lacks the marks of
    // the game. Neither holds anything to salvage, and both must take the same path.
    const std::vector<Case> cases = {
        {"text file", [](const fs::path& p) { WriteFile(p, "coins=100\nlevel=3\n"); }},
        {"another program's database",
         [](const fs::path& p) {
             // ASSERT_EQ needs a function that returns nothing, which this lambda is. On failure
             // it leaves only the lambda, and the test goes on.
             ASSERT_EQ(RawExec(p, "CREATE TABLE t(x); INSERT INTO t VALUES(1);"), SQLITE_OK);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir.path);
        fs::create_directories(dir.path);
        c.make(file);
        const std::string original = ReadFile(file);

        LogCapture log;
        auto r = Open();
        ASSERT_NE(r.store, nullptr) << r.error;
        ASSERT_FALSE(r.movedAside.empty());
        EXPECT_TRUE(ReadFile(r.movedAside) == original);
        EXPECT_EQ(r.salvagedKeys, 0u);
        EXPECT_NE(r.Notice().find("new game"), std::string::npos) << r.Notice();
        // One error is enough, and it has to name the place where the file went, so that its owner
        // can find it.
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find(r.movedAside.string()), std::string::npos) << log.errors[0];
        r.store->SetInt("fresh", 1);
        r.store.reset();
        auto again = OpenOk();
        ASSERT_TRUE(again);
        EXPECT_EQ(again->GetInt("fresh"), 1);
    }
}

TEST_F(SqliteStoreTest, TwoDamagedFilesInTheSameSecondBothSurvive) {
    // The clock is not advanced between the two opens, so a name built from the time alone would
    // be the same twice and the second file would replace the first.
    FakeClock clock;
    SetClock(&clock);
    LogCapture log;
    WriteFile(file, "first damaged file");
    auto first = Open();
    first.store.reset();
    WriteFile(file, "second damaged file");
    auto second = Open();
    SetClock(nullptr);

    ASSERT_FALSE(first.movedAside.empty());
    ASSERT_FALSE(second.movedAside.empty());
    EXPECT_NE(first.movedAside, second.movedAside);
    EXPECT_EQ(ReadFile(first.movedAside), "first damaged file");
    EXPECT_EQ(ReadFile(second.movedAside), "second damaged file");
}

TEST_F(SqliteStoreTest, AStoreOfANewerVersionIsLeftAlone) {
    { OpenOk()->SetInt("coins", 5); }
    ASSERT_EQ(RawExec(file, "PRAGMA user_version=" + std::to_string(SqliteStore::SchemaVersion + 1)),
              SQLITE_OK);
    // Read after the version was raised, so the comparison at the end covers only what Open does.
    // A newer format is not damage: the file must stay in place, byte for byte, for the program
    // that can read it.
    const std::string original = ReadFile(file);

    LogCapture log;
    auto r = Open();
    EXPECT_EQ(r.store, nullptr);
    EXPECT_NE(r.error.find("newer version"), std::string::npos) << r.error;
    EXPECT_TRUE(r.movedAside.empty());
    EXPECT_TRUE(ReadFile(file) == original);
}

TEST_F(SqliteStoreTest, AnUnusablePathGivesAnErrorText) {
    // A path that runs through a regular file cannot be created whatever the permissions are, so
    // the open fails for any user.
    WriteFile(dir / "plain", "a file, not a folder");
    LogCapture log;
    auto r = SqliteStore::Open(dir / "plain" / "prefs.db");
    EXPECT_EQ(r.store, nullptr);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST_F(SqliteStoreTest, TheFileIsMarkedAsOursAndCheckpointEmptiesTheLog) {
    const fs::path wal = file.string() + "-wal";
    {
        auto s = OpenOk();
        for (int i = 0; i < 20; ++i)
            s->SetString("k" + std::to_string(i), std::string(2048, 'z'));
        s->Flush();
        ASSERT_TRUE(fs::exists(wal));
        // The 20 values alone take 40960 bytes, so a log larger than that still holds the whole
        // flush.
        EXPECT_GT(fs::file_size(wal), 20u * 2048u) << "a flush alone must not checkpoint";
        s->SetInt("late", 1);
        s->Checkpoint();
        EXPECT_EQ(fs::file_size(wal), 0u);
        EXPECT_FALSE(s->HasPendingWrites());
    }
    EXPECT_EQ(RawInt(file, "PRAGMA application_id"), SqliteStore::ApplicationId);
    EXPECT_EQ(RawInt(file, "PRAGMA user_version"), SqliteStore::SchemaVersion);
    // The 20 numbered keys and the one written just before the checkpoint make 21. The plain
    // connection shows that they are ordinary rows.
    EXPECT_EQ(RawInt(file, "SELECT count(*) FROM prefs"), 21);
}
// A write the disk refuses for another reason than room or a lock: the file is set aside and
// everything the game holds goes into a new one, which then takes the writes.
TEST_F(SqliteStoreTest, AFileThatGoesBadWhileOpenIsReplacedByANewOneWithEverything) {
    FaultyVfs::Register();
    SqliteStore::Options options;
    options.vfs = FaultyVfs::Name;
    {
        LogCapture log;
        auto r = SqliteStore::Open(file, options);
        ASSERT_NE(r.store, nullptr) << r.error;
        auto& s = *r.store;
        s.SetInt("parts", 936);
        s.SetString("name", "Recycler");
        s.Flush();
        ASSERT_FALSE(s.SavesFailing());

        // The files open at this moment start to fail with an error that retrying cannot cure. The
        // store has to open a replacement, and the checks below need that one to take writes.
        FaultyVfs::DoomOpenFiles(SQLITE_CORRUPT);
        s.SetInt("parts", 3744);
        s.Flush();
        EXPECT_FALSE(s.SavesFailing()) << "saving goes on in the new file";
        EXPECT_FALSE(s.HasPendingWrites());
        s.SetInt("coins", 5);
        s.Flush();
        EXPECT_FALSE(s.SavesFailing());
        const auto kept = FilesStartingWith(dir.path, "prefs.db.corrupt-");
        // The log of the bad file may be kept beside it under a similar name, so names ending in
        // -wal are left out of the count.
        ASSERT_EQ(std::count_if(kept.begin(), kept.end(),
                                [](const fs::path& p) { return !p.string().ends_with("-wal"); }),
                  1)
            << "the bad file is kept";
        EXPECT_GE(log.errors.size(), 1u);
    }
    auto s = OpenOk();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetInt("parts"), 3744);
    // Nothing wrote this key after the file went bad. Finding it shows that the replacement got
    // all the values the store held, not just the pending ones.
    EXPECT_EQ(s->GetString("name"), "Recycler");
    EXPECT_EQ(s->GetInt("coins"), 5);
}

TEST_F(SqliteStoreTest, AReadableSaveOpensOnAFullDiskAndSaysItCannotSave) {
    {
        auto s = OpenOk();
        s->SetInt("parts", 936);
        // Puts the value into the main file, so that it can be read later without folding a log,
        // which would need writes.
        s->Checkpoint();
    }
    const int status = ExitStatusOf([&] {
        Log::SetQuiet(true);
        // Not one byte more may be written to any file.
        if (!LimitFileSize(1)) return 9;
        auto r = SqliteStore::Open(file);
        if (!r.store) return 10;
        if (r.store->GetInt("parts") != 936) return 11;
        // Opening must not count as a failed save, even though nothing can be written. The flag
        // goes up only when the flush below is refused.
        if (r.store->SavesFailing()) return 12;
        r.store->SetInt("parts", 937);
        r.store->Flush();
        if (!r.store->SavesFailing()) return 13;
        if (!r.store->HasPendingWrites()) return 14;
        return 0;
    });
    EXPECT_EQ(status, 0);
    auto s = OpenOk();
    ASSERT_TRUE(s);
    // The refused 937 existed only in the process that set it; the value from before the full disk
    // has to be intact.
    EXPECT_EQ(s->GetInt("parts"), 936);
}

TEST_F(SqliteStoreTest, ALogOfAnotherSaveOrAnOlderOneIsNotApplied) {
    const fs::path wal = file.string() + "-wal";
    const fs::path foreign = dir / "foreign-wal", older = dir / "older-wal";
    {
        auto other = SqliteStore::Open(dir / "other.db").store;
        ASSERT_TRUE(other);
        other->SetInt("parts", 136);
        other->Flush();
        // The flush has put the commit into the log, so the copy carries the value 136 of a
        // different save.
        fs::copy_file(dir / "other.db-wal", foreign);
    }
    {
        auto s = OpenOk();
        ASSERT_TRUE(s);
        s->SetInt("parts", 1460);
        s->Flush();
        // This copy is taken before the checkpoint and holds the state 1460, which the save then
        // leaves behind for 2396. Had either log been applied, parts would read 136 or 1460, so
        // reading 2396 proves that both were refused.
        fs::copy_file(wal, older);
        s->Checkpoint();
        s->SetInt("parts", 2396);
        s->Checkpoint();
    }
    for (const auto& log : {foreign, older}) {
        SCOPED_TRACE(log.filename().string());
        ASSERT_GT(fs::file_size(log), 0u);
        fs::copy_file(log, wal, fs::copy_options::overwrite_existing);
        LogCapture capture;
        auto r = Open();
        ASSERT_NE(r.store, nullptr) << r.error;
        EXPECT_EQ(r.store->GetInt("parts"), 2396);
        ASSERT_FALSE(r.logSetAside.empty());
        EXPECT_TRUE(ReadFile(r.logSetAside) == ReadFile(log)) << "the log is kept as it was";
        EXPECT_TRUE(r.movedAside.empty());
        EXPECT_NE(r.Notice().find("did not belong"), std::string::npos) << r.Notice();
    }
    // The save's own log, left by a run that ended without a checkpoint, is applied.
    {
        // Closing commits the value but leaves it in the log, as the size check after this block
        // confirms. The log then belongs to the file beside it and must be used, unlike the two
        // above.
        auto s = OpenOk();
        s->SetInt("parts", 3000);
    }
    ASSERT_GT(fs::file_size(wal), 0u);
    auto r = Open();
    ASSERT_NE(r.store, nullptr);
    EXPECT_EQ(r.store->GetInt("parts"), 3000);
    EXPECT_TRUE(r.logSetAside.empty());
}

TEST_F(SqliteStoreTest, BackupsComeAtCloseAndEveryFewMinutesAndTheNewestSoundOneIsUsed) {
    FakeClock clock;
    SetClock(&clock);
    SqliteStore::Options options;
    // Each round sleeps 25 ms, longer than this interval, so a backup is due at each of the five
    // flushes. The fake clock moves a minute per round, which gives the copies different times.
    options.backupEvery = std::chrono::milliseconds(20);
    {
        auto s = SqliteStore::Open(file, options).store;
        ASSERT_TRUE(s);
        for (int i = 1; i <= 5; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            s->SetInt("n", i);
            s->Flush();
            // Only a checkpoint syncs the log: what a power cut can take ends at each backup.
            EXPECT_EQ(fs::file_size(file.string() + "-wal"), 0u) << "the log is folded with the backup";
            clock.Advance(std::chrono::minutes(1));
        }
        EXPECT_EQ(s->Backups().List().size(), 3u) << "the last three are kept";
        s->SetInt("n", 6);
    }
    StoreBackups backups(dir / "backups", "prefs.db", 3);
    // The list runs from newest to oldest. Five timed copies and the one made at close, with three
    // kept, leave n = 6, 5 and 4.
    const auto copies = backups.List();
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(RawInt(copies[0], "SELECT value FROM prefs WHERE key = 'n'"), 6) << "closing makes one";
    EXPECT_EQ(RawInt(copies[1], "SELECT value FROM prefs WHERE key = 'n'"), 5);

    // The newest is damaged too: the one before it is used.
    WriteFile(copies[0], "not a database");
    WriteFile(file, "not a database either");
    LogCapture log;
    auto r = Open();
    ASSERT_NE(r.store, nullptr);
    // copies[0] was overwritten with text, so the choice has to fall on copies[1], whose n is 5.
    // Taking the newest by name alone would bring back nothing.
    EXPECT_EQ(r.restoredFrom, copies[1]);
    EXPECT_EQ(r.store->GetInt("n"), 5);
    EXPECT_NE(r.Notice().find("backup of"), std::string::npos) << r.Notice();
    SetClock(nullptr);
}
// The files of a played game: 400 values, closed twice (two backups), the file checkpointed.
class LostSaveTest : public DamagedStoreTest {
  protected:
    // MakeStore closes the store once and this method closes it again, which gives two backups;
    // only the second holds coins.
    void MakePlayedStore() {
        MakeStore(true);
        auto s = OpenOk();
        ASSERT_TRUE(s);
        s->SetInt("coins", 1460);
        s->Checkpoint();
    }
    // Everything of the played game is back.
    void ExpectPlayedGame(KeyValueStore& s, int coins = 1460) {
        EXPECT_EQ(s.GetInt("coins"), coins);
        // Samples every 37th key, from k0 to k370, which is 11 of the 400: enough to reach all
        // parts of the table without comparing every value.
        for (int i = 0; i < 400; i += 37)
            EXPECT_EQ(s.GetString("k" + std::to_string(i)), Value(i)) << i;
    }
    fs::path wal = file.string() + "-wal";
};

// An empty or missing save beside backups or a log of its own is damage, not a new game: the
// log is kept aside as it was and the newest backup comes back.
TEST_F(LostSaveTest, AnEmptyOrMissingSaveBesideBackupsOrALogIsRestored) {
    struct Case {
        const char* name;
        bool removeFile; // missing instead of empty
        bool withLog;    // a log of later commits beside it
        bool withBackups;
    };
    // The case without a log and without backups is not listed, because nothing would then tell a
    // lost save from a new game.
    const std::vector<Case> cases = {
        {"empty, backups", false, false, true},        {"missing, backups", true, false, true},
        {"empty, log, backups", false, true, true},    {"missing, log, backups", true, true, true},
        {"empty, log, no backup", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir.path);
        fs::create_directories(dir.path);
        MakePlayedStore();
        std::string log;
        if (c.withLog) {
            // A run that ended without a checkpoint: its last commit lives in the log only.
            auto s = OpenOk();
            s->SetInt("coins", 2000);
            s->Flush();
            // Copied while the store is open, before its close can change the log. The close at
            // the end of this block also makes a backup, which is why 2000 is expected from the
            // newest copy in the cases with a log.
            log = ReadFile(wal);
            ASSERT_FALSE(log.empty());
        }
        if (!c.withBackups) fs::remove_all(dir / "backups");
        // Removes whatever log the last run left, so that the case alone decides whether one lies
        // beside the save and with which bytes.
        fs::remove(wal);
        if (c.withLog) WriteFile(wal, log);
        if (c.removeFile)
            fs::remove(file);
        else
            fs::resize_file(file, 0);

        LogCapture capture;
        auto r = Open();
        ASSERT_NE(r.store, nullptr) << r.error;
        EXPECT_FALSE(r.Notice().empty()) << "the player is told";
        EXPECT_FALSE(capture.errors.empty());
        if (c.withBackups) {
            EXPECT_FALSE(r.restoredFrom.empty());
            EXPECT_EQ(r.store->GetInt("coins"), c.withLog ? 2000 : 1460) << "the newest backup";
            for (int i = 0; i < 400; i += 37)
                EXPECT_EQ(r.store->GetString("k" + std::to_string(i)), Value(i)) << i;
        }
        if (c.withLog) {
            size_t kept = 0;
            // Searches by content, as the name of the set-aside log is not fixed here. The live
            // log is skipped, and so are folders, which cannot be read as files.
            for (const auto& e : fs::directory_iterator(dir.path))
                kept += e.path() != wal && e.is_regular_file() && ReadFile(e.path()) == log;
            EXPECT_EQ(kept, 1u) << "the log is kept aside as it was";
        }
        r.store.reset();
        auto again = OpenOk();
        ASSERT_TRUE(again);
        if (c.withBackups) ExpectPlayedGame(*again, c.withLog ? 2000 : 1460);
    }
}

// A fresh game closed again and again never pushes the copies of a played one out of the folder.
TEST_F(LostSaveTest, BackupsOfAFreshGameNeverDisplaceThoseOfAPlayedOne) {
    MakePlayedStore();
    OpenOk()->SetInt("coins", 1500); // a third copy
    StoreBackups backups(dir / "backups", "prefs.db", 3);
    const auto played = backups.List();
    ASSERT_EQ(played.size(), 3u);
    std::vector<std::string> playedCopies;
    for (const auto& copy : played) { // made yesterday
        // With times a day back, the played copies are the oldest in the folder, so a rotation
        // that went by age alone would throw them out first.
        fs::last_write_time(copy, fs::last_write_time(copy) - std::chrono::hours(24));
        playedCopies.push_back(ReadFile(copy));
    }
    // A new game of the same name, started where it saw no backups, then writing its copies
    // into the same folder.
    SqliteStore::Options options;
    // The first open must not see the played backups: a save that is absent beside backups is
    // restored from them, and the game would then not be a fresh one.
    options.backupFolder = dir / "elsewhere";
    ASSERT_TRUE(SqliteStore::Open(dir / "fresh" / "prefs.db", options).store);
    options.backupFolder = dir / "backups";
    // Four closes make four copies, one more than the three that are kept, so plain rotation would
    // have replaced all the played ones.
    for (int run = 0; run < 4; ++run) {
        auto s = SqliteStore::Open(dir / "fresh" / "prefs.db", options).store;
        ASSERT_TRUE(s);
        s->SetInt("fresh", run);
    }
    const auto after = backups.List();
    std::vector<std::string> afterCopies;
    for (const auto& copy : after)
        afterCopies.push_back(ReadFile(copy));
    // Compares contents instead of names, so a copy may be renamed as long as its bytes are still
    // in the folder.
    for (size_t i = 0; i < playedCopies.size(); ++i)
        EXPECT_NE(std::find(afterCopies.begin(), afterCopies.end(), playedCopies[i]), afterCopies.end())
            << "the copy " << played[i].filename() << " of the played game was pushed out";
    // Three copies of the played game and at least one of the fresh game need four places, one
    // more than the usual three.
    EXPECT_LE(after.size(), 4u) << "and the folder stays small";
    EXPECT_EQ(RawInt(after.front(), "SELECT value FROM prefs WHERE key = 'fresh'"), 3)
        << "the fresh game still has its newest copy";
}

TEST_F(LostSaveTest, AStoreOfOursWithoutItsTableIsRestored) {
    MakePlayedStore();
    // The file remains a sound database that still carries the game's marks, so neither an
    // integrity check nor the marks reveal the loss. Only the absent table does.
    ASSERT_EQ(RawExec(file, "DROP TABLE prefs"), SQLITE_OK);
    LogCapture capture;
    auto r = Open();
    ASSERT_NE(r.store, nullptr) << r.error;
    EXPECT_FALSE(r.movedAside.empty());
    EXPECT_FALSE(r.restoredFrom.empty());
    EXPECT_FALSE(r.Notice().empty());
    ExpectPlayedGame(*r.store);
}

// The backups rotate in the order the game made them, whatever the clock or the files' times say.
TEST_F(LostSaveTest, BackupsRotateInTheOrderTheyWereMadeWhenTheClockMovesBack) {
    FakeClock clock;
    SetClock(&clock);
    for (int n = 1; n <= 3; ++n) {
        auto s = OpenOk();
        s->SetInt("n", n);
    }
    StoreBackups backups(dir / "backups", "prefs.db", 3);
    // The clock goes back a day: the file times of the copies so far lie a year ahead of it.
    clock.Advance(-std::chrono::hours(24));
    // The times of the first three copies now lie a year ahead, so sorting by file time would rank
    // them above the two made next, and the clock, set back a day, would mislead in the same way.
    for (const auto& copy : backups.List())
        fs::last_write_time(copy, fs::file_time_type::clock::now() + std::chrono::hours(24 * 365));
    for (int n = 4; n <= 5; ++n) {
        auto s = OpenOk();
        s->SetInt("n", n);
    }
    const auto copies = backups.List();
    ASSERT_EQ(copies.size(), 3u);
    // Expects n = 5, 4, 3 from newest to oldest, which is the order in which the copies were made.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(RawInt(copies[i], "SELECT value FROM prefs WHERE key = 'n'"), 5 - i) << i;
    WriteFile(file, "damaged");
    LogCapture capture;
    auto r = Open();
    ASSERT_NE(r.store, nullptr);
    EXPECT_EQ(r.store->GetInt("n"), 5) << "the newest copy is the one made last";
    // The clock has not moved since the last close, so its present time is the time at which that
    // copy was made.
    EXPECT_EQ(r.backupMade, clock.Now()) << "made when the game's clock said so, whatever the file's time";
    SetClock(nullptr);
}

// Damage inside a value passes the file's check; a stored record that does not parse is taken
// from the newest backup that has it whole, and its text is kept under key + ".unreadable".
TEST_F(LostSaveTest, ARecordDamagedInsideItsValueComesFromTheBackup) {
    const std::string record = R"({"level":2,"list":[{"id":5,"count":12},{"id":7,"count":3}]})";
    // Damage that keeps the length is written straight over the bytes in the file, which leaves
    // the page layout intact. The shortened text would shift it, so that case goes through SQL
    // instead.
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> damage; // the damaged text
        bool inTheFile;                                        // bytes changed on the disk
    };
    const std::vector<Case> cases = {
        {"the last byte cut off", [](const std::string& t) { return t.substr(0, t.size() - 1); }, false},
        {"flipped bytes",
         [](std::string t) {
             // Positions 9 and 10 hold the digit 2 and the comma after it. Flipping one bit in
             // each turns them into the letters r and l, so the text no longer parses as JSON.
             t[9] ^= 0x40, t[10] ^= 0x40;
             return t;
         },
         true},
        {"invalid UTF-8",
         [](std::string t) {
             // Position 22 is the d in the first "id". The byte 0xff never occurs in UTF-8, while
             // the braces and quotes around it stay in place.
             t[22] = '\xff';
             return t;
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir.path);
        fs::create_directories(dir.path);
        {
            auto s = OpenOk();
            s->SetString("storageData.json", record);
            s->SetInt("coins", 5);
            s->Checkpoint();
        }
        const std::string damaged = c.damage(record);
        if (c.inTheFile) {
            std::string bytes = ReadFile(file);
            // The checkpoint has put the record into the main file, and it is short enough to lie
            // there in one piece; a value spread over several pages would not be found by this
            // search.
            const size_t at = bytes.find(record);
            ASSERT_NE(at, std::string::npos);
            bytes.replace(at, record.size(), damaged);
            WriteFile(file, bytes);
        } else {
            ASSERT_EQ(RawExec(file, "UPDATE prefs SET value = substr(value, 1, length(value) - 1) "
                                    "WHERE key = 'storageData.json'"),
                      SQLITE_OK);
        }
        ASSERT_EQ(RawText(file, "PRAGMA integrity_check"), "ok") << "the file's check sees nothing";

        LogCapture capture;
        auto r = Open();
        ASSERT_NE(r.store, nullptr) << r.error;
        EXPECT_EQ(r.store->GetString("storageData.json"), record);
        // The damaged text stays available under its own key, while the regular key gets the sound
        // record back.
        EXPECT_EQ(r.store->GetString("storageData.json.unreadable"), damaged);
        EXPECT_EQ(r.store->GetInt("coins"), 5);
        EXPECT_NE(r.Notice().find("storageData.json"), std::string::npos) << r.Notice();
        r.store.reset();
        auto again = OpenOk();
        EXPECT_EQ(again->GetString("storageData.json"), record);
    }
}

// A save restored after damage is one state the game was in: never what a partly readable file
// holds mixed with an older backup.
TEST_F(LostSaveTest, ARestoredSaveIsOneStateTheGameWasIn) {
    // Two states of one game: the second paid an upgrade (coins, its timer) and settled contract 1.
    auto state = [](int version) {
        std::map<std::string, std::string> rows;
        for (int i = 0; i < 400; ++i)
            rows.emplace("k" + std::to_string(i), Value(i) + "." + std::to_string(version));
        rows.emplace("coins", version == 1 ? "100" : "40");
        if (version == 2) rows.emplace("storage_", "12/25/2026 10:00:00");
        rows.emplace("location_1_contracts", version == 1 ? "1;2;" : "2;");
        if (version == 1) rows.emplace("location_1_1.dat", R"({"moves":19})");
        rows.emplace("location_1_2.dat", R"({"moves":18})");
        return rows;
    };
    auto write = [&](int version) {
        auto s = OpenOk();
        ASSERT_TRUE(s);
        // Without this, keys that exist only in the first state would live on in the second.
        s->DeleteAll();
        for (const auto& [key, value] : state(version))
            s->SetString(key, value);
        s->Checkpoint();
    };
    for (const bool backup : {true, false}) {
        SCOPED_TRACE(backup ? "with a backup" : "no backup");
        fs::remove_all(dir.path);
        fs::create_directories(dir.path);
        write(1); // closing backs it up
        // Listed between the two writes, so that the loop below can tell the copies of the first
        // state from those made by closing the second. With a backup only the former stay; without
        // one, none do.
        const auto copies = StoreBackups(dir / "backups", "prefs.db", 3).List();
        write(2);
        for (const auto& copy : StoreBackups(dir / "backups", "prefs.db", 3).List())
            if (!backup || std::find(copies.begin(), copies.end(), copy) == copies.end()) fs::remove(copy);
        // The page of the table that holds k200 is trashed: the rest of the file reads.
        std::string bytes = ReadFile(file);
        const size_t at = bytes.find(Value(200) + ".2");
        ASSERT_NE(at, std::string::npos);
        // Integer division rounds down to the start of the page: a match at 50000 gives 12 * 4096
        // = 49152, and the loop ends before 53248.
        for (size_t i = at / 4096 * 4096; i < (at / 4096 + 1) * 4096; ++i)
            bytes[i] = static_cast<char>(0x5A);
        WriteFile(file, bytes);

        LogCapture capture;
        auto r = Open();
        ASSERT_NE(r.store, nullptr);
        EXPECT_FALSE(r.salvagedWhole);
        auto& s = *r.store;
        EXPECT_FALSE(s.HasKey("")) << "a stray row";
        const auto first = state(1), second = state(2);
        if (backup) {
            EXPECT_FALSE(r.restoredFrom.empty());
            // All values must be those of the first state, even where the damaged file still had
            // readable newer ones.
            for (const auto& [key, value] : first)
                EXPECT_EQ(s.GetString(key, "(none)"), value) << key;
            // A key of the later state may be present only if the earlier one had it too, so
            // storage_ must not appear.
            for (const auto& [key, value] : second)
                EXPECT_EQ(s.HasKey(key), first.contains(key)) << key << " of the later state";
        } else {
            size_t kept = 0;
            // With no backup some rows are lost, but each one that is kept must carry the value of
            // the second state.
            for (const auto& [key, value] : second) {
                if (!s.HasKey(key)) continue;
                ++kept;
                EXPECT_EQ(s.GetString(key), value) << key;
            }
            EXPECT_GT(kept, 0u);
            EXPECT_LT(kept, second.size());
            // This key was deleted when the second state was written; a salvage that picked up
            // deleted rows would bring it back.
            EXPECT_FALSE(s.HasKey("location_1_1.dat"));
        }
    }
}
} // namespace

#include "PowerLossVfs.h"
#include "TempDir.h"
#include "platform/Log.h"
#include "platform/SqliteStore.h"

#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

std::string Text(int frame, int i) {
    return std::string(150 + i * 40, static_cast<char>('a' + i)) + std::to_string(frame);
}

// What the child tells the parent as it goes: 'c' a frame committed, 's' a frame synced.
void Report(int fd, char what, int frame) {
    char message[5] = {what};
    std::memcpy(message + 1, &frame, sizeof frame);
    if (write(fd, message, sizeof message) != sizeof message) _exit(4);
}

// A game that commits every frame, checkpoints every fifth (a scene change) and backs up every
// twelfth, with the power cut at a random write, truncation or sync. On restart the save opens
// as sound (no damage, no log set aside), holds one frame whole, no older than the last sync and
// no newer than the last commit, and a sound backup is there.
TEST(PowerLoss, ACutCostsAtMostTheCommitsSinceTheLastSync) {
    PowerLossVfs::Register();
    Log::SetQuiet(true);
    std::mt19937 random(19);
    int cuts = 0, lostFrames = 0;
    for (int run = 0; run < 24; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        TempDir dir;
        const fs::path file = dir / "sortopolis.db";
        {
            auto s = SqliteStore::Open(file).store;
            ASSERT_TRUE(s);
            s->SetInt("frame", 0);
            for (int i = 0; i < 8; ++i)
                s->SetString("v" + std::to_string(i), Text(0, i));
        }
        const long cutAt = 1 + static_cast<long>(random() % 300);
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            SqliteStore::Options options;
            options.vfs = PowerLossVfs::Name;
            options.backupEvery = std::chrono::hours(1);
            PowerLossVfs::CutAt(cutAt);
            auto r = SqliteStore::Open(file, options);
            if (!r.store || !r.movedAside.empty()) _exit(3);
            for (int frame = 1; frame <= 60; ++frame) {
                for (int i = 0; i < 8; ++i)
                    r.store->SetString("v" + std::to_string(i), Text(frame, i));
                r.store->SetInt("frame", frame);
                r.store->Flush();
                Report(pipeFds[1], 'c', frame);
                if (frame % 5 == 0) {
                    r.store->Checkpoint();
                    Report(pipeFds[1], 's', frame);
                }
                if (frame % 12 == 0) r.store->Backup();
            }
            _exit(0); // the run ends without closing the store
        }
        close(pipeFds[1]);
        int committed = 0, synced = 0;
        char message[5];
        while (read(pipeFds[0], message, sizeof message) == static_cast<ssize_t>(sizeof message)) {
            int frame = 0;
            std::memcpy(&frame, message + 1, sizeof frame);
            (message[0] == 'c' ? committed : synced) = frame;
        }
        close(pipeFds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0);
            continue; // the run was over before the power went
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ++cuts;

        auto r = SqliteStore::Open(file);
        ASSERT_NE(r.store, nullptr) << r.error;
        EXPECT_TRUE(r.movedAside.empty()) << "the check finds damage after a cut at " << cutAt;
        EXPECT_TRUE(r.logSetAside.empty()) << "the log was set aside after a cut at " << cutAt;
        const int frame = r.store->GetInt("frame", -1);
        EXPECT_GE(frame, synced) << "a synced frame was lost";
        EXPECT_LE(frame, committed);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(r.store->GetString("v" + std::to_string(i)), Text(frame, i))
                << "one frame whole: " << i;
        lostFrames = std::max(lostFrames, committed - frame);
        r.store.reset();
        auto backup = StoreBackups(dir / "backups", "sortopolis.db", 3).NewestSound();
        ASSERT_TRUE(backup.has_value());
        EXPECT_TRUE(backup->rows.contains("frame"));
    }
    EXPECT_GE(cuts, 12) << "most runs must be cut";
    EXPECT_LE(lostFrames, 5) << "at most the frames since the last checkpoint";
    Log::SetQuiet(false);
}
} // namespace

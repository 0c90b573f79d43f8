// A save interrupted at every write, truncate, flush and rename, both by an I/O error and by the
// process ending on the spot: the profile on disk is always whole and holds the old or the new
// state, and a failed save says so and keeps the old one.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DatabaseSupport.h"
#include "platform/os/DurableFile.h"
#include "support/FaultVfs.h"

namespace {

namespace fs = std::filesystem;

// Every table's rows without the logger's clock columns, which differ from run to run.
std::string StableDump(const std::string& path) {
    Database db;
    if (db.OpenReadOnly(path) != 0)
        return "<cannot open>";
    std::string out;
    const char* tables[] = {"tb_control", "tb_shader", "tb_language",
                            "tb_ticker",  "tb_others", "tb_switch"};
    for (const char* table : tables)
        out += DumpTable(db, table);
    Table rows;
    if (db.GetTable("SELECT logKey, key, volume, sqlAction FROM tb_logger ORDER BY logKey", rows))
        return "<no tb_logger>";
    for (int r = 0; r < rows.rowCount(); ++r)
        out += std::string(rows.Value(r, 0)) + "," + rows.Value(r, 2) + ";";
    db.GetTable("SELECT group_concat(name) FROM (SELECT name FROM sqlite_master ORDER BY name)",
                rows);
    return out + rows.Value(0, 0);
}

class ProfileFaultTest : public ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        ASSERT_TRUE(StartAndEnd()); // the first start: the profile exists, no backup yet
        profile = g_ProfilePath;
        original = ReadBytes(profile);
        oldState = StableDump(profile);
    }
    void Reset() {
        WriteBytes(profile, original);
        fs::remove(g_BackupPath);
        fs::remove(os::ScratchPathFor(profile));
        fs::remove(os::ScratchPathFor(g_BackupPath));
    }
    // The second start: open, change, save with every file step counted; the Nth step runs
    // onStep. Returns whether the save reported success.
    bool SaveWithFault(int n, const std::function<bool()>& onStep) {
        if (!OpenProfile())
            return false;
        g_Database.Execute("UPDATE tb_ticker SET script = 'the new state'");
        int steps = 0;
        auto hook = [&](const char*, const std::string&) { return ++steps != n || onStep(); };
        bool saved;
        {
            FaultVfs vfs(hook);
            os::SetFileStepHook(hook);
            saved = SaveProfile();
            os::SetFileStepHook(nullptr);
        }
        g_Database.Close();
        lastSteps = steps;
        return saved;
    }
    void ExpectWholeOldOrNew(int n, bool mustBeOld) {
        ASSERT_TRUE(fs::exists(profile)) << "step " << n;
        EXPECT_EQ(IntegrityOf(profile), "ok") << "step " << n;
        const std::string state = StableDump(profile);
        if (mustBeOld) {
            EXPECT_EQ(state, oldState) << "step " << n;
        } else {
            EXPECT_TRUE(state == oldState || state == newState) << "step " << n << "\n" << state;
        }
        if (fs::exists(g_BackupPath)) {
            EXPECT_EQ(ReadBytes(g_BackupPath), original) << "step " << n;
        }
        (state == newState ? newCount : oldCount) += 1;
    }

    std::string profile, original, oldState, newState;
    int lastSteps = 0, oldCount = 0, newCount = 0;
};

TEST_F(ProfileFaultTest, FailingAnyWriteKeepsTheOldProfile) {
    ASSERT_TRUE(SaveWithFault(0, [] { return true; }));
    newState = StableDump(profile);
    ASSERT_NE(newState, oldState);
    const int total = lastSteps;
    ASSERT_GT(total, 5);
    for (int n = 1; n <= total; ++n) {
        Reset();
        os::ClearRecordedBoxes();
        const bool saved = SaveWithFault(n, [] { return false; });
        const bool keptOld =
            !os::RecordedBoxes().empty() &&
            os::RecordedBoxes().back().text.find("keeps its previous content") != std::string::npos;
        ExpectWholeOldOrNew(n, keptOld);
        EXPECT_FALSE(fs::exists(os::ScratchPathFor(profile))) << "step " << n;
        if (!saved) {
            EXPECT_FALSE(os::RecordedBoxes().empty()) << "a failed save says so, step " << n;
        }
    }
    EXPECT_GT(oldCount, 0);
}

TEST_F(ProfileFaultTest, EndingTheProcessAtAnyStepLeavesAWholeProfile) {
    ASSERT_TRUE(SaveWithFault(0, [] { return true; }));
    newState = StableDump(profile);
    const int total = lastSteps;
    for (int n = 1; n <= total + 1; ++n) {
        Reset();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            ::_exit(SaveWithFault(n,
                                  [] {
                                      ::_exit(9);
                                      return false;
                                  })
                        ? 0
                        : 1);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), n <= total ? 9 : 0) << "step " << n;
        ExpectWholeOldOrNew(n, false);
    }
    EXPECT_GT(oldCount, 0);
    EXPECT_GT(newCount, 0);
    // The next start after a crash finds a profile and saves normally.
    EXPECT_TRUE(StartAndEnd());
    EXPECT_FALSE(fs::exists(os::ScratchPathFor(profile)));
}

} // namespace

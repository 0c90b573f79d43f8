// The first start interrupted at every write, flush and rename, by an I/O error and by the process
// ending on the spot, and a second start at the same moment: the profile is then missing or
// whole, never half made, a failed creation says so naming the file, and nothing is left beside.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DatabaseSupport.h"
#include "PlayerSupport.h"
#include "database/Schema.h"
#include "platform/os/DurableFile.h"
#include "support/FaultVfs.h"

namespace {

namespace fs = std::filesystem;

class ProfileCreation : public ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        ASSERT_TRUE(FirstStart(0, [] { return true; }));
        whole = DumpDatabaseFile(g_ProfilePath);
        total = steps;
        ASSERT_GT(total, 3);
        Clear();
    }
    void Clear() {
        fs::remove_all(g_szDataFolder);
        os::ClearRecordedBoxes();
    }
    // OpenProfile with every file step counted; the Nth step runs onStep. Then, with the
    // working database still open, thenRun (the fault VFS must outlive the connection).
    bool FirstStart(
        int n, const std::function<bool()>& onStep,
        const std::function<bool()>& thenRun = [] { return true; }) {
        steps = 0;
        auto hook = [&](const char*, const std::string&) { return ++steps != n || onStep(); };
        FaultVfs vfs(hook);
        os::SetFileStepHook(hook);
        const bool opened = OpenProfile();
        os::SetFileStepHook(nullptr);
        const bool ran = opened && thenRun();
        g_Database.Close();
        return ran;
    }
    // The computed profile is missing or holds exactly what a new profile holds.
    void ExpectMissingOrWhole(int n) {
        if (fs::exists(g_ProfilePath)) {
            EXPECT_EQ(DumpDatabaseFile(g_ProfilePath), whole) << "step " << n;
        }
    }
    std::vector<std::string> Files() { return DataFiles(dir); }

    std::string whole;
    int steps = 0, total = 0;
};

TEST_F(ProfileCreation, FailingAnyStepRefusesTheStartNamingTheFile) {
    int refused = 0;
    for (int n = 1; n <= total; ++n) {
        Clear();
        const bool opened = FirstStart(n, [] { return false; });
        ExpectMissingOrWhole(n);
        if (opened) {
            EXPECT_TRUE(os::RecordedBoxes().empty()) << "step " << n << "\n" << BoxTexts();
        } else {
            ++refused;
            ASSERT_EQ(os::RecordedBoxes().size(), 1u) << "step " << n << "\n" << BoxTexts();
            EXPECT_EQ(os::RecordedBoxes()[0].text.rfind(
                          "First create profile database file error. Cannot create profile " +
                              g_ProfilePath + ": ",
                          0),
                      0u)
                << BoxTexts();
        }
        EXPECT_LE(Files().size(), 1u) << "step " << n << ": only the profile, if any";
    }
    EXPECT_GT(refused, total / 2);
}

TEST_F(ProfileCreation, EndingTheProcessAtAnyStepLeavesNoHalfProfile) {
    for (int n = 1; n <= total; ++n) {
        Clear();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            ::_exit(FirstStart(n,
                               [] {
                                   ::_exit(9);
                                   return false;
                               })
                        ? 0
                        : 1);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 9) << "step " << n;
        ExpectMissingOrWhole(n);
        // The next start goes on with a whole profile and clears what the ended one left.
        ASSERT_TRUE(OpenProfile()) << "step " << n << "\n" << BoxTexts();
        EXPECT_EQ(SchemaProblem(g_Database), "") << "step " << n;
        g_Database.Close();
        EXPECT_EQ(DumpDatabaseFile(g_ProfilePath), whole) << "step " << n;
        EXPECT_EQ(Files(), std::vector<std::string>{".profile"}) << "step " << n;
    }
}

// A second player starts while the first is still making the profile: both go on, with one
// whole profile between them.
TEST_F(ProfileCreation, ASecondStartAtTheSameMomentUsesTheProfileTheFirstMade) {
    int paused[2], resume[2];
    ASSERT_EQ(::pipe(paused), 0);
    ASSERT_EQ(::pipe(resume), 0);
    auto start = [this](const std::function<bool()>& onStep, int n) {
        ::_exit(
            FirstStart(n, onStep, [] { return SchemaProblem(g_Database).empty() && SaveProfile(); })
                ? 0
                : 1);
    };
    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0)
        start(
            [&] {
                char byte = 0;
                return ::write(paused[1], &byte, 1) == 1 && ::read(resume[0], &byte, 1) == 1;
            },
            total / 2);
    char byte = 0;
    ASSERT_EQ(::read(paused[0], &byte, 1), 1) << "the first start never reached its pause";
    const pid_t second = ::fork();
    ASSERT_GE(second, 0);
    if (second == 0)
        start([] { return true; }, 0);
    int status = 0;
    ::waitpid(second, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second start";
    ASSERT_EQ(::write(resume[1], &byte, 1), 1);
    ::waitpid(first, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first start";
    for (int fd : {paused[0], paused[1], resume[0], resume[1]})
        ::close(fd);

    EXPECT_EQ(IntegrityOf(g_ProfilePath), "ok");
    ASSERT_TRUE(OpenProfile());
    EXPECT_EQ(SchemaProblem(g_Database), "");
    for (const auto& name : Files())
        EXPECT_TRUE(name == ".profile" || name == ".backup") << name;
}

} // namespace

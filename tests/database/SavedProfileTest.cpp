// Saving the profile under a chosen name: the ending added only when missing, a copy equal to
// the saved profile, the dialog's filters and start folder, cancelling, a copy that cannot be
// written (one message, no file left), a save that failed (no stale copy), the profile in use as
// the target; and the player started from the saved profile saving back into it.
#include "database/SavedProfile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>

#include "DatabaseSupport.h"
#include "PlayerSupport.h"
#include "panel/SaveProfileAs.h"
#include "platform/os/DurableFile.h"
#include "platform/os/FileDialog.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class SavedProfileTest : public ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        g_szDefaultProfile = dir / "device/qpf/Default.qpf";
        fs::create_directories(shows);
        // The second start: the working database is in memory, the file is written at the saves.
        ASSERT_TRUE(StartAndEnd()) << BoxTexts();
        ASSERT_TRUE(OpenProfile()) << BoxTexts();
        ASSERT_FALSE(g_bNewProfile);
    }
    void TearDown() override {
        os::SetScriptedFileDialog(nullptr);
        os::SetFileStepHook(nullptr);
        ProfileTest::TearDown();
    }
    // SaveProfileAs with the dialog answering chosen (nothing: cancelled); the request it got.
    os::FileDialogRequest SaveAs(std::optional<std::string> chosen) {
        os::FileDialogRequest asked;
        os::SetScriptedFileDialog([&](const os::FileDialogRequest& request) {
            asked = request;
            return chosen ? os::FileDialogAnswer{true, {*chosen}} : os::FileDialogAnswer{};
        });
        EXPECT_TRUE(SaveProfileAs());
        return asked;
    }

    const std::string shows = dir / "shows";
};

TEST(SavedProfileTarget, TheEndingIsAddedOnlyWhenMissing) {
    const std::pair<const char*, const char*> cases[] = {
        {"/s/lobby", "/s/lobby.qpf"},
        {"/s/lobby.qpf", "/s/lobby.qpf"},
        {"/s/LOBBY.QPF", "/s/LOBBY.QPF"},
        {"/s/lobby.Qpf", "/s/lobby.Qpf"},
        {"/s/lobby.qpf.bak", "/s/lobby.qpf.bak.qpf"},
        {"/s/.qpf", "/s/.qpf.qpf"},
        {"/s/qpf", "/s/qpf.qpf"},
    };
    for (const auto& [chosen, target] : cases)
        EXPECT_EQ(SavedProfileTarget(chosen), target) << chosen;
}

TEST_F(SavedProfileTest, TheCopyEqualsTheSavedProfileAndAnExistingOneIsRewritten) {
    const os::FileDialogRequest asked = SaveAs(shows + "/lobby");
    EXPECT_TRUE(asked.save);
    EXPECT_EQ(asked.folder, dir / "device/qpf") << "starts in the default profile's folder";
    ASSERT_EQ(asked.filters.size(), 2u);
    EXPECT_EQ(asked.filters[0].name, "Quillbox Media Files (.qpf)");
    EXPECT_EQ(asked.filters[0].endings, std::vector<std::string>{"qpf"});
    EXPECT_EQ(asked.filters[1].name, "All Files (*.*)");
    EXPECT_TRUE(asked.filters[1].endings.empty());
    EXPECT_EQ(FilesIn(shows), std::vector<std::string>{"lobby.qpf"});
    EXPECT_TRUE(ReadBytes(shows + "/lobby.qpf") == ReadBytes(g_ProfilePath));
    EXPECT_EQ(g_szDefaultProfile, shows + "/lobby");

    g_Database.Execute("UPDATE tb_ticker SET script = 'changed since'");
    EXPECT_EQ(SaveAs(shows + "/lobby.qpf").folder, shows) << "the last chosen folder";
    EXPECT_EQ(FilesIn(shows), std::vector<std::string>{"lobby.qpf"}) << "no lobby.qpf.qpf";
    EXPECT_TRUE(ReadBytes(shows + "/lobby.qpf") == ReadBytes(g_ProfilePath));
    EXPECT_NE(DumpDatabaseFile(shows + "/lobby.qpf").find("changed since"), std::string::npos);
    EXPECT_EQ(BoxTexts(), "");
}

TEST_F(SavedProfileTest, CancellingWritesNothing) {
    ASSERT_TRUE(SaveProfile());
    const std::string before = ReadBytes(g_ProfilePath);
    g_Database.Execute("UPDATE tb_ticker SET script = 'not saved'");
    SaveAs(std::nullopt);
    EXPECT_TRUE(ReadBytes(g_ProfilePath) == before);
    EXPECT_EQ(FilesIn(shows), std::vector<std::string>{});
    EXPECT_EQ(g_szDefaultProfile, dir / "device/qpf/Default.qpf");
}

TEST_F(SavedProfileTest, ACopyThatCannotBeWrittenSaysSoOnceAndLeavesNoFile) {
    os::SetFileStepHook(
        [this](const char*, const std::string& path) { return path.rfind(shows, 0) != 0; });
    SaveAs(shows + "/lobby");
    ASSERT_EQ(os::RecordedBoxes().size(), 1u) << BoxTexts();
    EXPECT_EQ(
        os::RecordedBoxes()[0].text.rfind("Cannot save profile as " + shows + "/lobby.qpf: ", 0),
        0u)
        << BoxTexts();
    EXPECT_EQ(os::RecordedBoxes()[0].text.back(), '.');
    EXPECT_EQ(FilesIn(shows), std::vector<std::string>{}) << "no copy and no scratch file";
}

// Root writes into any folder: the folder's mode binds an ordinary user only.
TEST_F(SavedProfileTest, AReadOnlyFolderSaysSoOnceAndLeavesNoFile) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root ignores the folder's mode (the fault-injected case covers it)";
    fs::permissions(shows, fs::perms::owner_read | fs::perms::owner_exec);
    SaveAs(shows + "/lobby");
    fs::permissions(shows, fs::perms::owner_all);
    ASSERT_EQ(os::RecordedBoxes().size(), 1u) << BoxTexts();
    EXPECT_EQ(os::RecordedBoxes()[0].text.rfind("Cannot save profile as ", 0), 0u);
    EXPECT_EQ(FilesIn(shows), std::vector<std::string>{});
}

TEST_F(SavedProfileTest, AFailedSaveMakesNoStaleCopy) {
    os::SetFileStepHook([](const char* step, const std::string& path) {
        return std::string(step) != "rename" || path != g_ProfilePath;
    });
    SaveAs(shows + "/lobby");
    EXPECT_EQ(FilesIn(shows), std::vector<std::string>{});
    EXPECT_EQ(os::RecordedBoxes().size(), 1u) << "the save's own message only: " << BoxTexts();
}

TEST_F(SavedProfileTest, TheProfileInUseIsNotCopiedOverItself) {
    g_Database.Close();
    const std::string lobby = shows + "/lobby.qpf";
    fs::copy_file(g_ProfilePath, lobby);
    g_RequestedProfile = lobby;
    ASSERT_TRUE(OpenProfile()) << BoxTexts();
    ASSERT_EQ(g_ProfilePath, lobby);
    g_Database.Execute("UPDATE tb_ticker SET script = 'in the lobby'");
    SaveAs(shows + "/lobby");
    EXPECT_EQ(IntegrityOf(lobby), "ok");
    EXPECT_NE(DumpDatabaseFile(lobby).find("in the lobby"), std::string::npos);
    EXPECT_EQ(FilesIn(shows), (std::vector<std::string>{"lobby.qpf", "lobby.qpf.backup"}));
    EXPECT_EQ(BoxTexts(), "");
}

// Started from the saved profile, the player saves its run into it and keeps the file as it was
// as the backup beside it; the computed profile is not touched.
TEST_F(SavedProfileTest, StartedFromTheSavedProfileThePlayerSavesBackIntoIt) {
    SaveAs(shows + "/lobby");
    g_Database.Close();
    const std::string lobby = shows + "/lobby.qpf";
    const std::string before = ReadBytes(lobby);
    const std::string computed = ReadBytes(g_ProfilePath);
    const PlayerRun run = RunPlayer(dir, {"--width=720", "--height=400", lobby});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(ReadBytes(lobby + ".backup") == before);
    Database saved;
    ASSERT_EQ(saved.OpenReadOnly(lobby), 0);
    Table size;
    saved.GetTable("SELECT width, height FROM tb_others", size);
    EXPECT_STREQ(size.Value(0, 0), "720");
    EXPECT_STREQ(size.Value(0, 1), "400");
    EXPECT_TRUE(ReadBytes(g_ProfilePath) == computed);
}

} // namespace

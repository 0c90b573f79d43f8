// SaveProfile: the live settings go into the working database, then the profile file is
// replaced by a complete copy written beside it (same folder), flushed, and renamed over it, so
// a crash, a kill or a full disk at any moment leaves the old or the new profile, whole. The
// backup is the profile as it was the first time a start saved over it. A read-only profile is
// left as it is.
#include <filesystem>

#include "database/Database.h"
#include "database/DatabaseCopy.h"
#include "database/Profile.h"
#include "platform/StringFormat.h"
#include "platform/os/DurableFile.h"
#include "platform/os/MessageBox.h"

namespace {

namespace fs = std::filesystem;

ProfileLiveStateProvider g_liveStateProvider;
bool g_lastSaveFailed = false;
std::string g_readOnlyReportedFor; // the read-only profile already named this run

// What the working database holds now: without a provider the save writes it back unchanged.
ProfileLiveState ReadStoredState() {
    ProfileLiveState state;
    Table rows;
    for (int c = 0; c < 4; ++c) {
        g_Database.GetTable(FormatString("SELECT volume FROM tb_control WHERE channel = %d "
                                         "ORDER BY curfile DESC, key LIMIT 1",
                                         c),
                            rows);
        state.volume[c] = static_cast<int>(rows.Number(0, 0));
    }
    g_Database.GetTable("SELECT key, curpage, nindex FROM tb_switch ORDER BY key", rows);
    if (rows.rowCount() > 0)
        state.curPage = static_cast<int>(rows.Number(0, 1));
    for (int r = 0; r < rows.rowCount(); ++r)
        if (const long long key = rows.Number(r, 0); key >= 0 && key < 4)
            state.samplerChannel[key] = static_cast<int>(rows.Number(r, 2));
    g_Database.GetTable("SELECT width, height FROM tb_others LIMIT 1", rows);
    if (rows.rowCount() > 0) {
        state.panelWidth = static_cast<int>(rows.Number(0, 0));
        state.panelHeight = static_cast<int>(rows.Number(0, 1));
    }
    g_Database.GetTable("SELECT script, visible, time FROM tb_ticker LIMIT 1", rows);
    if (rows.rowCount() > 0) {
        const char* script = rows.Value(0, 0);
        state.ticker = script != nullptr ? script : "";
        state.tickerVisible = rows.Number(0, 1) != 0;
        state.timeVisible = rows.Number(0, 2) != 0;
    }
    return state;
}

// Empty when every statement ran, else the first failure (only a working database that is the
// file itself can fail here: a full disk).
std::string WriteLiveState(const ProfileLiveState& state) {
    std::string error;
    auto run = [&error](const std::string& sql) {
        if (g_Database.Execute(sql) != 0 && error.empty())
            error = g_Database.LastError();
    };
    for (int c = 0; c < 4; ++c)
        if (state.position[c])
            run(FormatString("UPDATE tb_control SET curpos = %f WHERE channel = %d AND curfile = 1",
                             *state.position[c], c));
    for (int k = 0; k < 4; ++k)
        run(FormatString("UPDATE tb_switch SET curpage = %d, nindex = %d WHERE key = %d",
                         state.curPage, state.samplerChannel[k], k));
    for (int c = 0; c < 4; ++c)
        run(FormatString("UPDATE tb_control SET volume = %d WHERE channel = %d", state.volume[c],
                         c));
    run(FormatString("UPDATE tb_others SET width = %d, height = %d", state.panelWidth,
                     state.panelHeight));
    run(FormatString("UPDATE tb_ticker SET script = %s, visible = %d, time = %d",
                     SqlText(state.ticker).c_str(), state.tickerVisible ? 1 : 0,
                     state.timeVisible ? 1 : 0));
    return error;
}

std::string SaveErrorText(const std::string& reason) {
    return FormatString("Cannot save profile %s: %s. The file keeps its previous content.",
                        g_ProfilePath.c_str(), reason.c_str());
}

void ReportSaveError(const std::string& reason) {
    os::ErrorBox(SaveErrorText(reason));
}

// The old file's permissions carry over to its replacement.
void KeepPermissions(const std::string& scratch) {
    std::error_code ec;
    const auto old = fs::status(g_ProfilePath, ec);
    if (!ec && fs::exists(old))
        fs::permissions(scratch, old.permissions(), ec);
}

bool WriteProfileFile() {
    const std::string scratch = os::ScratchPathFor(g_ProfilePath);
    std::error_code ec;
    fs::remove(scratch, ec);
    int failed = 0;
    std::string error;
    if (!SaveDatabaseFile(
            scratch, g_Database,
            {.scratchDestination = true, .failedStatements = &failed, .error = &error})) {
        fs::remove(scratch, ec);
        os::PlainBox("Open Database Error. " +
                         SaveErrorText("its new copy " + scratch + " cannot be made: " + error),
                     "Error");
        return false;
    }
    if (failed > 0)
        error = FormatString("%d statements of the copy failed, the first with: %s", failed,
                             error.c_str());
    else
        KeepPermissions(scratch);
    if (error.empty() && os::SyncFile(scratch, error) &&
        os::RenameFile(scratch, g_ProfilePath, error)) {
        if (os::SyncFolderOf(g_ProfilePath, error))
            return true;
        os::ErrorBox(FormatString("Profile %s is saved but may not survive a power cut: %s.",
                                  g_ProfilePath.c_str(), error.c_str()));
        return false;
    }
    fs::remove(scratch, ec);
    ReportSaveError(error);
    return false;
}

// A read-only profile file asks to be kept as it is: not saved over, and said once a run.
bool LeaveReadOnlyProfile() {
    if (g_bNewProfile || !os::IsReadOnlyFile(g_ProfilePath))
        return false;
    if (g_readOnlyReportedFor != g_ProfilePath)
        os::WarningBox(FormatString("Profile %s is read-only: the settings of this run are not "
                                    "saved into it.",
                                    g_ProfilePath.c_str()));
    g_readOnlyReportedFor = g_ProfilePath;
    return true;
}

bool SaveWorkingDatabase() {
    ProfileLiveState state = ReadStoredState();
    if (g_liveStateProvider)
        g_liveStateProvider(state);
    std::string error = WriteLiveState(state);
    if (LeaveReadOnlyProfile())
        return true;

    if (g_bNewProfile) {
        // The working database is the file: its changes are committed, only the flush is left.
        if (error.empty() && os::SyncFile(g_ProfilePath, error) &&
            os::SyncFolderOf(g_ProfilePath, error))
            return true;
        ReportSaveError(error);
        return false;
    }
    std::error_code ec;
    std::string ignored;
    if (!fs::exists(g_BackupPath, ec) && fs::exists(g_ProfilePath, ec))
        os::CopyFileDurably(g_ProfilePath, g_BackupPath, ignored);
    return WriteProfileFile();
}

} // namespace

void SetProfileLiveStateProvider(ProfileLiveStateProvider provider) {
    g_liveStateProvider = std::move(provider);
    g_lastSaveFailed = false;
    g_readOnlyReportedFor.clear();
}

bool SaveProfile() {
    if (!g_Database.IsOpen())
        return false;
    g_lastSaveFailed = !SaveWorkingDatabase();
    return !g_lastSaveFailed;
}

bool ProfileSaveFailed() {
    return g_lastSaveFailed;
}

// SaveProfile: the live settings go into the working database, then the profile file is
// replaced by a complete copy written beside it (same folder), flushed, and renamed over it, so
// a crash, a kill or a full disk at any moment leaves the old or the new profile, whole. The
// backup is the profile as it was the first time a start saved over it.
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

void WriteLiveState(const ProfileLiveState& state) {
    for (int c = 0; c < 4; ++c)
        if (state.position[c])
            g_Database.ExecuteFormat(
                "UPDATE tb_control SET curpos = %f WHERE channel = %d AND curfile = 1",
                *state.position[c], c);
    for (int k = 0; k < 4; ++k)
        g_Database.ExecuteFormat("UPDATE tb_switch SET curpage = %d, nindex = %d WHERE key = %d",
                                 state.curPage, state.samplerChannel[k], k);
    for (int c = 0; c < 4; ++c)
        g_Database.ExecuteFormat("UPDATE tb_control SET volume = %d WHERE channel = %d",
                                 state.volume[c], c);
    g_Database.ExecuteFormat("UPDATE tb_others SET width = %d, height = %d", state.panelWidth,
                             state.panelHeight);
    g_Database.ExecuteFormat("UPDATE tb_ticker SET script = %s, visible = %d, time = %d",
                             SqlText(state.ticker).c_str(), state.tickerVisible ? 1 : 0,
                             state.timeVisible ? 1 : 0);
}

void ReportSaveError(const std::string& reason) {
    os::ErrorBox(FormatString("Cannot save profile %s: %s. The file keeps its previous content.",
                              g_ProfilePath.c_str(), reason.c_str()));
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
    if (!SaveDatabaseFile(scratch, g_Database,
                          {.scratchDestination = true, .failedStatements = &failed})) {
        fs::remove(scratch, ec);
        os::PlainBox("Open Database Error.", "Error");
        return false;
    }
    std::string error;
    if (failed > 0)
        error = FormatString("%d statements of the copy failed", failed);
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

} // namespace

void SetProfileLiveStateProvider(ProfileLiveStateProvider provider) {
    g_liveStateProvider = std::move(provider);
}

bool SaveProfile() {
    if (!g_Database.IsOpen())
        return false;
    ProfileLiveState state = ReadStoredState();
    if (g_liveStateProvider)
        g_liveStateProvider(state);
    WriteLiveState(state);

    std::string error;
    if (g_bNewProfile) {
        // The working database is the file: its changes are committed, only the flush is left.
        if (os::SyncFile(g_ProfilePath, error) && os::SyncFolderOf(g_ProfilePath, error))
            return true;
        ReportSaveError(error);
        return false;
    }
    std::error_code ec;
    if (!fs::exists(g_BackupPath, ec) && fs::exists(g_ProfilePath, ec))
        os::CopyFileDurably(g_ProfilePath, g_BackupPath, error);
    return WriteProfileFile();
}

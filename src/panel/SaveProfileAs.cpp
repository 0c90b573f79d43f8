// SaveProfileAs. The channels are paused while the dialog is open, but the saved profile records
// how they played before: a profile saved from a running show starts running.
#include "panel/SaveProfileAs.h"

#include <array>
#include <filesystem>

#include "paths/FileTable.h"
#include "database/Database.h"
#include "database/Profile.h"
#include "database/SavedProfile.h"
#include "engine/Feedback.h"
#include "engine/VideoEngine.h"
#include "media/ChannelCommands.h"
#include "panel/Panel.h"
#include "platform/StringFormat.h"
#include "platform/os/FileDialog.h"
#include "platform/os/MessageBox.h"

namespace {

os::FileDialogRequest SaveRequest() {
    os::FileDialogRequest request;
    request.save = true;
    request.filters = {{"Quillbox Media Files (.qpf)", {"qpf"}}, {"All Files (*.*)", {}}};
    request.folder = std::filesystem::path(g_szDefaultProfile).parent_path().string();
    return request;
}

} // namespace

bool SaveProfileAs() {
    std::array<int, kChannelCount> playedBefore{};
    if (g_pVideoEngine != nullptr)
        playedBefore = g_pVideoEngine->playState;
    media::PauseAll();
    const os::FileDialogAnswer answer = os::ShowFileDialog(SaveRequest());
    if (!answer.chosen || answer.paths.empty()) {
        media::TogglePlayPauseAll();
        return true;
    }
    g_szDefaultProfile = answer.paths.front();
    const std::string target = SavedProfileTarget(g_szDefaultProfile);
    if (g_pVideoEngine != nullptr)
        for (int c = 0; c < kChannelCount; ++c)
            media::StorePlayState(c, playedBefore[c]);
    // A profile that could not be saved is not copied: the copy would be an older one.
    if (SaveProfile()) {
        std::string error;
        if (CopyProfileTo(target, error))
            ShowFeedback(FormatString("The profile is saved as %s.", target.c_str()));
        else
            os::ErrorBox(
                FormatString("Cannot save profile as %s: %s.", target.c_str(), error.c_str()));
    }
    // The back buffer's size, as the save wrote it; a panel not laid out yet has none.
    if (g_PanelDialog.GetWidth() > 0)
        g_Database.ExecuteFormat("UPDATE tb_others SET width = %d, height = %d",
                                 g_PanelDialog.GetWidth(), g_PanelDialog.GetHeight());
    media::TogglePlayPauseAll();
    return true;
}

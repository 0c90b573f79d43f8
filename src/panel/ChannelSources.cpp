// The source operations: the rows through database/PlaylistEdit, the channel through the engine.
#include "panel/ChannelSources.h"

#include "paths/FileTable.h"
#include "database/PlaylistEdit.h"
#include "engine/VideoEngine.h"
#include "media/ChannelCommands.h"
#include "media/MediaTypes.h"
#include "panel/Panel.h"
#include "platform/framework/Framework.h"
#include "platform/gui/ModalDialogs.h"
#include "platform/os/FileDialog.h"

namespace {

// The bound that keeps the array uses below in range: g_szChannelFile and the engine's per-channel
// arrays are indexed with the number as it comes in.
bool IsChannel(int channel) {
    return channel >= 0 && channel < kChannelCount;
}

// The current device, or null while there is none to build on (before the first reset, during a
// loss): the next reset builds every channel from the rows and the file table.
gfx::Device* BuildDevice() {
    gfx::Device* device = framework::GetDevice();
    return device != nullptr && !device->IsLost() && g_pVideoEngine != nullptr ? device : nullptr;
}

// Expects the channel's rows and file name to be written already, since the build starts from
// them. Without a usable device it does nothing, and the stored state waits for the next reset.
void RebuildChannelNow(int channel) {
    if (gfx::Device* device = BuildDevice()) {
        g_pVideoEngine->ReleaseChannel(*device, channel);
        g_pVideoEngine->RebuildChannel(*device, channel);
    }
}

os::FileDialogRequest MediaFilesRequest() {
    os::FileDialogRequest request;
    request.multiple = true;
    request.filters = {
        {"Quillbox Media Files (.mpg;.mpeg;.avi;.wmv;.vob;.asf;.divx;.flv;.mp4;.mp3;.wav;.wma;.au;"
         ".snd;.aif;.aiff;.rmi;.mid;.jpg;.gif;.bmp)",
         {"mpg", "mpeg", "avi", "wmv", "vob",  "asf", "divx", "flv", "mp4", "mp3", "wav",
          "wma", "au",   "snd", "aif", "aiff", "rmi", "mid",  "jpg", "gif", "bmp"}},
        {"All Files (*.*)", {}},
    };
    return request;
}

} // namespace

// False only for a bad channel number; a cancelled dialog still gives true.
bool OpenChannelFiles(int channel) {
    if (!IsChannel(channel))
        return false;
    media::PauseAll();
    const os::FileDialogAnswer answer = os::ShowFileDialog(MediaFilesRequest());
    if (answer.chosen && !answer.paths.empty()) {
        // Deleted only once files are chosen, so cancelling keeps the old playlist.
        DeleteChannelRows(channel);
        if (answer.paths.size() == 1) {
            InsertPlaylistRow(channel, 0, answer.paths.front(), 1);
            g_szChannelFile[channel] = answer.paths.front();
        } else {
            // A single file is inserted as the current row (last argument 1). Several go in with
            // 0, and the first is selected only after the whole list is stored.
            for (const std::string& path : answer.paths)
                InsertPlaylistRow(channel, 0, path, 0);
            SelectFirstPlaylistEntry(channel);
        }
        RebuildChannelNow(channel);
    }
    media::TogglePlayPauseAll();
    return true;
}

// Cancelling gives false. Confirming an empty address gives true but leaves the rows, the file
// name and the running channel alone.
bool OpenChannelUrl(int channel) {
    if (!IsChannel(channel))
        return false;
    media::PauseAll();
    std::string address;
    if (!StartBrowser(address)) {
        // This early return needs its own toggle to match the PauseAll above.
        media::TogglePlayPauseAll();
        return false;
    }
    if (!address.empty()) {
        g_szChannelFile[channel] = address;
        SetChannelAddressRows(channel, address);
        RebuildChannelNow(channel);
    }
    media::TogglePlayPauseAll();
    return true;
}

bool OpenChannelCapture(int channel, int device) {
    if (!IsChannel(channel) || device < 0)
        return false;
    media::PauseAll();
    DeleteChannelRows(channel);
    const std::string captureName = media::CaptureName(channel);
    // Name before device: SetChannelDevice rebuilds the channel, so the file table must already
    // hold the capture name by then.
    g_szChannelFile[channel] = captureName;
    SetChannelDevice(channel, device);
    InsertPlaylistRow(channel, device, captureName, 1);
    media::TogglePlayPauseAll();
    return true;
}

// The capture source's own teardown runs as the channel's graph is released.
bool SetChannelDevice(int channel, int device) {
    if (!IsChannel(channel) || device < 0 || g_pVideoEngine == nullptr)
        return false;
    // Asked once and kept, so release and rebuild either both run on the same device or are both
    // skipped. The index and the rows are stored in either case.
    gfx::Device* build = BuildDevice();
    if (build != nullptr)
        g_pVideoEngine->ReleaseChannel(*build, channel);
    // Changed between release and rebuild: the old graph goes first, and the new one is built with
    // the new number.
    g_pVideoEngine->deviceIndex[channel] = device;
    SetChannelDeviceRows(channel, device);
    if (build != nullptr)
        g_pVideoEngine->RebuildChannel(*build, channel);
    return true;
}

void OpenChannelSource(int channel, int source) {
    if (!IsChannel(channel) || source < 0 || source >= g_nSourceItems)
        return;
    // Entries 0 and 1 are the fixed ones; with two of them, entry 2 is capture device 0 and entry
    // 5 is device 3.
    if (source == 0)
        OpenChannelFiles(channel);
    else if (source == 1)
        OpenChannelUrl(channel);
    else
        OpenChannelCapture(channel, source - g_nFixedSourceItems);
}

void OnSourceSelected(gui::ComboBox* source, int channel, unsigned event) {
    if (source != nullptr && event == gui::EVENT_COMBOBOX_SELECTION_CHANGED)
        OpenChannelSource(channel, source->GetSelectedIndex());
}

bool StartBrowser(std::string& address) {
    const std::optional<std::string> typed = gui::AskForText(g_DialogResourceManager, "Open URL");
    if (!typed)
        return false;
    // Written only on confirmation, so a cancelled dialog leaves the caller's string as it was.
    address = *typed;
    return true;
}

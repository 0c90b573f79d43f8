// The in-panel file chooser: a dialog of this toolkit drawn over the picture, for when the
// desktop has no chooser or the window covers the screen. A folder list (".." first) and a list of
// the folder's files that match the chosen filter (several may be chosen with Ctrl and Shift
// clicks when the request allows it); for saving, a name box, and an existing file is replaced
// only after a second OK. A double click enters a folder or takes a file. Esc, Cancel and closing
// the window answer nothing. Run in the framework's modal loop; window thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/framework/ModalLoop.h"
#include "platform/gui/Dialog.h"
#include "platform/os/FileDialog.h"

namespace gui {

class FileChooser final : public framework::ModalDialog {
public:
    // Control IDs, for tests that drive it.
    enum : int {
        kTitle = 1,
        kFolder,
        kFolders,
        kFiles,
        kFilter,
        kName,
        kMessage,
        kOk,
        kCancel,
    };

    // Placed in the middle of a back buffer of that size.
    FileChooser(ResourceManager& manager, const os::FileDialogRequest& request, int width,
                int height);

    // Runs it in the modal loop and gives its answer.
    os::FileDialogAnswer Run();

    bool Done() const override { return done_; }
    void Cancel() override;
    void MsgProc(const framework::Message& message) override;
    void Render(gfx::Device& device) override;

    Dialog& GetDialog() { return dialog_; }
    const std::string& Folder() const { return folder_; }
    // Enters a folder (absolute), as a double click on it would.
    void OpenFolder(const std::string& folder);

private:
    static void OnEvent(unsigned event, int controlId, Control* control, void* context);
    void Handle(unsigned event, int controlId);
    void Layout(int width, int height);
    void Accept();
    void AcceptSave();
    void EnterSelectedFolder();

    ResourceManager& manager_;
    os::FileDialogRequest request_;
    Dialog dialog_;
    std::string folder_;
    std::vector<std::string> folders_; // names in the folder list, ".." first
    std::vector<std::string> files_;
    std::string confirming_; // the existing file a second OK replaces
    os::FileDialogAnswer answer_;
    bool done_ = false;
};

} // namespace gui

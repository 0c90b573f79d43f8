// The file dialog's host and the text question, over the framework's modal loop.
#include "platform/gui/ModalDialogs.h"

#include "platform/framework/Framework.h"
#include "platform/framework/ModalLoop.h"
#include "platform/gui/FileChooser.h"
#include "platform/gui/TextEntryDialog.h"
#include "platform/os/FileDialog.h"

namespace gui {

namespace {

// Connects the file dialogs and the text question to the framework's modal loop. The installed
// host is a set of callbacks that ask the framework for its state when called, not when installed.
// AskForText tries the script kept here before it looks for a window, so a script also answers in
// a headless run.
ScriptedTextAnswer g_textScript;

// A wait with nothing to draw: the last frame stays while a desktop chooser is open.
class WaitDialog final : public framework::ModalDialog {
public:
    WaitDialog(const std::function<int()>& fd, const std::function<bool()>& step)
        : fd_(fd), step_(step), done_(step()) {}
    // The constructor has already run step once, so work that is finished at the start reports
    // done before any wake.
    bool Done() const override { return done_; }
    void Cancel() override { done_ = true; }
    int WaitFd() const override { return fd_(); }
    // Once done or cancelled, step is not run again.
    void OnWake() override { done_ = done_ || step_(); }

private:
    // References, not copies: both functions must outlive the dialog. In waitModal they do, as
    // RunModal returns before the parameters go.
    const std::function<int()>& fd_;
    const std::function<bool()>& step_;
    bool done_;
};

} // namespace

void InstallFileDialogHost(ResourceManager& manager) {
    os::FileDialogHost host;
    host.unattended = [] { return framework::IsHeadless(); };
    host.fullScreen = [] { return framework::IsFullScreen(); };
    host.window = [] { return framework::X11WindowId(); };
    // Holds manager by reference, so the manager must stay alive until RemoveFileDialogHost
    // replaces this host.
    host.inPanelChooser = [&manager](const os::FileDialogRequest& request) {
        const framework::BackBufferDesc back = framework::GetBackBufferDesc();
        FileChooser chooser(manager, request, back.width, back.height);
        return chooser.Run();
    };
    host.waitModal = [](const std::function<int()>& fd, const std::function<bool()>& step) {
        WaitDialog wait(fd, step);
        return framework::RunModal(wait);
    };
    os::SetFileDialogHost(std::move(host));
}

void RemoveFileDialogHost() {
    os::SetFileDialogHost({});
}

void SetScriptedTextAnswer(ScriptedTextAnswer script) {
    g_textScript = std::move(script);
}

std::optional<std::string> AskForText(ResourceManager& manager, const std::string& title) {
    if (g_textScript)
        return g_textScript(title);
    if (framework::IsHeadless())
        return std::nullopt;
    const framework::BackBufferDesc back = framework::GetBackBufferDesc();
    TextEntryDialog dialog(manager, title, back.width, back.height);
    return dialog.Run();
}

} // namespace gui

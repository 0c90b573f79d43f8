// Choosing who answers a file dialog, and checking what a chooser answered.
#include "platform/os/FileDialog.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "platform/os/DesktopChooser.h"

namespace os {

namespace {

FileDialogHost g_host;
ScriptedFileDialog g_script;

// An empty DISPLAY counts as unset. Without a display ShowFileDialog skips the desktop choosers
// and falls through to the in-panel one.
bool DisplaySet() {
    const char* x11 = std::getenv("DISPLAY");
    return x11 != nullptr && *x11 != '\0';
}

// stat follows symbolic links, so a link to a regular file is accepted.
bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// With no in-panel chooser lent, the default answer reads as cancelled.
FileDialogAnswer InPanel(const FileDialogRequest& request) {
    return g_host.inPanelChooser ? g_host.inPanelChooser(request) : FileDialogAnswer{};
}

} // namespace

bool MatchesFilter(const FileFilter& filter, const std::string& fileName) {
    if (filter.endings.empty())
        return true;
    for (const std::string& ending : filter.endings) {
        // At least one character must stand before the dot, so ".mpg" does not match "mpg". The
        // test also keeps the unsigned subtraction below from wrapping.
        if (fileName.size() <= ending.size() + 1)
            continue;
        // For "clip.MPG" and "mpg" this is 8 - 3 - 1 = 4, the place of the dot; the text after it
        // is compared without regard to case.
        const std::size_t dot = fileName.size() - ending.size() - 1;
        if (fileName[dot] == '.' && ::strcasecmp(fileName.c_str() + dot + 1, ending.c_str()) == 0)
            return true;
    }
    return false;
}

std::vector<std::string> CheckChosenPaths(const std::vector<std::string>& paths, bool save,
                                          std::string& reason) {
    // One bad path rejects the whole list, and reason names the first that failed. An empty list
    // comes back empty with reason untouched.
    for (const std::string& path : paths) {
        if (path.empty() || path.front() != '/') {
            reason = "\"" + path + "\" is not an absolute path";
            return {};
        }
        if (save) {
            // Keeps the slash, so "/a.txt" yields "/" rather than an empty folder name.
            const std::string folder = path.substr(0, path.find_last_of('/') + 1);
            // A trailing slash means no file name was given. Whether the file already exists is
            // not checked here.
            if (path.back() == '/' || !IsFolder(folder)) {
                reason = "\"" + path + "\" is not a name in an existing folder";
                return {};
            }
        } else if (!IsRegularFile(path)) {
            reason = "\"" + path + "\" is not an existing file";
            return {};
        }
    }
    return paths;
}

void SetFileDialogHost(FileDialogHost host) {
    g_host = std::move(host);
}

void SetScriptedFileDialog(ScriptedFileDialog script) {
    g_script = std::move(script);
}

FileDialogAnswer ShowFileDialog(const FileDialogRequest& request) {
    if (g_script)
        return g_script(request);
    // A host without an unattended function counts as unattended, so before SetFileDialogHost is
    // called dialogs without a script come back cancelled.
    if (!g_host.unattended || g_host.unattended() || !g_host.waitModal)
        return {};
    if (g_host.fullScreen && g_host.fullScreen())
        return InPanel(request);
    const std::string window = g_host.window ? g_host.window() : std::string();
    for (const ChooserKind kind : {ChooserKind::Zenity, ChooserKind::KDialog}) {
        if (!DisplaySet() || !IsProgramOnPath(ChooserProgram(kind)))
            continue;
        const ChooserResult result = RunDesktopChooser(kind, request, window, g_host.waitModal);
        // Only Unavailable moves on to the next chooser. Any other outcome, a cancel included, is
        // final, so the user is not asked twice.
        if (result.outcome == ChooserOutcome::Unavailable)
            continue;
        FileDialogAnswer answer;
        if (result.outcome == ChooserOutcome::Chosen) {
            std::string reason;
            answer.paths = CheckChosenPaths(result.paths, request.save, reason);
            // A refused answer reaches the caller as a cancelled dialog; the reason goes only to
            // stderr.
            answer.chosen = !answer.paths.empty();
            if (!answer.chosen)
                std::fprintf(stderr, "lumivex: the answer of %s is refused: %s\n",
                             ChooserProgram(kind), reason.c_str());
        }
        return answer;
    }
    return InPanel(request);
}

} // namespace os

// The open and save file dialogs. Who answers, in this order: a scripted answer (tests); nobody
// when unattended (headless: cancelled); the in-panel chooser while the window is full screen (a
// desktop dialog could open behind it); the desktop's chooser (zenity, then kdialog) when one is
// installed and a display is set, attached to the player's window; else the in-panel chooser.
// Every path a chooser returns is checked: absolute, and for opening an existing file (for saving,
// in an existing folder). The framework lends the window, the modal loop and the in-panel chooser
// (SetFileDialogHost). Window thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace os {

// A filter as a chooser lists it: its name and the endings it shows ("mpg" for *.mpg; an empty
// list shows every file). Endings match in any case.
struct FileFilter {
    std::string name;
    std::vector<std::string> endings;
};

struct FileDialogRequest {
    bool save = false;     // a save dialog: one name, asks before an existing file is replaced
    bool multiple = false; // an open dialog may return several files
    std::vector<FileFilter> filters; // the first one is chosen at the start
    std::string folder;              // where it starts; empty: the current folder
    std::string title;
};

struct FileDialogAnswer {
    bool chosen = false;
    std::vector<std::string> paths; // absolute, in the order the chooser gave them
};

// True when the file's name ends in one of the filter's endings (any case); every name for a
// filter without endings.
bool MatchesFilter(const FileFilter& filter, const std::string& fileName);

// A chooser's paths accepted only when every one is absolute and, for opening, an existing
// regular file or, for saving, a name in an existing folder. Empty when any path fails (why, in
// reason).
std::vector<std::string> CheckChosenPaths(const std::vector<std::string>& paths, bool save,
                                          std::string& reason);

// What the framework lends the dialogs.
struct FileDialogHost {
    std::function<bool()> unattended;    // nobody is there to answer
    std::function<bool()> fullScreen;    // the window covers the screen
    std::function<std::string()> window; // the X11 window id as decimal text; empty for none
    // Runs the in-panel chooser in the modal loop.
    std::function<FileDialogAnswer(const FileDialogRequest&)> inPanelChooser;
    // Runs the modal loop until step() returns true (asked once a round, and whenever fd(), when
    // not -1, is readable); false when the window was closed meanwhile.
    std::function<bool(const std::function<int()>& fd, const std::function<bool()>& step)>
        waitModal;
};
void SetFileDialogHost(FileDialogHost host);

// For tests: answers every dialog in place of the choosers (null removes it).
using ScriptedFileDialog = std::function<FileDialogAnswer(const FileDialogRequest&)>;
void SetScriptedFileDialog(ScriptedFileDialog script);

FileDialogAnswer ShowFileDialog(const FileDialogRequest& request);

} // namespace os

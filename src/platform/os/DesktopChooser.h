// The desktop's file chooser run as a program (zenity, else kdialog): its arguments, its answer
// read from a pipe while the modal loop keeps the window answering, and what its exit status
// means. Window thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/os/FileDialog.h"

namespace os {

enum class ChooserKind { Zenity, KDialog };

enum class ChooserOutcome {
    Chosen,
    Cancelled,   // the operator closed it, or the window closed meanwhile
    Unavailable, // it could not run (missing, broken): another chooser may answer
};

struct ChooserResult {
    ChooserOutcome outcome = ChooserOutcome::Unavailable;
    std::vector<std::string> paths;
};

// The chooser's program name ("zenity", "kdialog").
const char* ChooserProgram(ChooserKind kind);
// True when the program is an executable file in a folder of PATH.
bool IsProgramOnPath(const std::string& program);

// The arguments (program first) for this request; separator splits several paths (zenity).
// window: the X11 window id the chooser is attached to, empty for none.
std::vector<std::string> ChooserArguments(ChooserKind kind, const FileDialogRequest& request,
                                          const std::string& window, const std::string& separator);
// A separator that no path will contain, new for each call.
std::string RandomSeparator();
// The chooser's standard output as paths: one line end at the end is not part of the last path.
std::vector<std::string> SplitChooserOutput(std::string output, const std::string& separator);

// Runs the chooser; waitModal as in FileDialogHost.
ChooserResult RunDesktopChooser(
    ChooserKind kind, const FileDialogRequest& request, const std::string& window,
    const std::function<bool(const std::function<int()>& fd, const std::function<bool()>& step)>&
        waitModal);

} // namespace os

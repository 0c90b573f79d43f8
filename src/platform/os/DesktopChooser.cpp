// zenity and kdialog as choosers. The program gets an argument vector (never a shell), so no path
// or title needs quoting; zenity separates several paths by a separator made for the call, so a
// path with a line end or a '|' comes back whole. kdialog has no separator of its own: several
// paths come one a line.
#include "platform/os/DesktopChooser.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <random>

#include "platform/StringFormat.h"
#include "platform/os/Spawn.h"

namespace os {

namespace {

// "*.[mM][pP][gG]": zenity's patterns are case-sensitive globs.
std::string AnyCasePattern(const std::string& ending) {
    std::string pattern = "*.";
    for (const char c : ending) {
        // The cast to unsigned char is needed because tolower and toupper are undefined for a
        // negative char, which a byte of a non-ASCII ending can be.
        const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // A character without a case pair stands as it is, so "mp4" becomes "*.[mM][pP]4".
        if (lower != upper)
            pattern += std::string("[") + lower + upper + "]";
        else
            pattern += c;
    }
    return pattern;
}

// The name goes before the bar and the patterns after it: "Video" with the endings "ts" and "mp4"
// gives "Video | *.[tT][sS] *.[mM][pP]4", and with no endings "Video | *".
std::string ZenityFilter(const FileFilter& filter) {
    std::string text = filter.name + " |";
    for (const std::string& ending : filter.endings)
        text += " " + AnyCasePattern(ending);
    if (filter.endings.empty())
        text += " *";
    return text;
}

// Qt's name filters match in any case.
std::string KDialogFilters(const std::vector<FileFilter>& filters) {
    std::string text;
    for (const FileFilter& filter : filters) {
        std::string patterns;
        for (const std::string& ending : filter.endings)
            patterns += (patterns.empty() ? "*." : " *.") + ending;
        if (filter.endings.empty())
            patterns = "*";
        // Filters are joined by line ends, with none after the last: "Video (*.ts *.mp4)", then
        // "All (*)" on the next line.
        text += (text.empty() ? "" : "\n") + filter.name + " (" + patterns + ")";
    }
    return text;
}

// The slash at the end makes zenity open the folder itself; without it the last part of the path
// would be taken as a file name in the parent folder. An empty folder stays empty, so the callers
// can tell that none was asked for.
std::string StartFolder(const FileDialogRequest& request) {
    if (request.folder.empty())
        return "";
    return request.folder.back() == '/' ? request.folder : request.folder + "/";
}

std::vector<std::string> ZenityArguments(const FileDialogRequest& request,
                                         const std::string& window, const std::string& separator) {
    std::vector<std::string> args = {"zenity", "--file-selection", "--separator=" + separator};
    if (!request.title.empty())
        args.push_back("--title=" + request.title);
    if (!window.empty())
        args.push_back("--attach=" + window);
    // save wins over multiple: a request with both set asks for one file to save, here and in
    // KDialogArguments.
    if (request.save)
        args.insert(args.end(), {"--save", "--confirm-overwrite"});
    else if (request.multiple)
        args.push_back("--multiple");
    if (const std::string folder = StartFolder(request); !folder.empty())
        args.push_back("--filename=" + folder);
    for (const FileFilter& filter : request.filters)
        args.push_back("--file-filter=" + ZenityFilter(filter));
    return args;
}

std::vector<std::string> KDialogArguments(const FileDialogRequest& request,
                                          const std::string& window) {
    std::vector<std::string> args = {"kdialog"};
    if (!request.title.empty())
        args.insert(args.end(), {"--title", request.title});
    if (!window.empty())
        args.insert(args.end(), {"--attach", window});
    const std::string folder = StartFolder(request);
    // kdialog tells the start folder and the filters apart by position, so "." fills the first
    // place when there is no folder; otherwise the filter text would be read as the folder.
    args.insert(args.end(), {request.save ? "--getsavefilename" : "--getopenfilename",
                             folder.empty() ? "." : folder, KDialogFilters(request.filters)});
    // --separate-output puts each path on its own line, which is what the "\n" separator in
    // RunDesktopChooser splits by.
    if (!request.save && request.multiple)
        args.insert(args.end(), {"--multiple", "--separate-output"});
    return args;
}

// Reads what the pipe has now; false once it ended.
bool ReadAvailable(int fd, std::string& output) {
    // The loop reads until the pipe is empty, so fd must be non-blocking; on a blocking one the
    // last read would hold up the window thread until the chooser wrote again or exited.
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            output.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes mean the writing end is closed. An error other than "nothing there yet" ends
        // the reading too, and what was read before stays in output.
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

} // namespace

const char* ChooserProgram(ChooserKind kind) {
    return kind == ChooserKind::Zenity ? "zenity" : "kdialog";
}

bool IsProgramOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr || program.empty() || program.find('/') != std::string::npos)
        return false;
    const std::string folders = path;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type end = folders.find(':', start);
        std::string folder = folders.substr(start, end - start);
        // An empty entry in PATH, as in "/bin::/usr/bin", means the current folder.
        if (folder.empty())
            folder = ".";
        if (::access((folder + "/" + program).c_str(), X_OK) == 0)
            return true;
        if (end == std::string::npos)
            return false;
        start = end + 1;
    }
}

std::vector<std::string> ChooserArguments(ChooserKind kind, const FileDialogRequest& request,
                                          const std::string& window, const std::string& separator) {
    return kind == ChooserKind::Zenity ? ZenityArguments(request, window, separator)
                                       : KDialogArguments(request, window);
}

std::string RandomSeparator() {
    std::random_device random;
    return FormatString("|lumivex-%08x%08x|", random(), random());
}

std::vector<std::string> SplitChooserOutput(std::string output, const std::string& separator) {
    // Only one line end is taken off, the chooser's own, so with zenity's separator a last path
    // that itself ends in a line end keeps it.
    if (!output.empty() && output.back() == '\n')
        output.pop_back();
    std::vector<std::string> paths;
    // An empty separator would be found at every start without moving it on, and the loop below
    // would not end.
    if (output.empty() || separator.empty())
        return paths;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type end = output.find(separator, start);
        paths.push_back(output.substr(start, end - start));
        if (end == std::string::npos)
            return paths;
        start = end + separator.size();
    }
}

ChooserResult RunDesktopChooser(
    ChooserKind kind, const FileDialogRequest& request, const std::string& window,
    const std::function<bool(const std::function<int()>& fd, const std::function<bool()>& step)>&
        waitModal) {
    // The same separator must go into the arguments and into the split of the output, so it is
    // made once here.
    const std::string separator = kind == ChooserKind::Zenity ? RandomSeparator() : "\n";
    ChildProcess child;
    SpawnOptions options;
    options.pipeStdout = true;
    // The default result is Unavailable, which lets the caller try another chooser.
    if (FAILED(Spawn(ChooserArguments(kind, request, window, separator), options, &child)))
        return {};
    int fd = child.StdoutFd();
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::string output;
    std::optional<int> status;
    // The descriptor is handed over as a function because the step sets fd to -1 once the pipe has
    // ended. waitModal may return true only after a step returned true, since status is read below
    // without a check.
    const bool open = waitModal([&fd] { return fd; },
                                [&] {
                                    if (fd >= 0 && !ReadAvailable(fd, output))
                                        fd = -1;
                                    // The exit status is asked for only after the pipe has ended,
                                    // so the output is complete by the time the status ends the
                                    // wait.
                                    if (fd < 0)
                                        status = child.TryWait();
                                    return status.has_value();
                                });
    // The signal is sent only while no status has been read: once a child has been waited for, its
    // pid may belong to another process.
    if (!open) {
        // The window is going: the chooser goes with it.
        if (!status)
            ::kill(child.Pid(), SIGTERM);
        return {ChooserOutcome::Cancelled, {}};
    }
    // Both programs exit with 1 when the dialog is cancelled; any other non-zero status counts as
    // Unavailable.
    if (*status == 1)
        return {ChooserOutcome::Cancelled, {}};
    if (*status != 0)
        return {};
    std::vector<std::string> paths = SplitChooserOutput(std::move(output), separator);
    if (paths.empty())
        return {ChooserOutcome::Cancelled, {}};
    return {ChooserOutcome::Chosen, std::move(paths)};
}

} // namespace os

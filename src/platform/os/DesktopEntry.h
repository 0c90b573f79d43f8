// The freedesktop.org key files (desktop entries, mimeapps.list, mimeinfo.cache) as far as
// starting a program from them needs: groups of "key=value" lines read whole, the rules that make
// a desktop entry a startable application, and its Exec line split into arguments by the Desktop
// Entry rules (general string escapes first, then quoting, then field codes). Nothing here runs a
// shell or expands anything a shell would.
//
// Any thread; no state.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace os {

// A key file's groups by name, each group's keys by name (the first of a repeated key counts).
// Values are as written: no escape is undone. Blank lines, comments and lines outside any group
// are skipped.
using KeyFile = std::map<std::string, std::map<std::string, std::string>>;

// The file at path; nullopt when it cannot be read.
std::optional<KeyFile> ReadKeyFile(const std::string& path);

// A string value with \s \n \t \r and \\ undone; any other backslash pair is kept for the Exec
// quoting rules to read.
std::string UnescapeString(const std::string& value);

// A string list value (";" separated, "\;" a semicolon inside an item), blanks around items
// trimmed, empty items left out.
std::vector<std::string> SplitStringList(const std::string& value);

// A desktop entry that can be started: its [Desktop Entry] group has Type=Application, an Exec,
// is not Hidden, does not ask for a terminal, and its TryExec (if any) names an executable file.
struct DesktopEntry {
    std::string path; // the file, for %k
    std::string exec; // unescaped
    std::string name; // for %c
    std::string icon; // for %i
};

// nullopt when the file cannot be read or is not a startable application.
std::optional<DesktopEntry> ReadDesktopEntry(const std::string& path);

// The executable regular file program names: itself when it holds a slash, else the first match
// on PATH (the system's default path when PATH is unset); nullopt when there is none.
std::optional<std::string> FindExecutable(const std::string& program);

// An Exec line split into arguments with every field code but the file or address one expanded.
struct ExecCommand {
    struct Place {
        std::size_t argument = 0; // index into arguments
        std::size_t offset = 0;   // byte offset in that argument
    };
    std::vector<std::string> arguments;
    std::optional<Place> address; // where %f %F %u or %U stood; none: the address goes last

    // The arguments with address put in its place, or appended when the line had no place.
    std::vector<std::string> WithAddress(const std::string& addressText) const;
};

// Splits entry.exec. Inside quotes a "%" is plain text, so the address never lands inside a
// quoted argument (a shell script given to sh -c, say). nullopt for a line that cannot be read:
// unbalanced quotes, an unknown field code, a second file/address code, %i inside a longer
// argument, or no program left.
std::optional<ExecCommand> SplitExec(const DesktopEntry& entry);

} // namespace os

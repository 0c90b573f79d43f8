// How the start-up derives the folders and the file table (paths/FileTable.h) from the
// environment, and the process-id marker file.
#pragma once

#include <filesystem>
#include <string>

#include "paths/FileTable.h"

// target = the variable's value if it is set and not empty (a relative value is taken from
// startFolder), else base + suffix.
void GetEnvOrDefault(std::string& target, const std::string& base, const char* variableName,
                     const char* suffix, const std::filesystem::path& startFolder);

// Folder of liblumivex.so, or of the executable when the player is linked into it.
std::string FindApplicationFolder();

// The start-up steps: requested profile (from the command line the entry was given), application
// folder, current directory, folders, marker file, absolute file table. The second form also
// takes the application folder the first one finds.
void SetupPaths(const std::string& requestedProfile);
void SetupPaths(const std::string& requestedProfile, const std::string& appFolder);

// host folder/kill.pid := the process id in decimal. Failures are ignored.
void WriteKillPid();

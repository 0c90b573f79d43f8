// The folders and the file table that every other subsystem finds its files by, derived once at
// start-up, and the process-id marker file. After SetupPaths these never change.
#pragma once

#include <string>
#include <vector>

// Folders, without a trailing separator (except g_szDataFolderSep).
extern std::string g_szAppFolder;
extern std::string g_szDataFolder;
extern std::string g_szDataFolderSep;
extern std::string g_szHostFolder;
extern std::string g_szDeviceFolder;
extern std::string g_szDeviceSerial;

// The file table: relative to the device folder until SetupPaths makes them absolute.
extern std::string g_szChannelFile[4];
extern std::string g_szEffectFile;
extern std::string g_szDefaultProfile;
extern std::string g_szDefaultFile[4];

// First argument that is not an option; empty when there is none.
extern std::string g_RequestedProfile;

// target = the variable's value if it is set, else base + suffix.
void GetEnvOrDefault(std::string& target, const std::string& base, const char* variableName,
                     const char* suffix);

// Folder of liblumivex.so, or of the executable when the player is linked into it.
std::string FindApplicationFolder();

// The start-up steps: requested profile, application folder, current directory, folders,
// marker file, absolute file table. The second form takes the inputs the first one finds.
void SetupPaths();
void SetupPaths(const std::string& requestedProfile, const std::string& appFolder);

// host folder/kill.pid := the process id in decimal. Failures are ignored.
void WriteKillPid();

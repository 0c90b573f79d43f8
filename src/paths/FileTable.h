// The folders and the file table that every subsystem finds its files by. The start-up (app/)
// fills them once; after that they never change, so any thread may read them.
#pragma once

#include <string>

// Folders, without a trailing separator (except g_szDataFolderSep).
extern std::string g_szAppFolder;
extern std::string g_szDataFolder;
extern std::string g_szDataFolderSep;
extern std::string g_szHostFolder;
extern std::string g_szDeviceFolder;
extern std::string g_szDeviceSerial;

// The file table: relative to the device folder until the start-up makes them absolute.
extern std::string g_szChannelFile[4];
extern std::string g_szEffectFile;
extern std::string g_szDefaultProfile;
extern std::string g_szDefaultFile[4];

// First argument that is not an option, made absolute; empty when there is none.
extern std::string g_RequestedProfile;

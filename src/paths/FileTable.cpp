// Storage of the folders and the file table; app/Paths.cpp decides their values.
#include "paths/FileTable.h"

std::string g_szAppFolder;
std::string g_szDataFolder;
std::string g_szDataFolderSep;
std::string g_szHostFolder;
std::string g_szDeviceFolder;
std::string g_szDeviceSerial;

std::string g_szChannelFile[4];
std::string g_szEffectFile;
std::string g_szDefaultProfile;
std::string g_szDefaultFile[4];

std::string g_RequestedProfile;

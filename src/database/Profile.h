// The profile file of this computer, user and device (or the one named on the command line):
// finding it, restoring it from its backup, creating it on the first start, opening the working
// database, and writing it back at the end. Window thread only.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "paths/FileTable.h" // g_RequestedProfile

extern std::string g_ProfilePath;
extern std::string g_BackupPath;
// True when this start created the profile file: the working database is then the file itself.
extern bool g_bNewProfile;

// What the save writes into the working database before the file is rewritten. It starts as
// what the working database holds; the provider (the engine, the panel, the ticker) overwrites
// what it knows.
struct ProfileLiveState {
    std::array<std::optional<double>, 4> position; // percent; set for channels with a graph
    std::array<int, 4> volume{};                   // 0..100, all rows of the channel
    int curPage = 0;                               // g_nCurPage
    std::array<int, 4> samplerChannel{0, 1, 2, 3}; // g_nSamplerChannel
    int panelWidth = 800;                          // the panel's size: the back buffer's
    int panelHeight = 480;
    std::string ticker; // g_szTicker, UTF-8
    bool tickerVisible = true;
    bool timeVisible = true;
};
using ProfileLiveStateProvider = std::function<void(ProfileLiveState& state)>;
// Once a run, at its start: also forgets what the save of an earlier run in this process left
// (its failure, the read-only profile it named).
void SetProfileLiveStateProvider(ProfileLiveStateProvider provider);

// The fixed text between the computer name and the user name in the profile file names. It must
// never change, or earlier profiles are no longer found.
constexpr const char* kProfileNameText = "-lumivex-";

// Finds or creates the profile and opens the working database. False (after a message naming the
// file and the reason) when there is no working database: the profile is unreadable, not a
// database, damaged, lacks part of the schema, or a new one could not be made whole. A backup
// that cannot be used gives way to a new profile (said once).
bool OpenProfile();
// Writes the live settings into the working database, then replaces the profile file with a copy
// of it in one rename, after the one-time backup. False when there is no working database or the
// file could not be written (said, naming the file and the reason); the old profile file is then
// unchanged. A read-only profile file is left as it is on purpose: said once a run, and true.
bool SaveProfile();
// True when the last SaveProfile could not write the profile: the start ends with its own exit
// code then.
bool ProfileSaveFailed();

// True when path is an existing regular file, writable, whose first 16 bytes are the SQLite 3
// header (the test of a requested profile). Never creates a file. The second form says why not.
bool IsDatabaseFile(const std::string& path);
bool IsDatabaseFile(const std::string& path, std::string& reason);

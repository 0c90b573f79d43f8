// The entry procedure shared by the lumivex executable and a host that loads liblumivex.so.
#pragma once

#include "platform/export.h"

// Exit codes besides the framework's own.
constexpr int kExitUsage = 2;           // bad command line
constexpr int kExitConfiguration = 3;   // the profile or the video engine could not be opened
constexpr int kExitProfileNotSaved = 4; // the profile could not be saved at the end

extern void* g_hInstance;

// Runs the player to its end on the calling thread and returns the exit code. The command line
// is always read from the process; lpCmdLine is kept for the embedding start and not used.
LUMIVEX_EXPORT int LumivexMain(void* hInstance, const char* lpCmdLine);

// The entry procedure shared by the lumivex executable and a host that loads liblumivex.so.
#pragma once

#include <string>
#include <vector>

#include "platform/export.h"

// Exit codes besides the framework's own.
constexpr int kExitUsage = 2;           // bad command line
constexpr int kExitConfiguration = 3;   // the profile or the video engine could not be opened
constexpr int kExitProfileNotSaved = 4; // the profile could not be saved at the end

extern void* g_hInstance;

// Who started the run: the player's own program, or a host program that loaded the library and
// owns the process (its signals among them).
enum class RunKind { Program, Embedded };

// Runs the player to its end on the calling thread and returns the exit code. args are the
// command-line arguments after the program name, which program gives for the messages. Every
// run starts from the same state, so a host may run the player again once a run has returned.
int RunPlayer(void* hInstance, const std::string& program, const std::vector<std::string>& args,
              RunKind kind);

// The lumivex executable's entry, with its own argv.
LUMIVEX_EXPORT int LumivexMain(int argc, char** argv);

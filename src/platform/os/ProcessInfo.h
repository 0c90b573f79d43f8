// What the process knows about itself: its command line, its process id and the folder of the
// module that holds a given address (the library or, failing that, the executable).
#pragma once

#include <string>
#include <vector>

namespace os {

// The whole process command line, argument 0 included (the counterpart of GetCommandLineW split
// into arguments). Read from the kernel, so a host that loaded the library gets its own.
std::vector<std::string> ReadProcessCommandLine();

// Folder (no trailing separator) of the shared object that contains address, found with dladdr;
// the executable's folder when address lies in the executable or dladdr cannot tell.
std::string ModuleFolderOf(const void* address);

int CurrentProcessId();

} // namespace os

// What the process knows about itself: its process id and the folder of the module that holds a
// given address (the library or, failing that, the executable).
#pragma once

#include <string>

namespace os {

// Folder (no trailing separator) of the shared object that contains address, found with dladdr;
// the executable's folder when address lies in the executable or dladdr cannot tell.
std::string ModuleFolderOf(const void* address);

int CurrentProcessId();

} // namespace os

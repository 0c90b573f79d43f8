// What the process knows about itself: its process id and the folder of the module that holds a
// given address (the library or, failing that, the executable).
#pragma once

#include <string>

namespace os {

// Folder (no trailing separator) of the shared object that contains address, found with dladdr;
// the executable's folder when address lies in the executable or dladdr cannot tell.
std::string ModuleFolderOf(const void* address);

int CurrentProcessId();

// Video frames are megabytes each, and their pipelines come and go with every playlist step.
// Above glibc's moving threshold they come from its heaps, which hold on to them; mapped, they go
// back to the system when freed. A fixed threshold also keeps glibc from raising it after each
// free. For the player's own process only.
void GiveLargeBlocksBackWhenFreed();

} // namespace os

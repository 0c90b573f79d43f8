// Collects children that were started and let go (a browser the player does not watch): one
// thread, started at the first hand-over, sleeps in poll on a pidfd per child and collects each
// child with waitpid on its own pid as it ends, so no zombie stays and no other code's children
// are taken. The thread blocks every signal, so signals keep reaching the window thread.
//
// Any thread. The reaper's lock guards its list of children; nothing else is shared.
#pragma once

#include <sys/types.h>

#include <chrono>

namespace os {

// Takes over pid, a child of this process that nobody else will wait for. Never blocks.
void HandOverToReaper(pid_t pid);

// Waits until every child handed over so far has been collected, at most limit; true when it
// has. For tests and orderly ends; the window thread never calls it.
bool WaitUntilChildrenReaped(std::chrono::milliseconds limit);

} // namespace os

// The signals a user, a terminal or a service manager ends a program with: SIGTERM, SIGINT,
// SIGHUP and SIGQUIT each ask for the normal end (the main loop ends as if the window were
// closed: channels released, profile saved, exit code 0). A second one of them while that end
// is still on its way gets the system's default action, so a player stuck in its shutdown can
// still be ended, and SIGQUIT still dumps core when asked twice. A signal the starter set to be
// ignored (nohup, a background job) stays ignored.
#pragma once

namespace os {

// Installs the handlers and forgets any earlier request. Call first thing at start, before the
// marker file tells the outside the process id.
void InstallShutdownSignals();

// True once one of the signals arrived. Any thread; safe to poll every frame.
bool ShutdownRequested();

} // namespace os

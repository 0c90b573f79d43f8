// The control socket of a running player: made once the window and the device exist, each text
// it receives run on the window thread between two frames (OnCopyData) while the sender waits for
// the reply, and ended before the profile is saved, so no statement answered "OK" misses the save.
#pragma once

#include <string>

// Window thread. Says once (a notice) when the player runs without the socket, and why.
void StartControlSocket();
// Window thread. A statement still waiting for its frame is answered "ERROR the player is
// closing" and does not run. Harmless when no socket runs.
void StopControlSocket();
// The socket's file while it runs, else empty.
std::string ControlSocketInUse();

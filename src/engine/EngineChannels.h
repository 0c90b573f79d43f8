// The engine's channels lent to the channel commands (media/CommandTargets.h).
#pragma once

// From now on the commands act on g_pVideoEngine's channels, whenever it exists.
void InstallEngineChannels();

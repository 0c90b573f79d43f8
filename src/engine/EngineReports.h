// What the engine tells others about its channels: the live state the profile save writes
// (positions, volumes, sampler assignment) and the per-channel figures of the --frames summary.
// Window thread only.
#pragma once

#include <string>

#include "database/Profile.h"

// Fills what the engine knows into the state the profile save writes.
void FillEngineLiveState(ProfileLiveState& state);
// "shown=a,b,c,d dropped=a,b,c,d": frames drawn by each channel pass, frames each renderer
// dropped (late, refused, or replaced before they were drawn).
std::string ChannelFrameSummary();
// Installs the frame summary with the framework.
void InstallEngineReports();

// Saved profiles: a copy of the profile file under a name the operator chose, with the ending
// ".qpf". Window thread only.
#pragma once

#include <string>

// The chosen path with ".qpf" appended, unless it ends in ".qpf" already (in any case).
std::string SavedProfileTarget(const std::string& chosen);
// Copies the profile file (g_ProfilePath) to target: afterwards target is either as it was or the
// whole copy, flushed, and no scratch file is left. A target that is the profile file itself is
// left alone (true). False with the reason in error.
bool CopyProfileTo(const std::string& target, std::string& error);

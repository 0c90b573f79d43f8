// The technique names the mixer selects by index.
#include "engine/ShaderSelection.h"

std::vector<std::string> g_TechniqueNames;

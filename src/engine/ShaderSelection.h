// The mixer's technique names, which the panel's shader list fills from tb_shader at start-up;
// the engine's shaderIndex selects among them. Window thread only.
#pragma once

#include <string>
#include <vector>

// Technique names by shaderIndex, in tb_shader order.
extern std::vector<std::string> g_TechniqueNames;

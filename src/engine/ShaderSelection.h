// The mixer's technique list and the stored selection, read from tb_shader at start-up (the
// panel's shader list will take this over). Window thread only.
#pragma once

#include <string>
#include <vector>

// Technique names by shaderIndex, in tb_shader order.
extern std::vector<std::string> g_TechniqueNames;

// Fills g_TechniqueNames and g_nShaderCount from tb_shader, then selects the stored technique as
// the shader list's selection does: the engine's shaderIndex, the feedback line and
// tb_shader.selection. An empty table selects nothing.
void LoadShaderSelection();

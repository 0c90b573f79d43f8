// The profile database's tables, triggers and default rows, built in an empty working database
// when a profile file is created. The only place the table layouts are defined.
#pragma once

// Number of tb_shader rows the panel lists (the panel reloads it from the profile).
extern int g_nShaderCount;
// Kept with the sampler table; the engine loads it from tb_switch and the save writes it back.
extern int g_nCurPage;
// Channel (0..3) whose picture feeds each sampler of the mixer effect.
extern int g_nSamplerChannel[4];

// Builds the schema and default rows in g_Database. A failing statement is skipped and the
// rest still run; always true.
bool CreateSchema();

// The profile database's tables, triggers and default rows, built in an empty working database
// when a profile file is created. The only place the seed's table layouts are defined (the
// schedule's tables are in ScheduleTables.h).
#pragma once

// Number of tb_shader rows the panel lists (the panel reloads it from the profile).
extern int g_nShaderCount;
// Kept with the sampler table; the engine loads it from tb_switch and the save writes it back.
extern int g_nCurPage;
// Channel (0..3) whose picture feeds each sampler of the mixer effect.
extern int g_nSamplerChannel[4];

#include <string>

class Database;

// The ticker text of a new profile (tb_ticker.script), also what a reader takes when none is
// stored.
constexpr const char* kDefaultTickerText = "Welcome to Lumivex Player for Digital Signage!";

// Builds the schema and default rows in g_Database, in one transaction. A failing statement is
// skipped and the rest still run, but the result is then false (error receives the first
// failure): a new profile file is only kept when it is whole.
bool CreateSchema(std::string* error = nullptr);
// The name of the default tb_language row of this index (0..9); null for another index.
const char* DefaultLanguageName(int index);
// Why db is not a whole profile: the first table of the schema it lacks, or the first table that
// lacks rows every reader relies on (a channel's playlist, a catalogue entry, the single rows).
// Empty when it is whole.
std::string SchemaProblem(Database& db);

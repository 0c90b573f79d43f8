// The output's rotation in the profile: one row of tb_output, made when a profile lacks it, so a
// profile from before keeps its upright picture. Window thread only.
#pragma once

// The quarter turns the last pass may give the picture, in degrees.
bool IsOutputRotation(int degrees);

// Creates tb_output with its row (rotation 0) where the working database has none.
void EnsureOutputTable();
// The stored rotation; 0 when the row is missing or holds no quarter turn.
int LoadOutputRotation();
void StoreOutputRotation(int degrees);

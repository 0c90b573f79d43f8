// What the player does with a statement text another program sends (the control socket, or a
// copy-data message): it runs the text on the working database, reloads the ticker text and takes
// over the live settings the text changed. Window thread only, between two frames, so a text with
// BEGIN ... COMMIT is seen whole by the next frame.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The reply: "OK", or "ERROR " and SQLite's message (with what the guards of
// database/RemoteStatements.h did). The ticker is reloaded either way. rows, when given, receives
// the rows the statements returned (database/RemoteStatements.h).
std::string OnCopyData(std::string_view text, std::vector<std::string>* rows = nullptr);

// tb_ticker.script into g_szTicker and the ticker edit box; without a row (or with a NULL script)
// the ticker keeps its text. The ticker's position is not changed.
void ReloadTickerText();

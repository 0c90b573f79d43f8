// Splits one command-line text into arguments as a POSIX shell would, without expanding
// anything: quotes and backslashes group and escape, and no variable, glob or command is run.
#pragma once

#include <string>
#include <vector>

namespace os {

// False, with the reason in error, for a text the shell rules cannot split (an unmatched
// quote). An empty text or one of blanks only gives no arguments.
bool SplitCommandLine(const std::string& text, std::vector<std::string>& args, std::string& error);

} // namespace os

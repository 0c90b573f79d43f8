// Who and where the player runs: the computer name and the user name that the profile file is
// named after.
#pragma once

#include <string>

namespace os {

// The host name, at most 15 characters (the length the profile names have always used); empty
// when it cannot be read.
std::string ComputerName();
// The login name of the effective user; empty when it cannot be read.
std::string UserName();

} // namespace os

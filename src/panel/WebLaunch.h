// The help button's web page: the maker's home page opened in the user's default browser, started
// as a process of its own that the player neither waits for nor watches. The address is fixed when
// the player is built (LUMIVEX_HOME_PAGE), not kept in the profile, so no statement sent to the
// player can change what it launches. Failures are returned, never shown: with no browser, help
// opens nothing. Window thread; returns as soon as the browser has been started.
#pragma once

#include <string>

#include "platform/result.h"

// The home page address this player was built with.
const char* HomePageAddress();

// LaunchBrowser with the home page address.
HRESULT OpenHomePage();

// Starts the default browser on address, given to it as exactly one argument. Only an http:// or
// https:// address with something after the scheme and no control character is launched, else
// E_INVALIDARG. Otherwise FindBrowserCommand's failure, or that of the start (0x80070002 for a
// browser program that is not there); S_OK once the browser process runs.
HRESULT LaunchBrowser(const std::string& address);

// The user's default web browser as the desktop records it: the default handler of
// x-scheme-handler/http, else of text/html, from the mimeapps.list files and desktop entries in
// the XDG order, else Debian's x-www-browser on PATH. The folders come from XDG_CONFIG_HOME,
// XDG_CONFIG_DIRS, XDG_DATA_HOME, XDG_DATA_DIRS and XDG_CURRENT_DESKTOP as they are at the call.
//
// Any thread; reads files only.
#pragma once

#include <string>

#include "platform/os/DesktopEntry.h"
#include "platform/result.h"

namespace os {

struct BrowserCommand {
    std::string desktopFile; // the entry the command came from; empty for x-www-browser
    ExecCommand command;
};

// S_OK with browser filled; 0x80070002 when no browser is found, E_INVALID_DATA when the chosen
// entry's Exec line cannot be read, E_POINTER for a null browser.
HRESULT FindBrowserCommand(BrowserCommand* browser);

} // namespace os

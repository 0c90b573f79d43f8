// Choosing a channel's source from the panel's source list: files from the open-file dialog, an
// address from the "Open URL" dialog, or a capture device. Each pauses every channel while it
// asks, replaces the channel's playlist rows, rebuilds the channel on the current device (or
// leaves the build to the next device reset while there is none), then toggles every channel
// back. Window thread only, from the panel's event callback; the dialogs block the frame loop.
#pragma once

#include <string>

namespace gui {
class ComboBox;
}

bool OpenChannelFiles(int channel);
// False when nothing was chosen (the dialog cancelled), or for a channel outside 0..3.
bool OpenChannelUrl(int channel);
// False (nothing touched) for a channel outside 0..3 or a device number below 0.
bool OpenChannelCapture(int channel, int device);
bool SetChannelDevice(int channel, int device);

// source: an entry of the panel's source list ("Open File", "Open URL", then the capture
// devices); an entry the list does not have changes nothing.
void OpenChannelSource(int channel, int source);
void OnSourceSelected(gui::ComboBox* source, int channel, unsigned event);

// The address dialog: true with the address typed (blanks around it removed, possibly empty), or
// false when nothing was chosen.
bool StartBrowser(std::string& address);

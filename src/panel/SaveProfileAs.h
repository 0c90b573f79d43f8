// Saving the whole set-up under a name of the operator's choice (the save button and F11): the
// live settings are saved into the profile, which is then copied to the chosen name. Window
// thread only, from the panel's event callback; the save dialog blocks the frame loop.
#pragma once

// Always true (the caller ignores it); failures are told to the operator.
bool SaveProfileAs();

// The panel's parts that other panel files share: the feedback line's display, the channel
// commands' hold on the controls and the source list's items. Window thread only.
#pragma once

#include "platform/gui/ComboBox.h"

// From now on the feedback line shows what ShowFeedback is given.
void ShowFeedbackOnPanel();
// From now on the channel commands reach the panel's controls (PanelControls.cpp).
void InstallPanelControls();
// The source list's items: g_szSourceItems[0 .. g_nSourceItems - 1], user data = index.
void FillSourceList(gui::ComboBox& source);

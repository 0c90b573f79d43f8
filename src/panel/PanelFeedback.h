// The panel's parts that other panel files share: the feedback line's display and the source
// list's items. Window thread only.
#pragma once

#include "platform/gui/ComboBox.h"

// From now on the feedback line shows what ShowFeedback is given.
void ShowFeedbackOnPanel();
// The source list's items: g_szSourceItems[0 .. g_nSourceItems - 1], user data = index.
void FillSourceList(gui::ComboBox& source);

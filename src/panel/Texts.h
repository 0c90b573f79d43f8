// The panel's localized texts: 13 terms in the ten interface languages, UTF-8, built into the
// program and never changed. The language index is Languages.h's.
#pragma once

#include "panel/Languages.h"

// Term numbers; the control each one labels is the panel's (Panel.h).
enum Term {
    kTermPlay = 0,
    kTermPause = 1,
    kTermStop = 2,
    kTermNext = 3,
    kTermPlayAll = 4,
    kTermPauseAll = 5,
    kTermStopAll = 6,
    kTermLoop = 7,
    kTermMute = 8,
    kTermToggleFullScreen = 9,
    kTermFile = 10, // no control shows it; kept so the term numbers stay as they are
    kTermSaveProfile = 11,
    kTermHelp = 12,
};
constexpr int kTermCount = 13;

// Entry [term][language].
extern const char* const g_LocalText[kTermCount][kLanguageCount];

// The text of a term in a language; a language outside the table reads as English, a term
// outside it as the empty text.
const char* LocalText(int term, int language);

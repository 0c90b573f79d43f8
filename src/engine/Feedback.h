// The feedback line: the engine's (and later the panel's) one-line report to the operator. Until
// the panel exists to show it, the text is kept here. Window thread only.
#pragma once

#include <string>

void ShowFeedback(const std::string& text);
const std::string& FeedbackText();

// The feedback line: the one-line report to the operator that the engine and the panel write
// (the panel shows it in its feedback control once it has installed its display). Window thread
// only.
#pragma once

#include <string>

// Replaces the line's text.
void ShowFeedback(const std::string& text);
// The text last shown.
const std::string& FeedbackText();

// Where the line is shown; null: nowhere (the text is only kept).
using FeedbackDisplay = void (*)(const std::string& text);
void SetFeedbackDisplay(FeedbackDisplay display);

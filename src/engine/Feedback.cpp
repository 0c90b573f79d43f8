// The feedback line's text and its display.
#include "engine/Feedback.h"

namespace {

// Keeps the newest feedback text and hands it to the installed display; installing a display does
// not replay text kept from before.
std::string g_feedbackText;
FeedbackDisplay g_feedbackDisplay = nullptr;

} // namespace

void ShowFeedback(const std::string& text) {
    g_feedbackText = text;
    if (g_feedbackDisplay != nullptr)
        g_feedbackDisplay(g_feedbackText);
}

const std::string& FeedbackText() {
    return g_feedbackText;
}

void SetFeedbackDisplay(FeedbackDisplay display) {
    g_feedbackDisplay = display;
}

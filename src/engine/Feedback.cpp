// The feedback line's text.
#include "engine/Feedback.h"

namespace {

std::string g_feedbackText;

} // namespace

void ShowFeedback(const std::string& text) {
    g_feedbackText = text;
}

const std::string& FeedbackText() {
    return g_feedbackText;
}

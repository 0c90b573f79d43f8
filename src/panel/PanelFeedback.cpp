// The feedback line: ShowFeedback replaces its text; the notices kept for it (news that came
// before it could be shown, such as the software renderer's) are added below that text, one a
// line, until the next ShowFeedback.
#include "panel/PanelFeedback.h"

#include "engine/Feedback.h"
#include "panel/Panel.h"
#include "platform/os/MessageBox.h"

namespace {

void ShowOnFeedbackLine(const std::string& text) {
    if (gui::Static* line = g_PanelDialog.GetStatic(IDC_FEEDBACK))
        line->SetText(text);
}

void TakeNotices() {
    gui::Static* line = g_PanelDialog.GetStatic(IDC_FEEDBACK);
    if (line == nullptr)
        return;
    // Nothing is allocated when there is no notice.
    const std::vector<std::string> notices = os::TakePendingNotices();
    if (notices.empty())
        return;
    std::string text = line->GetText();
    for (const std::string& notice : notices)
        text += "\n" + notice;
    line->SetText(text);
}

} // namespace

void ShowFeedbackOnPanel() {
    SetFeedbackDisplay(ShowOnFeedbackLine);
}

void FillSourceList(gui::ComboBox& source) {
    source.RemoveAllItems();
    for (int i = 0; i < g_nSourceItems; ++i)
        source.AddItem(g_szSourceItems[static_cast<std::size_t>(i)], i);
}

void RenderPanel(float elapsedTime) {
    TakeNotices();
    g_CornerDialog.OnRender(elapsedTime);
    g_PanelDialog.OnRender(elapsedTime);
}

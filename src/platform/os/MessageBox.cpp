// The message-box layer: record, then show interactively or as one line on standard error.
#include "platform/os/MessageBox.h"

#include <cstdio>

namespace os {
namespace {

InteractiveBoxHandler g_interactiveHandler;
bool g_unattended = false;
std::vector<BoxRecord> g_recorded;
// A player that runs for months keeps only the latest boxes.
constexpr std::size_t kMaxRecorded = 256;

} // namespace

void SetInteractiveBoxHandler(InteractiveBoxHandler handler) {
    g_interactiveHandler = std::move(handler);
}

void SetUnattendedBoxes(bool unattended) {
    g_unattended = unattended;
}

void ShowBox(BoxKind kind, const std::string& caption, const std::string& text) {
    if (g_recorded.size() == kMaxRecorded)
        g_recorded.erase(g_recorded.begin());
    g_recorded.push_back({kind, caption, text});
    if (kind != BoxKind::Notice && !g_unattended && g_interactiveHandler &&
        g_interactiveHandler(kind, caption, text))
        return;
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

void ErrorBox(const std::string& text) {
    ShowBox(BoxKind::Error, "Error Message", text);
}
void WarningBox(const std::string& text) {
    ShowBox(BoxKind::Warning, "Warning", text);
}
void AlertBox(const std::string& text) {
    ShowBox(BoxKind::Alert, "ERROR", text);
}
void PlainBox(const std::string& text, const std::string& caption) {
    ShowBox(BoxKind::Plain, caption, text);
}
void Notice(const std::string& text, const std::string& caption) {
    ShowBox(BoxKind::Notice, caption, text);
}

const std::vector<BoxRecord>& RecordedBoxes() {
    return g_recorded;
}
void ClearRecordedBoxes() {
    g_recorded.clear();
}

} // namespace os

// The message-box layer: record, then show interactively or as one line on standard error; and
// the notices that only ever take the line.
#include "platform/os/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace os {
namespace {

InteractiveBoxHandler g_interactiveHandler;
bool g_unattended = false;
std::vector<BoxRecord> g_recorded;
std::vector<std::string> g_notices;  // the latest notices said, oldest first
std::vector<std::string> g_subjects; // and their subjects
// A player that runs for months keeps only the latest boxes and notices.
constexpr std::size_t kMaxRecorded = 256;
std::vector<std::string> g_pendingNotices;
// Until a feedback line takes them, only the latest few: it shows one line at a time.
constexpr std::size_t kMaxPendingNotices = 16;

void PrintLine(const std::string& caption, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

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
    PrintLine(caption, text);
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
void InformationBox(const std::string& text, const std::string& caption) {
    ShowBox(BoxKind::Information, caption, text);
}
void Notice(const std::string& text, const std::string& caption) {
    ShowBox(BoxKind::Notice, caption, text);
    if (g_pendingNotices.size() == kMaxPendingNotices)
        g_pendingNotices.erase(g_pendingNotices.begin());
    g_pendingNotices.push_back(text);
}

void NoticeOnce(const std::string& subject, const std::string& text) {
    if (std::find(g_subjects.begin(), g_subjects.end(), subject) != g_subjects.end())
        return;
    if (g_notices.size() == kMaxRecorded) {
        g_notices.erase(g_notices.begin());
        g_subjects.erase(g_subjects.begin());
    }
    g_notices.push_back(text);
    g_subjects.push_back(subject);
    std::fprintf(stderr, "lumivex: %s\n", text.c_str());
    std::fflush(stderr);
}

const std::vector<std::string>& RecordedNotices() {
    return g_notices;
}
void ClearRecordedNotices() {
    g_notices.clear();
    g_subjects.clear();
}

const std::vector<BoxRecord>& RecordedBoxes() {
    return g_recorded;
}
void ClearRecordedBoxes() {
    g_recorded.clear();
}

std::vector<std::string> TakePendingNotices() {
    return std::exchange(g_pendingNotices, {});
}

} // namespace os

// Message boxes: how the player tells the operator about failures. Interactive boxes are shown by
// a handler the framework installs; unattended (no handler, headless, tests) a box is one line
// "CAPTION: TEXT" on standard error and never blocks. Every box is also recorded, so tests can
// assert the exact text. Notices are the log's lines of their own. Window thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace os {

enum class BoxKind {
    Error,       // caption "Error Message", error icon
    Warning,     // caption "Warning", warning icon
    Alert,       // caption "ERROR", topmost and foreground (graphics resource failures)
    Plain,       // the caller's caption, OK button only, no icon
    Information, // the caller's caption, information icon
    Notice,      // the caller's caption, never a box: always the line on standard error
};

struct BoxRecord {
    BoxKind kind;
    std::string caption;
    std::string text;
};

// Shows a box interactively; returns false when it could not (no display), so the box falls
// back to the unattended form.
using InteractiveBoxHandler =
    std::function<bool(BoxKind kind, const std::string& caption, const std::string& text)>;

void SetInteractiveBoxHandler(InteractiveBoxHandler handler);
void SetUnattendedBoxes(bool unattended);

void ShowBox(BoxKind kind, const std::string& caption, const std::string& text);
void ErrorBox(const std::string& text);
void WarningBox(const std::string& text);
void AlertBox(const std::string& text);
void PlainBox(const std::string& text, const std::string& caption);
void InformationBox(const std::string& text, const std::string& caption);
// For news that must never wait for a person, as from inside a frame or a software renderer at
// start: recorded like a box, but always "CAPTION: TEXT" on standard error, also when boxes are
// interactive; and kept for the panel's feedback line, which takes it once the panel exists.
void Notice(const std::string& text, const std::string& caption);

const std::vector<BoxRecord>& RecordedBoxes();
void ClearRecordedBoxes();

// The notices the feedback line has not shown yet, oldest first; taking them empties the list.
std::vector<std::string> TakePendingNotices();

// News for whoever reads the player's log, never a box (the player goes on by itself): one line
// "lumivex: TEXT" on standard error, recorded. Said once per subject (e.g. a file and what
// replaces it): a broken file in a looping playlist does not fill the log.
void NoticeOnce(const std::string& subject, const std::string& text);
const std::vector<std::string>& RecordedNotices();
// Forgets the recorded notices and the subjects said.
void ClearRecordedNotices();

} // namespace os

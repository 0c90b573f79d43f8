// Unattended message boxes: one line on standard error, recorded with their exact text.
#include "platform/os/MessageBox.h"

#include <gtest/gtest.h>

#include "platform/StringFormat.h"

// Drives each kind of box through three set-ups and checks that the text on standard error, the
// calls to the interactive handler and the recorded list agree. An ordinary box asks the handler
// first and prints only if it returns false; a notice prints without asking; and with unattended
// boxes on, the handler is skipped. The switch, the handler and the recordings are shared by the
// whole process, so each test here sets what it needs first and detaches its handler at the end.
TEST(MessageBox, UnattendedBoxIsOneLineOnStandardErrorAndRecorded) {
    os::ClearRecordedBoxes();
    os::SetUnattendedBoxes(false);
    int interactiveCalls = 0;
    os::SetInteractiveBoxHandler([&](os::BoxKind, const std::string&, const std::string&) {
        ++interactiveCalls;
        return false; // no display: falls back to the line
    });
    testing::internal::CaptureStderr();
    os::ErrorBox("Cannot open configuration database!");
    os::AlertBox("CreateTexture failed hr=0x8876086c");
    // The text comes first and the caption second, while the printed line puts the caption in
    // front.
    os::PlainBox("/data/x.profile", "Delete File Error");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error Message: Cannot open configuration database!\n"
              "ERROR: CreateTexture failed hr=0x8876086c\n"
              "Delete File Error: /data/x.profile\n");
    // Each of the three boxes printed a line, yet each had asked the handler first: the line is
    // the fallback, not a replacement for asking.
    EXPECT_EQ(interactiveCalls, 3);

    // This handler claims to have shown the box, which would suppress the line. The notice's line
    // below therefore proves that it was not consulted.
    os::SetInteractiveBoxHandler([&](os::BoxKind, const std::string&, const std::string&) {
        ++interactiveCalls;
        return true; // shown
    });
    testing::internal::CaptureStderr();
    os::Notice("a.fxo:12: technique T pass 0: fragment stage: error", "FX Effect Error");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "FX Effect Error: a.fxo:12: technique T pass 0: fragment stage: error\n");
    EXPECT_EQ(interactiveCalls, 3) << "a notice is never a box";

    // The handler that returns true is still installed, so the warning can only reach standard
    // error if the switch takes precedence over it.
    os::SetUnattendedBoxes(true);
    testing::internal::CaptureStderr();
    os::WarningBox("careful");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: careful\n");
    EXPECT_EQ(interactiveCalls, 3) << "unattended boxes never reach the interactive handler";

    const auto& boxes = os::RecordedBoxes();
    // Three boxes, one notice and one warning make five. An assertion guards the size because the
    // indexing below would run past a shorter list.
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_EQ(boxes[0].kind, os::BoxKind::Error);
    EXPECT_EQ(boxes[1].caption, "ERROR");
    EXPECT_EQ(boxes[2].text, "/data/x.profile");
    EXPECT_EQ(boxes[3].kind, os::BoxKind::Notice);
    EXPECT_EQ(boxes[4].kind, os::BoxKind::Warning);
    // The handler captured a local counter by reference, so it must be detached before the test
    // returns.
    os::SetInteractiveBoxHandler(nullptr);
    os::ClearRecordedBoxes();
}

// A notice never waits for a person: it takes the line even where boxes are interactive, and
// waits, bounded, for the feedback line to take it.
TEST(MessageBox, ANoticeIsALineAndWaitsForTheFeedbackLine) {
    os::ClearRecordedBoxes();
    // Drains notices queued by an earlier test in the same process; a leftover would spoil the
    // exact comparison below.
    os::TakePendingNotices();
    os::SetUnattendedBoxes(false);
    int interactiveCalls = 0;
    os::SetInteractiveBoxHandler([&](os::BoxKind, const std::string&, const std::string&) {
        ++interactiveCalls;
        return true;
    });
    testing::internal::CaptureStderr();
    os::Notice("slow renderer", "Warning");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: slow renderer\n");
    EXPECT_EQ(interactiveCalls, 0);
    ASSERT_EQ(os::RecordedBoxes().size(), 1u);
    EXPECT_EQ(os::RecordedBoxes()[0].kind, os::BoxKind::Notice);
    // The queue holds the bare text, without the caption that the printed line carries.
    EXPECT_EQ(os::TakePendingNotices(), std::vector<std::string>{"slow renderer"});
    EXPECT_TRUE(os::TakePendingNotices().empty()) << "taken once";

    testing::internal::CaptureStderr();
    // Far more notices than the queue keeps. It drops the oldest: of 0 to 99 the last 16 remain,
    // so the front is 100 - 16 = 84 and the back is 99.
    for (int i = 0; i < 100; ++i)
        os::Notice(std::to_string(i), "Warning");
    testing::internal::GetCapturedStderr();
    const auto pending = os::TakePendingNotices();
    ASSERT_EQ(pending.size(), 16u);
    EXPECT_EQ(pending.front(), "84");
    EXPECT_EQ(pending.back(), "99");
    os::SetInteractiveBoxHandler(nullptr);
}

TEST(MessageBox, NoticeIsALogLineSaidOnceNeverABox) {
    os::ClearRecordedNotices();
    os::ClearRecordedBoxes();
    os::SetUnattendedBoxes(false);
    int interactiveCalls = 0;
    os::SetInteractiveBoxHandler([&](os::BoxKind, const std::string&, const std::string&) {
        ++interactiveCalls;
        return true;
    });
    testing::internal::CaptureStderr();
    os::NoticeOnce("a.mp4", "channel 1: a.mp4 cannot be played");
    os::NoticeOnce("b.png", "channel 2: b.png cannot be played");
    // The first argument alone decides whether a notice was said before. The key repeats here, so
    // the line is dropped although its text differs.
    os::NoticeOnce("a.mp4", "channel 1: a.mp4 cannot be played (now for another reason)");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "lumivex: channel 1: a.mp4 cannot be played\n"
              "lumivex: channel 2: b.png cannot be played\n");
    EXPECT_EQ(interactiveCalls, 0);
    EXPECT_TRUE(os::RecordedBoxes().empty());
    EXPECT_EQ(os::RecordedNotices().size(), 2u);
    // Clearing also forgets which keys were said, so the same notice is printed again below.
    os::ClearRecordedNotices();
    testing::internal::CaptureStderr();
    os::NoticeOnce("a.mp4", "channel 1: a.mp4 cannot be played");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "lumivex: channel 1: a.mp4 cannot be played\n");
    os::SetInteractiveBoxHandler(nullptr);
    os::ClearRecordedNotices();
}

TEST(FormatString, NeverCutsLongText) {
    // Long enough to overrun a modest fixed buffer, so a formatter that cut its output would lose
    // the closing quote and the channel.
    const std::string path(5000, 'p');
    const auto text =
        FormatString("UPDATE tb_control SET path = '%s' WHERE channel = %d", path.c_str(), 3);
    EXPECT_EQ(text, "UPDATE tb_control SET path = '" + path + "' WHERE channel = 3");
    EXPECT_EQ(FormatString("%s", ""), "");
}

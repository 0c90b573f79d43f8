// Unattended message boxes: one line on standard error, recorded with their exact text.
#include "platform/os/MessageBox.h"

#include <gtest/gtest.h>

#include "platform/StringFormat.h"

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
    os::PlainBox("/data/x.profile", "Delete File Error");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error Message: Cannot open configuration database!\n"
              "ERROR: CreateTexture failed hr=0x8876086c\n"
              "Delete File Error: /data/x.profile\n");
    EXPECT_EQ(interactiveCalls, 3);

    os::SetUnattendedBoxes(true);
    testing::internal::CaptureStderr();
    os::WarningBox("careful");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: careful\n");
    EXPECT_EQ(interactiveCalls, 3) << "unattended boxes never reach the interactive handler";

    const auto& boxes = os::RecordedBoxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].kind, os::BoxKind::Error);
    EXPECT_EQ(boxes[1].caption, "ERROR");
    EXPECT_EQ(boxes[2].text, "/data/x.profile");
    EXPECT_EQ(boxes[3].kind, os::BoxKind::Warning);
    os::SetInteractiveBoxHandler(nullptr);
    os::ClearRecordedBoxes();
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
    os::Notice("a.mp4", "channel 1: a.mp4 cannot be played");
    os::Notice("b.png", "channel 2: b.png cannot be played");
    os::Notice("a.mp4", "channel 1: a.mp4 cannot be played (now for another reason)");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "lumivex: channel 1: a.mp4 cannot be played\n"
              "lumivex: channel 2: b.png cannot be played\n");
    EXPECT_EQ(interactiveCalls, 0);
    EXPECT_TRUE(os::RecordedBoxes().empty());
    EXPECT_EQ(os::RecordedNotices().size(), 2u);
    os::ClearRecordedNotices();
    testing::internal::CaptureStderr();
    os::Notice("a.mp4", "channel 1: a.mp4 cannot be played");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "lumivex: channel 1: a.mp4 cannot be played\n");
    os::SetInteractiveBoxHandler(nullptr);
    os::ClearRecordedNotices();
}

TEST(FormatString, NeverCutsLongText) {
    const std::string path(5000, 'p');
    const auto text =
        FormatString("UPDATE tb_control SET path = '%s' WHERE channel = %d", path.c_str(), 3);
    EXPECT_EQ(text, "UPDATE tb_control SET path = '" + path + "' WHERE channel = 3");
    EXPECT_EQ(FormatString("%s", ""), "");
}

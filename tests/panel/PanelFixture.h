// The panel built as the start-up builds it, on a fresh in-memory profile that each test may edit
// first: the engine from the profile, then BuildPanel, BuildChannelControls, BuildTickerControls.
// Events that reach the dialogs' callback can be recorded instead of handled.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "database/Database.h"
#include "database/Schema.h"
#include "engine/Feedback.h"
#include "engine/ShaderSelection.h"
#include "engine/VideoEngine.h"
#include "panel/Panel.h"
#include "platform/os/MessageBox.h"
#include "platform/os/NamedEvent.h"

namespace paneltest {

using Event = std::pair<unsigned, int>; // (event, control id)

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        os::SetNamedEventScope("test" + std::to_string(getpid()));
        os::SetUnattendedBoxes(true);
        os::ClearRecordedBoxes();
        os::TakePendingNotices();
        ASSERT_EQ(g_Database.Open(":memory:"), 0);
        ASSERT_TRUE(CreateSchema());
        ShowFeedback("");
    }
    void TearDown() override {
        ReleasePanel();
        delete g_pVideoEngine;
        g_pVideoEngine = nullptr;
        g_Database.Close();
        os::NamedEvent::Remove("VideoFilterInit");
        os::NamedEvent::Remove("ReadyToExit");
        os::SetNamedEventScope("");
    }

    // The start-up's steps 4.4 to 4.7; counts the statements that store the shader selection.
    void Build() {
        ASSERT_TRUE(CreateVideoEngine());
        sqlite3_trace_v2(g_Database.Handle(), SQLITE_TRACE_STMT, &CountSelectionWrites, this);
        BuildPanel();
        BuildChannelControls();
        BuildTickerControls();
        sqlite3_trace_v2(g_Database.Handle(), 0, nullptr, nullptr);
    }

    // From now on the dialogs' events are recorded, not handled.
    void RecordEvents() {
        g_PanelDialog.SetCallback(&Record, this);
        g_CornerDialog.SetCallback(&Record, this);
    }

    static std::string TextOf(int id) {
        const gui::Static* control = g_PanelDialog.GetStatic(id);
        if (control == nullptr)
            control = g_PanelDialog.GetButton(id);
        if (control == nullptr)
            control = g_PanelDialog.GetCheckBox(id);
        if (control == nullptr)
            control = g_CornerDialog.GetButton(id);
        return control != nullptr ? control->GetText() : "<no control " + std::to_string(id) + ">";
    }

    int selectionWrites_ = 0;
    std::vector<Event> events_;

private:
    static int CountSelectionWrites(unsigned, void* context, void*, void* sql) {
        const std::string text = static_cast<const char*>(sql);
        if (text.starts_with("UPDATE tb_shader SET selection"))
            ++static_cast<PanelTest*>(context)->selectionWrites_;
        return 0;
    }
    static void Record(unsigned event, int id, gui::Control*, void* context) {
        static_cast<PanelTest*>(context)->events_.emplace_back(event, id);
    }
};

} // namespace paneltest

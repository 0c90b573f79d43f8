// A steady frame of a full dialog (every kind of control, an open drop-down, an edit box with a
// composition and a selection) allocates nothing on the heap.
#include <gtest/gtest.h>

#include "platform/gui/Dialog.h"
#include "platform/gui/ResourceManager.h"
#include "support/AllocationCounter.h"
#include "support/GlTestContext.h"

namespace {

using namespace gui;
using framework::Message;
using framework::MessageType;

TEST(GuiAllocationTest, SteadyFramesAllocateNothing) {
    GlTestContext gl(640, 480);
    ASSERT_TRUE(gl.ok()) << gl.error();
    ResourceManager manager;
    Dialog corner, panel;
    corner.Init(&manager);
    panel.Init(&manager);
    // These numbers are what fontIndex refers to further down. Fonts and controls are set up
    // before the manager gets its device.
    panel.SetFont(1, "Comic Sans MS", 24, 400);
    panel.SetFont(2, "Courier New", 16, 400);
    corner.SetLocation(470, 0);
    corner.AddButton(10, "Toggle Fullscreen", 35, 10, 125, 22);
    Static* feedback = panel.AddStatic(1110, "The selected shader is \"Simple\"", 20, 50, 620, 300);
    feedback->GetElement(0)->fontIndex = 2;
    feedback->GetElement(0)->textFormat = gfx::DT_WORDBREAK;
    ListBox* list = panel.AddListBox(110, 20, 110, 300, 136);
    for (int i = 0; i < 30; ++i) {
        // Chinese and Latin items alternate, so rows of both scripts are drawn in the measured
        // frames.
        list->AddItem(i % 2 ? "Cross fade" : "\xe4\xb8\xad\xe6\x96\x87", i);
    }
    list->SelectItem(3);
    ComboBox* combo = panel.AddComboBox(230, 480, 120, 128, 22, 'O');
    for (const char* name : {"Chinese", "English", "Deutsch",
                             "Fran\xc3\xa7"
                             "ais"}) {
        combo->AddItem(name, combo->GetNumItems());
    }
    panel.AddButton(300, "pause", 62, 400, 42, 24, 'I');
    panel.AddCheckBox(320, "loop", 204, 400, 54, 20, true);
    panel.AddSlider(330, 266, 400, 64, 16, 0, 100, 50);
    ImeEditBox* ticker = panel.AddIMEEditBox(1000, "Welcome \xe4\xb8\xad", 86, 440, 500, 38);
    ticker->GetElement(0)->fontIndex = 1;
    ticker->GetElement(9)->fontIndex = 1;
    ASSERT_EQ(manager.OnCreateDevice(gl.device()), S_OK);
    ASSERT_EQ(manager.OnResetDevice(), S_OK);

    // The drop-down open (the combo box has the focus) ...
    Message m;
    m.type = MessageType::LButtonDown;
    // The combo box covers x 480 to 608 and y 120 to 142, so the point (520, 131) presses inside
    // it. The assertion below matters: with a closed list the first count would measure less than
    // it claims.
    m.x = 520;
    m.y = 131;
    panel.MsgProc(m);
    ASSERT_TRUE(combo->IsOpened());
    auto frame = [&](float elapsed) {
        gl.device().BeginScene();
        gl.device().Clear(gfx::CLEAR_TARGET, 0xFF336699u, 1.0f, 0);
        corner.OnRender(elapsed);
        panel.OnRender(elapsed);
        gl.device().EndScene();
    };
    // Three uncounted frames let work done on first use, such as filling caches and growing
    // buffers, happen before the count.
    for (int i = 0; i < 3; ++i) {
        frame(0.3f);
    }
    StartCountingAllocations();
    for (int i = 0; i < 4; ++i) {
        // Four frames of 0.3 seconds cover 1.2 seconds, so drawing that changes with elapsed time
        // is counted too.
        frame(0.3f);
    }
    // Counting stops before the result is checked, so that allocations by the test framework are
    // left out.
    StopCountingAllocations();
    EXPECT_EQ(CountedAllocations(), 0) << "drop-down open";

    // ... then the edit box focused, composing, with a selection.
    panel.RequestFocus(ticker);
    Message select;
    select.type = MessageType::KeyDown;
    select.key = framework::vk::Left;
    // Shift with Left extends the selection by one character, which adds a highlight to the frame.
    select.shiftDown = true;
    panel.MsgProc(select);
    Message compose;
    compose.type = MessageType::ImeComposition;
    compose.text = "zhong";
    compose.x = 3;
    panel.MsgProc(compose);
    // The composition brings new text and a new look, so the frames have to settle again before
    // the second count.
    for (int i = 0; i < 3; ++i) {
        frame(0.3f);
    }
    StartCountingAllocations();
    for (int i = 0; i < 4; ++i) {
        frame(0.3f);
    }
    StopCountingAllocations();
    EXPECT_EQ(CountedAllocations(), 0) << "edit box composing";
    // The device is reported lost and then destroyed while the context, declared before the
    // manager, still exists.
    manager.OnLostDevice();
    manager.OnDestroyDevice();
}

} // namespace

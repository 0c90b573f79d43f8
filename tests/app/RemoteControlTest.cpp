// The control socket in a running framework with the panel built: a text sent from another thread
// runs on the window thread between two frames, so the frame after its reply shows the new
// ticker; once the main loop has ended, a text is answered at once without running.
#include "app/RemoteControl.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "database/Database.h"
#include "database/Schema.h"
#include "panel/Panel.h"
#include "paths/FileTable.h"
#include "platform/framework/Framework.h"
#include "platform/os/ControlClient.h"
#include "platform/os/MessageBox.h"
#include "support/TempDir.h"

namespace fw = framework;
using namespace std::chrono_literals;

namespace {

class RemoteControl : public ::testing::Test {
protected:
    void SetUp() override {
        os::SetUnattendedBoxes(true);
        ASSERT_EQ(g_Database.Open(":memory:"), 0);
        ASSERT_TRUE(CreateSchema());
        BuildPanel();
        BuildChannelControls();
        BuildTickerControls();
        g_szHostFolder = dir / "host";
        ASSERT_EQ(::mkdir(g_szHostFolder.c_str(), 0700), 0);
        fw::SetCallbackDeviceCreated(nullptr);
        fw::SetCallbackDeviceReset(nullptr);
        fw::SetCallbackDeviceLost(nullptr);
        fw::SetCallbackDeviceDestroyed(nullptr);
        fw::SetCallbackMsgProc(nullptr);
        fw::SetCallbackKeyboard(nullptr);
        fw::SetCallbackFrameRender(nullptr);
        fw::SetCallbackFrameMove([this](gfx::Device&, double, float) { onFrame(++frame); });
    }
    void TearDown() override {
        StopControlSocket();
        fw::SetCallbackFrameMove(nullptr);
        ReleasePanel();
        g_Database.Close();
        g_szHostFolder.clear();
    }

    // The framework headless at 160 x 120 until a frame closes the window.
    int Run() {
        fw::Options options;
        options.headless = true;
        options.width = 160;
        options.height = 120;
        if (FAILED(fw::Init(options)) || FAILED(fw::CreateWindow("remote", 0, 0)) ||
            FAILED(fw::CreateDevice(0, true, 160, 120, nullptr, nullptr)))
            return -1;
        return fw::MainLoop();
    }

    static std::string Shown() {
        return g_szTicker + " | " + g_PanelDialog.GetEditBox(IDC_TICKERTEXT)->GetText();
    }

    TempDir dir;
    int frame = 0;
    std::function<void(int)> onFrame;
};

TEST_F(RemoteControl, TheTextRunsBetweenTwoFramesAndTheFrameAfterItsReplyShowsIt) {
    StartControlSocket();
    const std::string path = ControlSocketInUse();
    ASSERT_EQ(path, g_szHostFolder + "/control.sock");
    const std::string before = Shown();
    std::atomic<bool> replied = false;
    os::SendOutcome outcome; // written by the sender before replied, read after
    std::thread sender;
    std::vector<std::string> shown;
    onFrame = [&](int n) {
        const bool answered = replied;
        shown.push_back(Shown());
        if (n == 1)
            sender = std::thread([&] {
                outcome =
                    os::SendStatement(path, "UPDATE tb_ticker SET script = 'Next frame'", 60s);
                replied = true;
            });
        if (answered)
            fw::CloseWindow();
    };
    EXPECT_EQ(Run(), 0);
    sender.join();
    ASSERT_EQ(outcome.result, os::SendOutcome::Result::Replied) << outcome.error;
    EXPECT_EQ(outcome.reply, "OK");
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown.front(), before);
    EXPECT_EQ(shown.back(), "Next frame | Next frame") << "the frame after the reply";
}

TEST_F(RemoteControl, OnceTheLoopHasEndedATextIsAnsweredAtOnceAndNeverRuns) {
    StartControlSocket();
    const std::string path = ControlSocketInUse();
    onFrame = [](int) { fw::CloseWindow(); };
    EXPECT_EQ(Run(), 0);
    const auto late = os::SendStatement(path, "UPDATE tb_ticker SET script = 'Too late'", 60s);
    EXPECT_EQ(late.reply, "ERROR the player is closing");
    StopControlSocket();
    EXPECT_EQ(ControlSocketInUse(), "");
    EXPECT_FALSE(std::filesystem::exists(path));
    Table rows;
    g_Database.GetTable("SELECT script FROM tb_ticker", rows);
    EXPECT_STRNE(rows.Value(0, 0), "Too late");
}

} // namespace

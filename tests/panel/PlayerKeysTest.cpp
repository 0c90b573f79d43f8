// Every key and mouse action of the window on the real player under a private X display: the
// input comes as a person's would (the X server's test extension), through SDL into the message
// callback. Each key is pressed once: SDL's X11 input sometimes misses a key's release, and then
// takes the key's next press for a held key's repeat. What each action did is read from the profile
// the player saves at its end, and from tb_logger, which holds every change of the channels' rows
// in order.
#include <gtest/gtest.h>

#include <sys/select.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "database/Database.h"
#include "database/PlayerSupport.h"
#include "support/ProgramProcess.h"
#include "support/XdgFolders.h"
#include "support/XvfbDisplay.h"

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

// A client of the test's display that watches for the player's window and sends it input.
class Desk {
public:
    explicit Desk(const std::string& name) : display_(XOpenDisplay(name.c_str())) {
        if (display_ != nullptr)
            XSelectInput(display_.get(), DefaultRootWindow(display_.get()), SubstructureNotifyMask);
    }
    bool ok() const { return display_ != nullptr; }

    // The first top-level window titled `title` to be mapped, given the keyboard focus; 0 when
    // the program ended first or the watchdog's limit passed.
    Window WaitForWindow(const std::string& title, const ProgramProcess& program) {
        Display* d = display_.get();
        for (;;) {
            while (XPending(d) > 0) {
                XEvent event;
                XNextEvent(d, &event);
                if (event.type != MapNotify)
                    continue;
                char* name = nullptr;
                const bool match = XFetchName(d, event.xmap.window, &name) != 0 &&
                                   name != nullptr && title == name;
                XFree(name);
                if (match) {
                    XSetInputFocus(d, event.xmap.window, RevertToParent, CurrentTime);
                    XSync(d, False);
                    return event.xmap.window;
                }
            }
            if (!ReadableBeforeTheEnd(ConnectionNumber(d), program.pidfd(), kWatchdog))
                return 0;
        }
    }

    void Key(KeySym key, bool alt = false) {
        Display* d = display_.get();
        const KeyCode altCode = XKeysymToKeycode(d, XK_Alt_L);
        if (alt)
            XTestFakeKeyEvent(d, altCode, True, CurrentTime);
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, key), True, CurrentTime);
        XSync(d, False);
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, key), False, CurrentTime);
        if (alt)
            XTestFakeKeyEvent(d, altCode, False, CurrentTime);
        XSync(d, False);
    }
    // x, y: on the screen; button 1 left, 3 right.
    void Click(int x, int y, unsigned button = 1) {
        Display* d = display_.get();
        XTestFakeMotionEvent(d, 0, x, y, CurrentTime);
        XTestFakeButtonEvent(d, button, True, CurrentTime);
        XTestFakeButtonEvent(d, button, False, CurrentTime);
        XSync(d, False);
    }
    void Move(Window window, int x, int y) {
        XMoveWindow(display_.get(), window, x, y);
        XSync(display_.get(), False);
    }

private:
    std::unique_ptr<Display, DisplayCloser> display_;
};

// Each row of a statement on the profile file, its columns joined with '|', rows with ','.
std::string OnProfile(const std::string& path, const std::string& sql) {
    Database db;
    if (db.OpenExisting(path) != 0)
        return "<cannot open " + path + ">";
    Table rows;
    db.GetTable(sql, rows);
    std::string joined;
    for (int r = 0; r < rows.rowCount(); ++r) {
        joined += r > 0 ? "," : "";
        for (int c = 0; c < rows.columnCount(); ++c)
            joined += (c > 0 ? "|" : "") +
                      std::string(rows.Value(r, c) != nullptr ? rows.Value(r, c) : "NULL");
    }
    return joined;
}

// The values a channel's rows took one after the other: tb_logger without repeats.
std::string History(const std::string& profile, const char* column, int channel) {
    const std::string all =
        OnProfile(profile, "SELECT " + std::string(column) + " FROM tb_logger WHERE channel = " +
                               std::to_string(channel) + " ORDER BY logKey") +
        ",";
    std::string changes, last;
    for (std::size_t at = 0, end; (end = all.find(',', at)) != std::string::npos; at = end + 1) {
        const std::string value = all.substr(at, end - at);
        if (value != last && !value.empty())
            changes += (changes.empty() ? "" : ",") + value;
        last = value;
    }
    return changes;
}

// The panel at 800 x 480 with the window at the screen's corner: where its controls are.
constexpr int kTickerEdit[] = {300, 435};
constexpr int kNowhere[] = {400, 20}; // no control: a press there drops the focus
constexpr int kStopAll[] = {746, 393};
constexpr int kPauseAll[] = {690, 394};
constexpr int kMute[] = {368, 392};
constexpr int kHelp[] = {726, 135};

TEST(PlayerKeys, EveryKeyAndButtonOfTheWindowActsAlsoOnTheHiddenPanel) {
    TempDir dir;
    const std::string profile = ComputedProfile(dir, UserNameOf(::geteuid()));
    ASSERT_EQ(RunPlayer(dir, {}).exitCode, 0);
    // Channel 1 does not loop: the next-file key pauses it at once.
    OnProfile(profile, "UPDATE tb_control SET loop = 0 WHERE channel = 1");

    XvfbDisplay x(dir);
    ASSERT_FALSE(x.display().empty()) << x.error();
    Desk desk(x.display());
    ASSERT_TRUE(desk.ok());
    ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    ScopedEnv display("DISPLAY", x.display().c_str());
    ScopedEnv host("U3_HOST_EXEC_PATH", (dir / "host").c_str());
    ScopedEnv data("U3_APP_DATA_PATH", (dir / "data").c_str());
    ScopedEnv serial("U3_DEVICE_SERIAL", nullptr);
    ProgramProcess player(LUMIVEX_BIN, dir, {"--startx=0", "--starty=0"});
    const Window window = desk.WaitForWindow("Lumivex Player", player);
    ASSERT_NE(window, 0u) << player.Wait().err;

    // SDL takes the first press after the pointer came into the window for the window's own.
    desk.Click(kNowhere[0], kNowhere[1]);
    desk.Click(kTickerEdit[0], kTickerEdit[1]); // the ticker's edit box takes the keys...
    desk.Key(XK_F4);                            // ...but not F4: the ticker off
    desk.Click(kNowhere[0], kNowhere[1]);
    desk.Key(XK_i);  // channel 2 current
    desk.Key(XK_n);  // its next file: it pauses, as it does not loop
    desk.Key(XK_o);  // French
    desk.Key(XK_F2); // channel 1 paused, channel 2 playing again
    desk.Key(XK_F1);
    desk.Key(XK_F11);
    desk.Click(kStopAll[0], kStopAll[1], 3); // the panel hidden, by a right click on a button
    desk.Click(kStopAll[0], kStopAll[1]);    // every channel stopped
    desk.Click(kPauseAll[0], kPauseAll[1]);  // playing
    desk.Key(XK_F3);                         // stopped
    desk.Click(kMute[0], kMute[1]);          // channel 2 muted
    desk.Move(window, 40, 30);
    desk.Key(XK_Return, true); // full screen, which keeps the window's place
    desk.Key(XK_Escape);
    const ProgramRun run = player.Wait();
    ASSERT_FALSE(run.hung);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(WithoutRendererWarning(run.err), "");

    EXPECT_EQ(OnProfile(profile, "SELECT visible FROM tb_ticker"), "0");
    EXPECT_EQ(OnProfile(profile, "SELECT DISTINCT curchan FROM tb_control"), "1");
    EXPECT_EQ(OnProfile(profile, "SELECT selection FROM tb_language LIMIT 1"), "3");
    EXPECT_EQ(OnProfile(profile, "SELECT visible, fullscreen, orgx, orgy FROM tb_others"),
              "0|1|40|30");
    EXPECT_EQ(OnProfile(profile, "SELECT DISTINCT mute FROM tb_control WHERE channel = 1"), "1");
    EXPECT_EQ(OnProfile(profile, "SELECT DISTINCT mute FROM tb_control WHERE channel = 0"), "0");
    // Each action one change: paused by F2, stopped and played by the hidden buttons, stopped by
    // F3; channel 2 was paused first by the next-file key, so F2 played it.
    EXPECT_EQ(History(profile, "play || stop", 0), "10,00,01,10,01");
    EXPECT_EQ(History(profile, "play || stop", 1), "10,00,10,01,10,01");
}

// Help, as a person asks for it: F1 and the help button start the desktop's default browser (a
// test browser that writes down its arguments) on the home page the player was built with.
TEST(PlayerKeys, F1AndTheHelpButtonOpenTheHomePageInTheDefaultBrowser) {
    TempDir dir;
    XvfbDisplay x(dir);
    ASSERT_FALSE(x.display().empty()) << x.error();
    Desk desk(x.display());
    ASSERT_TRUE(desk.ok());
    XdgFolders xdg;
    xdg.Write("share1/applications/test-browser.desktop",
              "[Desktop Entry]\nType=Application\nName=Test\nExec=" LUMIVEX_CHILD_REPORT " %u\n");
    xdg.Write("config/mimeapps.list",
              "[Default Applications]\nx-scheme-handler/http=test-browser.desktop\n");
    const std::string launched = xdg.Path("launched");
    std::filesystem::create_directories(launched);
    ScopedEnv log("LUMIVEX_ARGUMENT_LOG", (launched + "/arguments").c_str());
    ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    ScopedEnv display("DISPLAY", x.display().c_str());
    ScopedEnv host("U3_HOST_EXEC_PATH", (dir / "host").c_str());
    ScopedEnv data("U3_APP_DATA_PATH", (dir / "data").c_str());
    ScopedEnv serial("U3_DEVICE_SERIAL", nullptr);
    FileWritten written(launched);
    ProgramProcess player(LUMIVEX_BIN, dir, {"--startx=0", "--starty=0"});
    const Window window = desk.WaitForWindow("Lumivex Player", player);
    ASSERT_NE(window, 0u) << player.Wait().err;

    const std::string homePage = std::string(LUMIVEX_HOME_PAGE) + '\0';
    desk.Click(kNowhere[0], kNowhere[1]);
    desk.Key(XK_F1);
    ASSERT_TRUE(written.Wait("arguments", player)) << "F1 started no browser";
    EXPECT_EQ(ReadWholeFile(launched + "/arguments"), homePage);
    std::filesystem::remove(launched + "/arguments");
    desk.Click(kHelp[0], kHelp[1]);
    ASSERT_TRUE(written.Wait("arguments", player)) << "the help button started no browser";
    EXPECT_EQ(ReadWholeFile(launched + "/arguments"), homePage);

    desk.Key(XK_Escape);
    const ProgramRun run = player.Wait();
    ASSERT_FALSE(run.hung);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(WithoutRendererWarning(run.err), "");
}

} // namespace

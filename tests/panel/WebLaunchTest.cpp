// The web page launch for real: a test browser installed in XDG folders of the test's own is
// started through the lookup and the process start, and reports what it was given. Which
// addresses are launched and how they arrive (one argument, byte for byte), the failures, the
// home page of the build, and the help button and F1 reaching it.
#include "panel/WebLaunch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PanelFixture.h"
#include "platform/framework/Message.h"
#include "platform/os/ChildReaper.h"
#include "support/XdgFolders.h"

namespace {

const std::string kBrowser = LUMIVEX_CHILD_REPORT;
// Far beyond a start on a loaded machine: only a browser that never ends gets there.
constexpr std::chrono::seconds kReapLimit{60};

// Bytes are copied as they are, so the NULs that end each logged argument survive. A file that
// cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The test browser as the desktop's default for http, its arguments written to a log.
class TestBrowser {
public:
    // `exec` goes into the desktop entry unchanged, so a caller writes it with the escaping the
    // entry format asks for. Without an argument the address follows a fixed option, which shows
    // that the two arrive as separate arguments.
    explicit TestBrowser(const std::string& exec = kBrowser + " --new-window %u")
        : log_("LUMIVEX_ARGUMENT_LOG", xdg_.Path("arguments").c_str()),
          process_("LUMIVEX_PROCESS_LOG", xdg_.Path("process").c_str()) {
        xdg_.Write("share1/applications/test-browser.desktop",
                   "[Desktop Entry]\nType=Application\nName=Test\nIcon=test-icon\nExec=" + exec +
                       "\n");
        // Only the http scheme gets a handler, yet the tests launch https addresses through it
        // too: the lookup has to use the http default for both.
        xdg_.Write("config/mimeapps.list",
                   "[Default Applications]\nx-scheme-handler/http=test-browser.desktop\n");
    }

    // What the browser was started with once it has ended; "<not started>" when it never ran.
    std::string Arguments() {
        // The log is complete only after the browser has ended, so the wait comes before the look
        // at the file.
        EXPECT_TRUE(os::WaitUntilChildrenReaped(kReapLimit));
        const std::string path = xdg_.Path("arguments");
        if (!std::filesystem::exists(path))
            return "<not started>";
        const std::string arguments = ReadFile(path);
        // Removed so that the next call reports the next launch alone. A log left behind would
        // make a refused address look launched.
        std::filesystem::remove(path);
        return arguments;
    }
    // Does not wait itself: call it after Arguments(), which returns once the browser has ended.
    std::string Process() { return ReadFile(xdg_.Path("process")); }
    std::string Entry() const { return xdg_.Path("share1/applications/test-browser.desktop"); }

private:
    // Declared before the two variables because their initializers ask it for paths, and members
    // are initialized in order of declaration.
    XdgFolders xdg_;
    ScopedEnv log_, process_;
};

TEST(WebLaunch, OnlyWebAddressesWithoutControlsAreLaunchedEachAsOneArgument) {
    TestBrowser browser;
    struct Case {
        std::string address;
        bool launched;
    };
    // The last row gives its length, 20 characters of address plus a NUL and an x, because a plain
    // literal would end at the NUL and become a valid address.
    const Case cases[] = {
        {"https://example.org/", true},
        {"http://example.org/a b?c=\"d\";e|f&g=$(id)`x`'y'%u%%\\", true},
        {"HTTPS://Example.org/", true},
        {"https://例え.jp/パス", true},
        {"https://example.org/" + std::string(5000, 'x'), true},
        {"", false},
        {"http://", false},
        {"https://", false},
        {"ftp://example.org/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {" https://example.org/", false},
        {"-https://example.org/", false},
        {"httpx://example.org/", false},
        {"https://example.org/\nsecond", false},
        {"https://example.org/\r", false},
        {"https://example.org/\tx", false},
        {"https://example.org/\x7f", false},
        {"https://example.org/\xc2\x85", false}, // NEL, a C1 control
        {std::string("https://example.org/\0x", 22), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(LaunchBrowser(c.address), c.launched ? S_OK : E_INVALIDARG);
        // The log holds each argument followed by a NUL, so spaces, quotes or a % that split or
        // changed the address would show. The NUL is built as a string of one character, since the
        // literal "\0" would append nothing.
        EXPECT_EQ(browser.Arguments(),
                  c.launched ? "--new-window" + std::string(1, '\0') + c.address + '\0'
                             : "<not started>");
    }
}

TEST(WebLaunch, TheBrowserStartsCleanInASessionOfItsOwn) {
    TestBrowser browser(kBrowser);
    ASSERT_EQ(LaunchBrowser("https://example.org/"), S_OK);
    EXPECT_EQ(browser.Arguments(), std::string("https://example.org/") + '\0')
        << "without a field code the address comes last";
    const std::string process = browser.Process();
    // Only the three standard descriptors may be open in the browser: one inherited from the test
    // process would lengthen the first line.
    EXPECT_TRUE(process.starts_with("fds 0 1 2\nstdin /dev/null\n")) << process;
    EXPECT_TRUE(process.ends_with("session-leader yes\n")) << process;
}

TEST(WebLaunch, QuotingAndFieldCodesOfTheEntryReachTheBrowser) {
    // Backslashes are undone three times. The eight in the source are four in the entry, two once
    // its string value is read and one once the quotes are resolved; the four before $dollar end
    // as none.
    TestBrowser browser(kBrowser +
                        " \"two words\" \"back\\\\\\\\slash\" \\\\$dollar --name=%c %i %k "
                        "--url=%u");
    ASSERT_EQ(LaunchBrowser("https://example.org/"), S_OK);
    // Seven words of the entry become eight arguments, as %i expands to two, --icon and the icon's
    // name. %k gives the path of the entry itself.
    const std::vector<std::string> expected = {
        "two words", "back\\slash", "$dollar",       "--name=Test",
        "--icon",    "test-icon",   browser.Entry(), "--url=https://example.org/"};
    std::string joined;
    for (const std::string& argument : expected)
        joined += argument + '\0';
    EXPECT_EQ(browser.Arguments(), joined);
}

TEST(WebLaunch, FailuresOfTheLookupAndTheStartAreReturned) {
    {
        XdgFolders nothing;
        // No handler at all and, below, a handler whose program does not exist give the same
        // result.
        EXPECT_EQ(LaunchBrowser("https://example.org/"), MakeHResult(0x80070002u));
    }
    {
        TestBrowser missing("/lumivex-not-installed/browser %u");
        EXPECT_EQ(LaunchBrowser("https://example.org/"), MakeHResult(0x80070002u));
    }
    {
        // The quote is never closed: the entry is found, but its command line cannot be split, so
        // nothing is started.
        TestBrowser broken(kBrowser + " \"%u");
        EXPECT_EQ(LaunchBrowser("https://example.org/"), E_INVALID_DATA);
        EXPECT_EQ(broken.Arguments(), "<not started>");
    }
}

TEST(WebLaunch, HomePageIsTheBuildsAddress) {
    EXPECT_STREQ(HomePageAddress(), LUMIVEX_HOME_PAGE);
    TestBrowser browser;
    EXPECT_EQ(OpenHomePage(), S_OK);
    EXPECT_EQ(browser.Arguments(), std::string("--new-window") + '\0' + LUMIVEX_HOME_PAGE + '\0');
}

class HelpButton : public paneltest::PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        Build();
        LayoutPanel(800, 480);
    }
};

TEST_F(HelpButton, ButtonAndF1OpenTheHomePageAlsoWithThePanelHidden) {
    TestBrowser browser;
    const std::string expected = std::string("--new-window") + '\0' + LUMIVEX_HOME_PAGE + '\0';
    // Taken before the first launch, to be compared after the last.
    const std::string feedback = FeedbackText();
    OnGUIEvent(gui::EVENT_BUTTON_CLICKED, IDC_HELP, nullptr, nullptr);
    EXPECT_EQ(browser.Arguments(), expected);
    for (bool visible : {true, false}) {
        g_bPanelVisible = visible;
        framework::Message f1;
        f1.type = framework::MessageType::KeyDown;
        f1.key = framework::vk::F1;
        // Starts as false, so only MsgProc can make the check below pass.
        bool noFurtherProcessing = false;
        MsgProc(f1, noFurtherProcessing);
        EXPECT_TRUE(noFurtherProcessing);
        EXPECT_EQ(browser.Arguments(), expected) << "panel visible " << visible;
    }
    EXPECT_EQ(FeedbackText(), feedback) << "nothing on the feedback line";
    EXPECT_TRUE(os::RecordedBoxes().empty());
}

} // namespace

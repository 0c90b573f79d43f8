// The file dialogs with a stub chooser first on PATH that logs its arguments and answers as the
// test says: paths of every kind of byte come back whole, each call has its own separator, the
// filters match endings in any case, the dialog is attached to the window, a large selection
// comes back whole; cancel, a chooser that cannot run (the in-panel chooser answers), answers
// that are refused, nobody at the window, a full screen, no display, and kdialog when zenity is
// missing.
#include "platform/os/FileDialog.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <filesystem>
#include <fstream>

#include "platform/os/DesktopChooser.h"
#include "support/StubChooser.h"

namespace {

namespace fs = std::filesystem;

// The fixture puts a fake desktop in place of the real one: SetUp installs a host whose callbacks
// read and change the fields below, and each test then calls os::ShowFileDialog and checks both
// the answer and the arguments the stub logged. The callbacks hold this, so TearDown must put an
// empty host in their place before the fixture dies.
class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "media");
        os::FileDialogHost host;
        // Both flags are read when the dialog asks, not copied here, so a test can flip them
        // between two dialogs without setting the host again.
        host.unattended = [this] { return unattended; };
        host.fullScreen = [this] { return fullScreen; };
        host.window = [] { return std::string("4711"); };
        // The path is fixed and no test creates it, so finding it in an answer proves that this
        // chooser gave it, while the counter shows how often it was asked.
        host.inPanelChooser = [this](const os::FileDialogRequest&) {
            ++inPanelCalls;
            return os::FileDialogAnswer{true, {"/in/panel.mpg"}};
        };
        // The modal loop's rounds, without a window.
        host.waitModal = [](const std::function<int()>& fd, const std::function<bool()>& step) {
            // step runs before the first poll, so a dialog that is already finished ends at once.
            // The descriptor is asked for anew in each round; when it is negative, poll gets a
            // count of 0 and merely sleeps its 10 ms.
            while (!step()) {
                pollfd ready{fd(), POLLIN, 0};
                ::poll(&ready, ready.fd >= 0 ? 1 : 0, 10);
            }
            return true;
        };
        os::SetFileDialogHost(std::move(host));
    }
    void TearDown() override { os::SetFileDialogHost({}); }

    void Answer(const std::vector<std::string>& paths, int exitCode = 0) {
        stub.Answer(paths, exitCode);
    }
    std::vector<std::vector<std::string>> Calls() const { return stub.Calls(); }
    std::string MakeFile(const std::string& relative) {
        const std::string path = dir / ("media/" + relative);
        // The relative name may bring folders of its own, as the one with 200 letters d does, so
        // the parent is made first; without it the stream would not open and no file would exist.
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << "x";
        return path;
    }
    static os::FileDialogRequest OpenSeveral() {
        os::FileDialogRequest request;
        request.multiple = true;
        // An empty list of endings stands for every file and becomes the pattern * in the
        // chooser's arguments.
        request.filters = {{"Media (.mpg;.jpg)", {"mpg", "jpg"}}, {"All Files (*.*)", {}}};
        request.folder = "/srv/shows";
        return request;
    }
    static bool Has(const std::vector<std::string>& args, const std::string& arg) {
        return StubChooser::Has(args, arg);
    }

    TempDir dir;
    // Built from dir, so it must stay declared after it: members are made in this order and
    // destroyed in reverse.
    StubChooser stub{dir};
    ScopedEnv display_{"DISPLAY", ":47"};
    bool unattended = false;
    bool fullScreen = false;
    int inPanelCalls = 0;
};

TEST_F(FileDialogTest, EveryByteOfEveryPathComesBackAndTheArgumentsSayWhatIsAsked) {
    // Each name holds something that breaks a careless hand-over: quotes, a percent sign and a
    // bar, a line break inside the name, bytes outside ASCII, great length, and text that looks
    // like the separator option itself.
    const std::vector<std::string> paths = {
        MakeFile("it's 100% \"new\" | a;b.mpg"), MakeFile("two\nlines.JPG"),
        MakeFile("Grüße ünd 日本語.mpg"),
        MakeFile(std::string(200, 'd') + "/" + std::string(120, 'f') + ".mpg"),
        MakeFile("--separator=|x|.mpg")};
    // The folder and the file name give 200 + 1 + 124 = 325 bytes by themselves, so this holds
    // wherever the temporary folder lies.
    ASSERT_GT(paths[3].size(), 259u);
    Answer(paths);
    const os::FileDialogAnswer answer = os::ShowFileDialog(OpenSeveral());
    ASSERT_TRUE(answer.chosen);
    EXPECT_EQ(answer.paths, paths);
    EXPECT_EQ(inPanelCalls, 0);
    const auto calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    const std::vector<std::string>& args = calls[0];
    EXPECT_EQ(args[0], "--file-selection");
    EXPECT_TRUE(Has(args, "--multiple"));
    EXPECT_TRUE(Has(args, "--attach=4711"));
    // The request names the folder without a slash at its end; the slash has to be added, since it
    // tells zenity to start in that folder and not to preselect an entry called shows.
    EXPECT_TRUE(Has(args, "--filename=/srv/shows/"));
    // Each letter becomes a bracket with both cases, so mpg turns into *.[mM][pP][gG] and a file
    // ending in .MPG is listed too.
    EXPECT_TRUE(Has(args, "--file-filter=Media (.mpg;.jpg) | *.[mM][pP][gG] *.[jJ][pP][gG]"));
    EXPECT_TRUE(Has(args, "--file-filter=All Files (*.*) | *"));
    EXPECT_FALSE(Has(args, "--save"));

    // The stub still has its answer from above. This second run is there for its logged arguments,
    // which are added after those of the first.
    os::ShowFileDialog(OpenSeveral());
    const auto twice = Calls();
    ASSERT_EQ(twice.size(), 2u);
    // Returns the whole option, not the bare separator; rfind from position 0 matches at the start
    // of the argument alone. An empty string means the option was not passed.
    auto separator = [](const std::vector<std::string>& a) {
        for (const std::string& arg : a)
            if (arg.rfind("--separator=", 0) == 0)
                return arg;
        return std::string();
    };
    EXPECT_NE(separator(twice[0]), "");
    EXPECT_NE(separator(twice[0]), separator(twice[1])) << "a new separator for each call";
}

// The old dialog's 4096-character buffer took a large selection for a cancel.
TEST_F(FileDialogTest, ALargeSelectionComesBackWhole) {
    std::vector<std::string> paths;
    // Each name has at least 12 + 1 + 40 + 4 = 57 bytes, so 300 of them pass 17,000 bytes even
    // before the folders are counted.
    for (int i = 0; i < 300; ++i)
        paths.push_back(
            MakeFile("clip number " + std::to_string(i) + std::string(40, '_') + ".mpg"));
    Answer(paths);
    const os::FileDialogAnswer answer = os::ShowFileDialog(OpenSeveral());
    EXPECT_TRUE(answer.chosen);
    EXPECT_EQ(answer.paths, paths);
}

TEST_F(FileDialogTest, ASaveAsksBeforeReplacingAndTakesANewName) {
    os::FileDialogRequest request;
    request.save = true;
    request.filters = {{"Profiles (.qpf)", {"qpf"}}};
    // media/lobby is never created: a save has to accept a path that does not exist yet, which an
    // open refuses. The name also comes back as typed, without .qpf added.
    Answer({dir / "media/lobby"});
    const os::FileDialogAnswer answer = os::ShowFileDialog(request);
    ASSERT_TRUE(answer.chosen);
    EXPECT_EQ(answer.paths, std::vector<std::string>{dir / "media/lobby"});
    const auto args = Calls().at(0);
    EXPECT_TRUE(Has(args, "--save"));
    EXPECT_TRUE(Has(args, "--confirm-overwrite"));
    EXPECT_FALSE(Has(args, "--multiple"));
    EXPECT_TRUE(Has(args, "--file-filter=Profiles (.qpf) | *.[qQ][pP][fF]"));
}

TEST_F(FileDialogTest, CancelRefusalsAndAChooserThatCannotRun) {
    Answer({}, 1);
    EXPECT_FALSE(os::ShowFileDialog(OpenSeveral()).chosen) << "cancelled";
    EXPECT_EQ(inPanelCalls, 0);

    // 127 is the shell's exit code for a command that was not found. The stub prints a valid path
    // all the same, and that path must not be used.
    Answer({MakeFile("a.mpg")}, 127);
    os::FileDialogAnswer answer = os::ShowFileDialog(OpenSeveral());
    EXPECT_EQ(inPanelCalls, 1) << "zenity could not run: the in-panel chooser answers";
    EXPECT_EQ(answer.paths, std::vector<std::string>{"/in/panel.mpg"});

    // Each list breaks one rule: a relative path, a missing file beside a good one, and a folder
    // instead of a file. One bad path spoils the whole answer.
    for (const std::vector<std::string>& refused :
         {std::vector<std::string>{"relative/a.mpg"},
          std::vector<std::string>{MakeFile("b.mpg"), dir / "media/missing.mpg"},
          std::vector<std::string>{dir / "media"}}) {
        Answer(refused);
        EXPECT_FALSE(os::ShowFileDialog(OpenSeveral()).chosen) << refused.back();
    }
    // Still the one call from the 127 case: a refused answer counts as a cancel and does not lead
    // to the in-panel chooser.
    EXPECT_EQ(inPanelCalls, 1);
}

TEST_F(FileDialogTest, WhoAnswersWithoutTheDesktopsChooser) {
    Answer({MakeFile("a.mpg")});
    unattended = true;
    EXPECT_FALSE(os::ShowFileDialog(OpenSeveral()).chosen) << "nobody at the window";
    unattended = false;
    fullScreen = true;
    EXPECT_EQ(os::ShowFileDialog(OpenSeveral()).paths, std::vector<std::string>{"/in/panel.mpg"});
    fullScreen = false;
    {
        ScopedEnv noDisplay("DISPLAY", nullptr);
        os::ShowFileDialog(OpenSeveral());
    }
    // One call for the full screen and one for the missing display; with nobody at the window
    // nothing was asked at all.
    EXPECT_EQ(inPanelCalls, 2);
    EXPECT_TRUE(Calls().empty()) << "the stub never ran";

    os::SetScriptedFileDialog([](const os::FileDialogRequest&) {
        return os::FileDialogAnswer{true, {"/scripted"}};
    });
    EXPECT_EQ(os::ShowFileDialog(OpenSeveral()).paths, std::vector<std::string>{"/scripted"});
    // TearDown resets the host but not the scripted dialog, so it has to be cleared here or it
    // would answer in later tests.
    os::SetScriptedFileDialog(nullptr);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(FileDialogTest, KDialogWhenZenityIsMissing) {
    fs::remove(dir / "bin/zenity");
    stub.Install("kdialog");
    const std::vector<std::string> paths = {MakeFile("a b.mpg"), MakeFile("c'd.jpg")};
    {
        // PATH is narrowed to the stub's folder, or a zenity installed on the machine would be
        // found before kdialog is tried.
        ScopedEnv path("PATH", (dir / "bin").c_str());
        Answer(paths);
        EXPECT_EQ(os::ShowFileDialog(OpenSeveral()).paths, paths);
    }
    const auto args = Calls().at(0);
    EXPECT_TRUE(Has(args, "--getopenfilename"));
    EXPECT_TRUE(Has(args, "--multiple"));
    EXPECT_TRUE(Has(args, "--separate-output"));
    EXPECT_TRUE(Has(args, "--attach"));
    // kdialog gets all filters in one argument, one per line, with the endings in plain lower case
    // and not in zenity's brackets.
    EXPECT_TRUE(Has(args, "Media (.mpg;.jpg) (*.mpg *.jpg)\nAll Files (*.*) (*)"));
}

TEST(FileFilter, EndingsMatchInAnyCase) {
    const os::FileFilter media{"Media", {"mpg", "jpeg"}};
    // A match needs a name, a dot and then the whole ending: mpg has no dot, .mpg has nothing
    // before it, d.xmpg has another letter after the dot, and e.jpe is just the start of jpeg.
    const std::pair<const char*, bool> cases[] = {
        {"a.mpg", true}, {"A.MPG", true}, {"b.JpEg", true},  {"c.mpg.txt", false},
        {"mpg", false},  {".mpg", false}, {"d.xmpg", false}, {"e.jpe", false},
    };
    for (const auto& [name, matches] : cases)
        EXPECT_EQ(os::MatchesFilter(media, name), matches) << name;
    EXPECT_TRUE(os::MatchesFilter({"All", {}}, "anything"));
}

TEST(ChooserOutput, OneLineEndAtTheEndIsNotPartOfThePath) {
    // The text splits into /a plus a line end and /b plus two. One line end is taken off the end
    // of the whole output, so the first path keeps its own and the second keeps one of two.
    EXPECT_EQ(os::SplitChooserOutput("/a\n|s|/b\n\n", "|s|"),
              (std::vector<std::string>{"/a\n", "/b\n"}));
    EXPECT_TRUE(os::SplitChooserOutput("\n", "|s|").empty());
}

} // namespace

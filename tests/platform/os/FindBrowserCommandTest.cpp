// The default browser lookup against XDG folders of the test's own: the order of the
// mimeapps.list files (desktop-specific first, config before data), defaults before
// associations, removed associations, hidden and TryExec entries, entries in subfolders, the
// fallbacks from http to text/html to x-www-browser, and the failures.
#include "platform/os/FindBrowserCommand.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/XdgFolders.h"

namespace {

// more lands in the same group right after Exec, so it has to consist of whole lines.
std::string App(const std::string& exec, const std::string& more = "") {
    return "[Desktop Entry]\nType=Application\nName=App\nExec=" + exec + "\n" + more;
}

// The text ends inside its group with a line break, so a caller can append further type lines, as
// the text/html rows do.
std::string Defaults(const std::string& type, const std::string& ids) {
    return "[Default Applications]\n" + type + "=" + ids + "\n";
}

constexpr const char* kHttp = "x-scheme-handler/http";

// One row is a set of files, the result they must give and, on success, what was found. Rows that
// fail carry null for the last two fields, so those may be read after the check for S_OK alone.
struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files; // relative path, text
    HRESULT expected;
    // The empty string says that no desktop entry is involved: x-www-browser is found as a
    // program, and the path in the result stays empty.
    const char* desktopFile; // relative; "" for x-www-browser
    // A value with a slash is a file below the test's own folder; one without is compared as it
    // stands in Exec.
    const char* program;     // the first argument, when found
};

TEST(FindBrowserCommand, FollowsTheXdgOrderAndRules) {
    // Each entry runs a program called like its own file, so the first argument of the result
    // tells which entry was chosen.
    const std::string a = App("a %u"), b = App("b %u"), c = App("c %u");
    const std::string hidden = App("h %u", "Hidden=true\n");
    // The program named by TryExec does not exist, so the entry must be passed over as if it were
    // not installed.
    const std::string missingTry = App("t %u", "TryExec=lumivex-not-installed\n");
    // As the rows use them, config and data are the user's folders, etc1 and etc2 the config
    // folders, share1 and share2 the data folders, each in falling importance. Where the lumi,
    // other and plain lists all name an entry, lumi's b.desktop wins; without lumi's list it is
    // other's c.desktop. A removal works downwards: one in config takes a.desktop out of share1's
    // cache, while one in etc1 leaves config's own association alone. In the last row a broken
    // Exec ends the search with an error, although b.desktop is next in the list.
    const Case cases[] = {
        {"user default",
         {{"data/applications/a.desktop", a},
          {"config/mimeapps.list", Defaults(kHttp, "a.desktop")}},
         S_OK,
         "data/applications/a.desktop",
         "a"},
        {"desktop-specific file before the plain one, names lowered, in the desktops' order",
         {{"share1/applications/a.desktop", a},
          {"share1/applications/b.desktop", b},
          {"share1/applications/c.desktop", c},
          {"config/mimeapps.list", Defaults(kHttp, "a.desktop")},
          {"config/other-mimeapps.list", Defaults(kHttp, "c.desktop")},
          {"config/lumi-mimeapps.list", Defaults(kHttp, "b.desktop")}},
         S_OK,
         "share1/applications/b.desktop",
         "b"},
        {"a later desktop's file still before the plain one",
         {{"share1/applications/a.desktop", a},
          {"share1/applications/c.desktop", c},
          {"config/mimeapps.list", Defaults(kHttp, "a.desktop")},
          {"config/other-mimeapps.list", Defaults(kHttp, "c.desktop")}},
         S_OK,
         "share1/applications/c.desktop",
         "c"},
        {"config home before config folders before data home before data folders",
         {{"share2/applications/a.desktop", a},
          {"share2/applications/b.desktop", b},
          {"share2/applications/c.desktop", c},
          {"etc1/mimeapps.list", Defaults(kHttp, "b.desktop")},
          {"etc2/mimeapps.list", Defaults(kHttp, "c.desktop")},
          {"data/applications/mimeapps.list", Defaults(kHttp, "a.desktop")},
          {"share1/applications/mimeapps.list", Defaults(kHttp, "a.desktop")}},
         S_OK,
         "share2/applications/b.desktop",
         "b"},
        {"a default not installed: the next in its list, then the next file",
         {{"share1/applications/b.desktop", b},
          {"etc1/mimeapps.list", Defaults(kHttp, "gone.desktop;also-gone.desktop")},
          {"etc2/mimeapps.list", Defaults(kHttp, "gone.desktop;b.desktop")}},
         S_OK,
         "share1/applications/b.desktop",
         "b"},
        {"the user's hidden entry hides the system's of the same id",
         {{"data/applications/a.desktop", hidden},
          {"share1/applications/a.desktop", a},
          {"share1/applications/b.desktop", b},
          {"config/mimeapps.list", Defaults(kHttp, "a.desktop;b.desktop")}},
         S_OK,
         "share1/applications/b.desktop",
         "b"},
        {"an entry whose TryExec is missing does not count",
         {{"share1/applications/t.desktop", missingTry},
          {"share1/applications/a.desktop", a},
          {"config/mimeapps.list", Defaults(kHttp, "t.desktop;a.desktop")}},
         S_OK,
         "share1/applications/a.desktop",
         "a"},
        {"an id with dashes in a subfolder",
         {{"share1/applications/vendor/web-browser.desktop", a},
          {"config/mimeapps.list", Defaults(kHttp, "vendor-web-browser.desktop")}},
         S_OK,
         "share1/applications/vendor/web-browser.desktop",
         "a"},
        {"ids that would leave the folders are refused",
         {{"a.desktop", a}, {"config/mimeapps.list", Defaults(kHttp, "../../a.desktop")}},
         MakeHResult(0x80070002u),
         nullptr,
         nullptr},
        {"added associations when no default",
         {{"share1/applications/a.desktop", a},
          {"share1/applications/b.desktop", b},
          {"etc1/mimeapps.list", "[Added Associations]\nx-scheme-handler/http=b.desktop;\n"},
          {"share1/applications/mimeinfo.cache",
           "[MIME Cache]\nx-scheme-handler/http=a.desktop;\n"}},
         S_OK,
         "share1/applications/b.desktop",
         "b"},
        {"the cache, less what a more important level removed",
         {{"share1/applications/a.desktop", a},
          {"share1/applications/b.desktop", b},
          {"config/mimeapps.list", "[Removed Associations]\nx-scheme-handler/http=a.desktop\n"},
          {"share1/applications/mimeinfo.cache",
           "[MIME Cache]\nx-scheme-handler/http=a.desktop;b.desktop;\n"}},
         S_OK,
         "share1/applications/b.desktop",
         "b"},
        {"a removal takes nothing from a more important level",
         {{"share1/applications/a.desktop", a},
          {"config/mimeapps.list", "[Added Associations]\nx-scheme-handler/http=a.desktop\n"},
          {"etc1/mimeapps.list", "[Removed Associations]\nx-scheme-handler/http=a.desktop\n"}},
         S_OK,
         "share1/applications/a.desktop",
         "a"},
        {"any default before any association",
         {{"share1/applications/a.desktop", a},
          {"share1/applications/b.desktop", b},
          {"config/mimeapps.list", "[Added Associations]\nx-scheme-handler/http=a.desktop\n"},
          {"share2/applications/mimeapps.list", Defaults(kHttp, "b.desktop")}},
         S_OK,
         "share1/applications/b.desktop",
         "b"},
        {"no http handler: text/html",
         {{"share1/applications/a.desktop", a},
          {"share1/applications/b.desktop", b},
          {"config/mimeapps.list",
           Defaults("text/html", "b.desktop") + "x-scheme-handler/https=a.desktop\n"}},
         S_OK,
         "share1/applications/b.desktop",
         "b"},
        {"an http handler that is not installed: text/html",
         {{"share1/applications/b.desktop", b},
          {"config/mimeapps.list", Defaults(kHttp, "gone.desktop") + "text/html=b.desktop\n"}},
         S_OK,
         "share1/applications/b.desktop",
         "b"},
        {"neither: x-www-browser on PATH",
         {{"bin/x-www-browser", "#!/bin/sh\n"},
          {"config/mimeapps.list", Defaults(kHttp, "gone.desktop")}},
         S_OK,
         "",
         "bin/x-www-browser"},
        {"nothing at all",
         {{"bin/x-www-browser", "not executable"}},
         MakeHResult(0x80070002u),
         nullptr,
         nullptr},
        {"the chosen entry's Exec cannot be read",
         {{"share1/applications/a.desktop", App("a \"%u")},
          {"share1/applications/b.desktop", b},
          {"config/mimeapps.list", Defaults(kHttp, "a.desktop;b.desktop")}},
         E_INVALID_DATA,
         nullptr,
         nullptr},
    };
    // This c hides the entry text of the same name above, which is no longer needed once the table
    // is built.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New folders for each row, so that no list or entry of an earlier row can decide a later
        // one.
        XdgFolders xdg;
        for (const auto& [relative, text] : c.files)
            xdg.Write(relative, text);
        const std::string browser = xdg.dir() / "bin/x-www-browser";
        // The row's name decides here: the row starting with neither gets its browser made
        // executable. The row called nothing at all has a file at the same path but leaves it
        // without that right, so it must not be found. Renaming the first of them would change
        // what it tests.
        if (std::string(c.name).starts_with("neither"))
            ::chmod(browser.c_str(), 0755);
        os::BrowserCommand command;
        // A wrong result ends the whole test, so the rows after it do not run; the trace above
        // names the row.
        ASSERT_EQ(os::FindBrowserCommand(&command), c.expected);
        if (c.expected != S_OK)
            continue;
        // The first character is read without a null check, which works because rows with null
        // have left the loop just before.
        const std::string file = *c.desktopFile != '\0' ? xdg.dir() / c.desktopFile : "";
        EXPECT_EQ(command.desktopFile, file);
        const std::string program = std::string(c.program).find('/') != std::string::npos
                                        ? xdg.dir() / c.program
                                        : c.program;
        // Must stop the test when it fails, since the next line reads the first element.
        ASSERT_FALSE(command.command.arguments.empty());
        EXPECT_EQ(command.command.arguments[0], program);
    }
}

TEST(FindBrowserCommand, UnsetAndRelativeFolderVariablesFallBackToTheDefaults) {
    // The folders come first and the variables after them, so the values below replace the ones
    // this test starts with, and they are undone in reverse order before the folders go.
    XdgFolders xdg;
    const std::string a = App("a %u");
    // Relative values are not folders: the home's defaults stand in for the home variables.
    ScopedEnv configHome("XDG_CONFIG_HOME", "config");
    // A null value leaves the variable unset, so this is the unset case beside the relative one
    // above.
    ScopedEnv dataHome("XDG_DATA_HOME", nullptr);
    // This list holds a relative folder and, after the colon, an empty one.
    ScopedEnv dataDirs("XDG_DATA_DIRS", "share1:");
    // Without a desktop there is no desktop-specific list to look for, just the plain
    // mimeapps.list.
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", nullptr);
    xdg.Write("home/.config/mimeapps.list", Defaults(kHttp, "a.desktop"));
    // A decoy below the folder that the relative value seems to name; its entry is not installed
    // anywhere.
    xdg.Write("config/mimeapps.list", Defaults(kHttp, "wrong.desktop"));
    xdg.Write("home/.local/share/applications/a.desktop", a);
    os::BrowserCommand command;
    ASSERT_EQ(os::FindBrowserCommand(&command), S_OK);
    // This path is reached through both defaults: the list in home/.config names a.desktop, and
    // the entry itself lies in home/.local/share.
    EXPECT_EQ(command.desktopFile, xdg.dir() / "home/.local/share/applications/a.desktop");
    // A null result pointer is answered with an error code, even though a browser could be found
    // here.
    EXPECT_EQ(os::FindBrowserCommand(nullptr), E_POINTER);
}

} // namespace

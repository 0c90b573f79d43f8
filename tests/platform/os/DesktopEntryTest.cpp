// Desktop entries: the Exec line split by the Desktop Entry rules (quoting, escapes, field
// codes, the address's place), the string escapes of the file, and what makes an entry one that
// can be started.
#include "platform/os/DesktopEntry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

// Holds characters that a shell or a second round of splitting would act on (?, &, =, quotes), so
// a test fails if the address is handled as anything but one finished argument.
const std::string kAddress = "https://example.org/?a=1&b=\"2\"";

// Brackets make the boundaries visible: "a b" shows as [a b], "a" and "b" as [a][b], and an empty
// argument as [].
std::string Shown(const std::vector<std::string>& arguments) {
    std::string shown;
    for (const std::string& argument : arguments)
        shown += "[" + argument + "]";
    return shown;
}

TEST(DesktopEntry, ExecLinesSplitWithTheAddressInItsPlace) {
    // The path, name and icon are what %k, %c and %i put in; the Exec line is left empty here and
    // filled in for each case.
    const os::DesktopEntry entry{"/apps/web.desktop", "", "Web Browser", "web-icon"};
    struct Case {
        const char* exec;
        std::vector<std::string> expected; // with kAddress put in; empty: the line is refused
    };
    const std::string a = kAddress;
    // An accepted line always yields at least the program and the address, which leaves the empty
    // list free to mean refused. Refused are an open quote, an unknown code, a lone % or backslash
    // at the end, two address codes, and %i inside a longer word, where its two arguments have no
    // place. A line with no program left is refused too: "%d" is removed and leaves nothing.
    const Case cases[] = {
        {"browser %u", {"browser", a}},
        {"browser", {"browser", a}}, // no field code: the address goes last
        {"browser %U", {"browser", a}},
        {"browser %f", {"browser", a}},
        {"browser --new-window %F", {"browser", "--new-window", a}},
        {"browser --url=%u --x", {"browser", "--url=" + a, "--x"}},
        {"\t browser \n %u  ", {"browser", a}},
        {"\"/opt/my browser/run\" %u", {"/opt/my browser/run", a}},
        {"browser \"say \\\"hi\\\" \\$HOME \\`x\\` \\\\ end\" %u",
         {"browser", "say \"hi\" $HOME `x` \\ end", a}},
        {"browser \"a\\qb\"", {"browser", "a\\qb", a}}, // not an escape inside quotes
        {"browser \"\" %u", {"browser", "", a}},
        {"browser pre\"mid dle\"post", {"browser", "premid dlepost", a}},
        {"my\\ browser %u", {"my browser", a}},
        {"browser \"%u\"", {"browser", "%u", a}}, // never inside quotes
        {"sh -c \"exec browser \\\"\\$1\\\"\" sh %u", {"sh", "-c", "exec browser \"$1\"", "sh", a}},
        {"browser 100%% %u", {"browser", "100%", a}},
        {"browser %i %c %k %u",
         {"browser", "--icon", "web-icon", "Web Browser", "/apps/web.desktop", a}},
        {"browser --name=%c", {"browser", "--name=Web Browser", a}},
        {"browser %d %D %n %N %v %m %u", {"browser", a}}, // deprecated: removed
        {"browser 'single' ;|&<>~*?#() %u", {"browser", "'single'", ";|&<>~*?#()", a}},
        {"browser \"unbalanced %u", {}},
        {"browser %x", {}},
        {"browser %", {}},
        {"browser \\", {}},
        {"browser %u %U", {}},
        {"browser --icon=%i", {}},
        {"%u", {}},
        {"%d", {}},
        {"  ", {}},
    };
    for (const Case& c : cases) {
        os::DesktopEntry withExec = entry;
        withExec.exec = c.exec;
        const std::optional<os::ExecCommand> command = os::SplitExec(withExec);
        if (c.expected.empty()) {
            // The message is built only if the check fails, which is when command holds a value,
            // so the dereference is never reached on an empty one.
            EXPECT_FALSE(command) << c.exec << " -> " << Shown(command->WithAddress(a));
            continue;
        }
        ASSERT_TRUE(command) << c.exec;
        EXPECT_EQ(Shown(command->WithAddress(a)), Shown(c.expected)) << c.exec;
    }
    // Without an icon %i yields no argument at all, not an --icon followed by an empty one.
    os::DesktopEntry noIcon = entry;
    noIcon.icon.clear();
    noIcon.exec = "browser %i %u";
    EXPECT_EQ(Shown(os::SplitExec(noIcon)->WithAddress(a)), Shown({"browser", a}));
}

TEST(DesktopEntry, StringEscapesAndLists) {
    EXPECT_EQ(os::UnescapeString(R"(a\sb\nc\td\re\\f\"g\$h\x\)"),
              std::string("a b\nc\td\re\\f\\\"g\\$h\\x\\"));
    // Spaces around an item are trimmed and the empty item between two semicolons is dropped,
    // while \; is a semicolon within an item: c\;d.desktop stays one name.
    EXPECT_EQ(os::SplitStringList(" a.desktop ; b.desktop;;c\\;d.desktop;"),
              (std::vector<std::string>{"a.desktop", "b.desktop", "c;d.desktop"}));
    EXPECT_TRUE(os::SplitStringList("").empty());
}

class DesktopFiles : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir_ / name;
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the path is returned. An existing file is replaced, which lets a loop reuse
        // one name.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    TempDir dir_;
};

TEST_F(DesktopFiles, OnlyStartableApplicationsCount) {
    const std::string tool = Write("tool", "#!/bin/sh\n");
    ::chmod(tool.c_str(), 0755);
    // This file is made without execute permission, so it exists on PATH and still must not count
    // as a program.
    const std::string plain = Write("plain", "");
    // PATH holds just the scratch folder, so the TryExec names are looked up there and what is
    // installed on the machine cannot change the result.
    ScopedEnv path("PATH", dir_.path().c_str());
    struct Case {
        const char* body; // after the group header
        bool startable;
    };
    // Case keeps only a pointer to the text, so these strings need names that outlive the table; a
    // temporary would leave the pointer dangling.
    const std::string tryTool = "Type=Application\nExec=b\nTryExec=" + tool + "\n";
    const std::string tryPlain = "Type=Application\nExec=b\nTryExec=" + plain + "\n";
    const Case cases[] = {
        {"Type=Application\nExec=b %u\n", true},
        {"Type = Application\nExec = b\n# a comment\n", true},
        {"Type=Application\nExec=b\nHidden=false\nTerminal=false\n", true},
        {"Type=Application\nExec=b\nTryExec=tool\n", true}, // found on PATH
        {tryTool.c_str(), true},
        {"Type=Link\nExec=b\n", false},
        {"Exec=b\n", false},
        {"Type=Application\n", false},
        {"Type=Application\nExec=\n", false},
        {"Type=Application\nExec=b\nHidden=true\n", false},
        {"Type=Application\nExec=b\nTerminal=true\n", false},
        {"Type=Application\nExec=b\nTryExec=lumivex-not-installed\n", false},
        {"Type=Application\nExec=b\nTryExec=plain\n", false}, // not executable
        {tryPlain.c_str(), false},
    };
    for (const Case& c : cases) {
        const std::string file = Write("x.desktop", std::string("[Desktop Entry]\n") + c.body);
        EXPECT_EQ(os::ReadDesktopEntry(file).has_value(), c.startable) << c.body;
    }
    const std::string other = Write("y.desktop", "[Other]\nType=Application\nExec=b\n");
    EXPECT_FALSE(os::ReadDesktopEntry(other)) << "only the [Desktop Entry] group counts";
    EXPECT_FALSE(os::ReadDesktopEntry(dir_ / "missing.desktop"));

    // Two layers of escapes are undone in turn. The file has four backslashes in "back\\\\slash":
    // the string rules leave two and the Exec quoting leaves one. In "dollar\\$" the first step
    // gives \$ and the second $. The unquoted \s becomes a space before splitting, so a\sb ends as
    // two arguments. The lines end in \r\n, whose \r must not stay in the values, and the first of
    // the two Exec lines counts.
    const std::string escaped = Write(
        "z.desktop", "[Desktop Entry]\r\nType=Application\r\nName=Web\\sBrowser\r\nIcon=web\r\n"
                     "Exec=run \"back\\\\\\\\slash\" \"dollar\\\\$\" a\\sb %u\r\n"
                     "Exec=second wins not\r\n");
    const std::optional<os::DesktopEntry> entry = os::ReadDesktopEntry(escaped);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "Web Browser");
    EXPECT_EQ(entry->icon, "web");
    EXPECT_EQ(Shown(os::SplitExec(*entry)->WithAddress("A")),
              Shown({"run", "back\\slash", "dollar$", "a", "b", "A"}));
}

} // namespace

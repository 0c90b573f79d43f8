// Folders, file table and marker file for the three ways the program can be started.
#include "app/Paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "support/TempDir.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct U3Case {
    const char* name;
    // Each variable's value: null when unset; "ENV" stands for the folder the player is started
    // in, so a value without it is relative to that folder.
    const char* host;
    const char* data;
    const char* device;
    const char* serial;
    // expected folders, with "APP" and "ENV" standing for the two roots
    const char* dataFolder;
    const char* hostFolder;
    const char* deviceFolder;
    const char* deviceSerial;
};

void PrintTo(const U3Case& c, std::ostream* os) {
    *os << c.name;
}

class SetupPathsTest : public ::testing::TestWithParam<U3Case> {
protected:
    void TearDown() override { std::filesystem::current_path(savedCwd_); }
    std::filesystem::path savedCwd_ = std::filesystem::current_path();
};

std::string Expand(std::string text, const std::string& app, const std::string& env) {
    for (auto [key, value] : {std::pair{"APP", app}, std::pair{"ENV", env}}) {
        auto at = text.find(key);
        if (at != std::string::npos)
            text.replace(at, 3, value);
    }
    return text;
}

TEST_P(SetupPathsTest, FoldersFileTableAndMarker) {
    const U3Case& c = GetParam();
    TempDir app, env;
    const std::string u3 = env.path().string();
    std::filesystem::current_path(env.path());
    std::vector<std::unique_ptr<ScopedEnv>> vars;
    auto set = [&](const char* name, const char* value) {
        const std::string expanded = value != nullptr ? Expand(value, "", u3) : std::string();
        vars.push_back(std::make_unique<ScopedEnv>(name, value ? expanded.c_str() : nullptr));
    };
    set("U3_HOST_EXEC_PATH", c.host);
    set("U3_APP_DATA_PATH", c.data);
    set("U3_DEVICE_EXEC_PATH", c.device);
    set("U3_DEVICE_SERIAL", c.serial);

    SetupPaths("", app.path().string());

    const std::string a = app.path().string();
    EXPECT_EQ(g_szAppFolder, a);
    EXPECT_EQ(std::filesystem::current_path(), app.path());
    EXPECT_EQ(g_szDataFolder, Expand(c.dataFolder, a, u3));
    EXPECT_EQ(g_szDataFolderSep, g_szDataFolder + "/");
    EXPECT_EQ(g_szHostFolder, Expand(c.hostFolder, a, u3));
    EXPECT_EQ(g_szDeviceFolder, Expand(c.deviceFolder, a, u3));
    EXPECT_EQ(g_szDeviceSerial, c.deviceSerial);

    // Without the host variable the table hangs below the application folder even when
    // U3_DEVICE_EXEC_PATH alone is set; with it, below the device folder.
    const bool host = c.host != nullptr && *c.host != '\0';
    const std::string root = (host ? g_szDeviceFolder : a + "/device") + "/";
    const std::vector<std::pair<std::string*, const char*>> table = {
        {&g_szChannelFile[0], "video/Default.mpg"},   {&g_szChannelFile[1], "image/Default1.jpg"},
        {&g_szChannelFile[2], "image/Default2.jpg"},  {&g_szChannelFile[3], "video/Default.mpg"},
        {&g_szEffectFile, "effect/VideoMixerV4.fxo"}, {&g_szDefaultProfile, "qpf/Default.qpf"},
        {&g_szDefaultFile[0], "video/Default.avi"},   {&g_szDefaultFile[1], "video/Default1.jpg"},
        {&g_szDefaultFile[2], "image/Default2.jpg"},  {&g_szDefaultFile[3], "image/Default3.jpg"},
    };
    for (const auto& [entry, relative] : table)
        EXPECT_EQ(*entry, root + relative);

    EXPECT_EQ(ReadFile(g_szHostFolder + "/kill.pid"), std::to_string(getpid()));
}

// A variable set but empty is as good as unset; a relative one is taken from the folder the
// player was started in, not from the application folder it then changes to.
INSTANTIATE_TEST_SUITE_P(
    U3, SetupPathsTest,
    ::testing::Values(
        U3Case{"NoVariables", nullptr, nullptr, nullptr, nullptr, "APP/data", "APP/host",
               "APP/device", "20081023"},
        U3Case{"OnlyHost", "ENV/h", nullptr, nullptr, nullptr, "APP/data", "ENV/h", "APP/device",
               "20080311"},
        U3Case{"AllFour", "ENV/h", "ENV/d", "ENV/v", "SN42", "ENV/d", "ENV/h", "ENV/v", "SN42"},
        U3Case{"DeviceWithoutHost", nullptr, "ENV/d", "ENV/v", "SN42", "APP/data", "APP/host",
               "APP/device", "20081023"},
        U3Case{"EmptyHost", "", "ENV/d", "ENV/v", "SN42", "APP/data", "APP/host", "APP/device",
               "20081023"},
        U3Case{"EmptyOthers", "ENV/h", "", "", "", "APP/data", "ENV/h", "APP/device", "20080311"},
        U3Case{"Relative", "h", "d/", "./v", "SN42", "ENV/d", "ENV/h", "ENV/v", "SN42"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SetupPaths, LongPathsAreKeptWhole) {
    std::filesystem::path saved = std::filesystem::current_path();
    TempDir tmp;
    auto deep = tmp.path() / std::string(120, 'a') / std::string(120, 'b') / std::string(60, 'c');
    std::filesystem::create_directories(deep);
    ScopedEnv noHost("U3_HOST_EXEC_PATH", nullptr);
    SetupPaths("", deep.string());
    std::filesystem::current_path(saved);
    EXPECT_GT(g_szDefaultFile[3].size(), 300u);
    EXPECT_EQ(g_szDefaultFile[3], deep.string() + "/device/image/Default3.jpg");
}

TEST(SetupPaths, RequestedProfileIsTakenFromTheStartingFolder) {
    std::filesystem::path saved = std::filesystem::current_path();
    TempDir start, app;
    std::filesystem::current_path(start.path());
    ScopedEnv noHost("U3_HOST_EXEC_PATH", nullptr);
    SetupPaths("shows/lobby.qpf", app.path().string());
    EXPECT_EQ(g_RequestedProfile, (start.path() / "shows/lobby.qpf").string());
    SetupPaths("/abs/lobby.qpf", app.path().string());
    EXPECT_EQ(g_RequestedProfile, "/abs/lobby.qpf");
    SetupPaths("", app.path().string());
    EXPECT_EQ(g_RequestedProfile, "");
    std::filesystem::current_path(saved);
}

TEST(WriteKillPid, TruncatesAnOldMarkerAndCreatesTheFolder) {
    TempDir tmp;
    g_szHostFolder = tmp / "new/host";
    WriteKillPid();
    EXPECT_EQ(ReadFile(g_szHostFolder + "/kill.pid"), std::to_string(getpid()));

    std::ofstream(g_szHostFolder + "/kill.pid") << "12345678901234567890\n";
    WriteKillPid();
    EXPECT_EQ(ReadFile(g_szHostFolder + "/kill.pid"), std::to_string(getpid()));
}

TEST(WriteKillPid, TheHostFolderItMakesIsClosedToOthersAndOneThereIsKeptAsItIs) {
    namespace fs = std::filesystem;
    TempDir tmp;
    const mode_t saved = ::umask(0002); // a desktop's default for users with a group of their own
    g_szHostFolder = tmp / "host";
    WriteKillPid();
    const fs::perms made = fs::status(g_szHostFolder).permissions();
    EXPECT_EQ(made & (fs::perms::group_write | fs::perms::others_write), fs::perms::none);
    EXPECT_EQ(made & fs::perms::owner_all, fs::perms::owner_all);

    fs::permissions(g_szHostFolder, fs::perms(0775));
    WriteKillPid();
    EXPECT_EQ(fs::status(g_szHostFolder).permissions(), fs::perms(0775)) << "the user's choice";
    ::umask(saved);
}

TEST(WriteKillPid, AnUnwritableHostFolderIsIgnored) {
    TempDir tmp;
    std::ofstream(tmp / "file") << "x";
    g_szHostFolder = tmp / "file/host"; // below a regular file: cannot be created
    WriteKillPid();
    EXPECT_FALSE(std::filesystem::exists(g_szHostFolder));
}

} // namespace

// Folders, file table and marker file. The U3 variables decide the folders when the program runs
// from such a drive; each missing variable falls back on its own, and one set to the empty text
// counts as missing (a launcher that clears a variable must not put the files at the root).
#include "app/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/os/ProcessInfo.h"

namespace {

constexpr const char* kHostVariable = "U3_HOST_EXEC_PATH";

struct FileTableEntry {
    std::string* target;
    const char* relativePath;
};

// In the order the start-up makes them absolute.
const FileTableEntry kFileTable[] = {
    {&g_szChannelFile[0], "video/Default.mpg"},   {&g_szChannelFile[1], "image/Default1.jpg"},
    {&g_szChannelFile[2], "image/Default2.jpg"},  {&g_szChannelFile[3], "video/Default.mpg"},
    {&g_szEffectFile, "effect/VideoMixerV4.fxo"}, {&g_szDefaultProfile, "qpf/Default.qpf"},
    {&g_szDefaultFile[0], "video/Default.avi"},   {&g_szDefaultFile[1], "video/Default1.jpg"},
    {&g_szDefaultFile[2], "image/Default2.jpg"},  {&g_szDefaultFile[3], "image/Default3.jpg"},
};

// Null when the variable is unset or empty.
const char* EnvValue(const char* variableName) {
    const char* value = std::getenv(variableName);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

bool HasHostVariable() {
    return EnvValue(kHostVariable) != nullptr;
}

} // namespace

void GetEnvOrDefault(std::string& target, const std::string& base, const char* variableName,
                     const char* suffix, const std::filesystem::path& startFolder) {
    const char* value = EnvValue(variableName);
    if (value == nullptr) {
        target = base + suffix;
        return;
    }
    auto folder = (startFolder / value).lexically_normal();
    if (!folder.has_filename() && folder.has_relative_path())
        folder = folder.parent_path(); // no trailing separator
    target = folder.string();
}

std::string FindApplicationFolder() {
    return os::ModuleFolderOf(reinterpret_cast<const void*>(&FindApplicationFolder));
}

void SetupPaths(const std::string& requestedProfile) {
    SetupPaths(requestedProfile, FindApplicationFolder());
}

void SetupPaths(const std::string& requestedProfile, const std::string& appFolder) {
    // A requested profile and the U3 folders are named relative to where the user started the
    // player, not to the application folder that becomes the current directory below.
    std::error_code ec;
    const std::filesystem::path startFolder = std::filesystem::current_path(ec);
    g_RequestedProfile =
        requestedProfile.empty() ? std::string() : (startFolder / requestedProfile).string();
    g_szAppFolder = appFolder;

    std::filesystem::current_path(g_szAppFolder, ec);

    if (HasHostVariable()) {
        GetEnvOrDefault(g_szDataFolder, g_szAppFolder, "U3_APP_DATA_PATH", "/data", startFolder);
        GetEnvOrDefault(g_szHostFolder, g_szAppFolder, kHostVariable, "/host", startFolder);
        GetEnvOrDefault(g_szDeviceFolder, g_szAppFolder, "U3_DEVICE_EXEC_PATH", "/device",
                        startFolder);
        const char* serial = EnvValue("U3_DEVICE_SERIAL");
        g_szDeviceSerial = serial != nullptr ? serial : "20080311";
    } else {
        g_szDataFolder = g_szAppFolder + "/data";
        g_szHostFolder = g_szAppFolder + "/host";
        g_szDeviceFolder = g_szAppFolder + "/device";
        g_szDeviceSerial = "20081023";
    }
    g_szDataFolderSep = g_szDataFolder + "/";

    WriteKillPid();

    const std::string prefix =
        HasHostVariable() ? g_szDeviceFolder + "/" : g_szAppFolder + "/device/";
    for (const auto& entry : kFileTable)
        *entry.target = prefix + entry.relativePath;
}

void WriteKillPid() {
    std::error_code ec;
    // The control socket lives here too, and takes a folder only others cannot write to.
    if (std::filesystem::create_directories(g_szHostFolder, ec))
        std::filesystem::permissions(g_szHostFolder,
                                     std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove, ec);
    std::ofstream out(g_szHostFolder + "/kill.pid", std::ios::binary | std::ios::trunc);
    out << os::CurrentProcessId();
}

// The default-application lookup of the XDG MIME Applications rules. The folders are taken as
// levels, most important first: the config home, each config folder, then the applications
// folders of the data home and of each data folder. Each level holds the desktop-specific
// mimeapps.list files (in XDG_CURRENT_DESKTOP's order) before the plain one, and an applications
// level its mimeinfo.cache after them. A default is the first installed entry named under
// [Default Applications] in any file; failing that, the first installed entry of the
// associations: [Added Associations] and the caches, less what [Removed Associations] of the same
// or a more important level takes away.
#include "platform/os/FindBrowserCommand.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <set>
#include <vector>

namespace os {
namespace {

const char* const kBrowserTypes[] = {"x-scheme-handler/http", "text/html"};
constexpr const char* kDebianBrowser = "x-www-browser";

struct Level {
    std::vector<KeyFile> lists; // its mimeapps.list files that could be read, in order
    std::optional<KeyFile> cache;
};

struct Places {
    std::vector<std::string> applicationFolders; // where desktop entries are looked up
    std::vector<Level> levels;
};

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return home;
    const passwd* user = ::getpwuid(::getuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

// A base folder variable: its value when absolute, else the default below the home folder.
std::string BaseFolder(const char* variable, const char* belowHome) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/')
        return value;
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + belowHome;
}

// A folder list variable: its absolute entries, or the default when it is unset or empty.
std::vector<std::string> FolderList(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    const std::string list = value != nullptr && value[0] != '\0' ? value : fallback;
    std::vector<std::string> folders;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        if (end > start && list[start] == '/')
            folders.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}

std::vector<std::string> CurrentDesktops() {
    std::vector<std::string> names;
    const char* value = std::getenv("XDG_CURRENT_DESKTOP");
    std::string name;
    for (const char* c = value != nullptr ? value : "";; ++c) {
        if (*c == ':' || *c == '\0') {
            if (!name.empty())
                names.push_back(name);
            name.clear();
            if (*c == '\0')
                break;
        } else {
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        }
    }
    return names;
}

Level ReadLevel(const std::string& folder, const std::vector<std::string>& desktops,
                bool withCache) {
    Level level;
    std::vector<std::string> names;
    for (const std::string& desktop : desktops)
        names.push_back(desktop + "-mimeapps.list");
    names.push_back("mimeapps.list");
    for (const std::string& name : names) {
        if (std::optional<KeyFile> list = ReadKeyFile(folder + "/" + name))
            level.lists.push_back(std::move(*list));
    }
    if (withCache)
        level.cache = ReadKeyFile(folder + "/mimeinfo.cache");
    return level;
}

Places ReadPlaces() {
    const std::vector<std::string> desktops = CurrentDesktops();
    std::vector<std::string> configFolders;
    if (const std::string home = BaseFolder("XDG_CONFIG_HOME", "/.config"); !home.empty())
        configFolders.push_back(home);
    for (const std::string& folder : FolderList("XDG_CONFIG_DIRS", "/etc/xdg"))
        configFolders.push_back(folder);
    Places places;
    if (const std::string home = BaseFolder("XDG_DATA_HOME", "/.local/share"); !home.empty())
        places.applicationFolders.push_back(home + "/applications");
    for (const std::string& folder : FolderList("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
        places.applicationFolders.push_back(folder + "/applications");

    for (const std::string& folder : configFolders)
        places.levels.push_back(ReadLevel(folder, desktops, false));
    for (const std::string& folder : places.applicationFolders)
        places.levels.push_back(ReadLevel(folder, desktops, true));
    return places;
}

std::vector<std::string> IdsFor(const KeyFile& file, const char* group,
                                const std::string& mimeType) {
    const auto found = file.find(group);
    if (found == file.end())
        return {};
    const auto value = found->second.find(mimeType);
    return value != found->second.end() ? SplitStringList(value->second)
                                        : std::vector<std::string>();
}

bool IsFile(const std::string& path) {
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsFolder(const std::string& path) {
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The file of a desktop id below folder: "a-b.desktop" is a-b.desktop or a/b.desktop. Only
// folders that exist are entered, so an id with many dashes costs no more than the tree holds.
std::optional<std::string> FileOfId(const std::string& folder, const std::string& id) {
    if (IsFile(folder + "/" + id))
        return folder + "/" + id;
    for (std::size_t dash = id.find('-'); dash != std::string::npos;
         dash = id.find('-', dash + 1)) {
        const std::string below = folder + "/" + id.substr(0, dash);
        if (!IsFolder(below))
            continue;
        if (std::optional<std::string> file = FileOfId(below, id.substr(dash + 1)))
            return file;
    }
    return std::nullopt;
}

// The installed entry of id: the first file found for it counts, so a hidden or broken entry
// of the user's hides the system's entry of the same id.
std::optional<DesktopEntry> InstalledEntry(const Places& places, const std::string& id) {
    if (id.find('/') != std::string::npos || !id.ends_with(".desktop"))
        return std::nullopt;
    for (const std::string& folder : places.applicationFolders) {
        if (std::optional<std::string> file = FileOfId(folder, id))
            return ReadDesktopEntry(*file);
    }
    return std::nullopt;
}

std::optional<DesktopEntry> FirstInstalled(const Places& places,
                                           const std::vector<std::string>& ids,
                                           const std::set<std::string>& removed) {
    for (const std::string& id : ids) {
        if (removed.count(id) != 0)
            continue;
        if (std::optional<DesktopEntry> entry = InstalledEntry(places, id))
            return entry;
    }
    return std::nullopt;
}

std::optional<DesktopEntry> DefaultFor(const Places& places, const std::string& mimeType) {
    const std::set<std::string> none;
    for (const Level& level : places.levels) {
        for (const KeyFile& list : level.lists) {
            if (auto entry =
                    FirstInstalled(places, IdsFor(list, "Default Applications", mimeType), none))
                return entry;
        }
    }
    std::set<std::string> removed;
    for (const Level& level : places.levels) {
        for (const KeyFile& list : level.lists) {
            if (auto entry =
                    FirstInstalled(places, IdsFor(list, "Added Associations", mimeType), removed))
                return entry;
            for (const std::string& id : IdsFor(list, "Removed Associations", mimeType))
                removed.insert(id);
        }
        if (level.cache) {
            if (auto entry =
                    FirstInstalled(places, IdsFor(*level.cache, "MIME Cache", mimeType), removed))
                return entry;
        }
    }
    return std::nullopt;
}

} // namespace

HRESULT FindBrowserCommand(BrowserCommand* browser) {
    if (browser == nullptr)
        return E_POINTER;
    const Places places = ReadPlaces();
    for (const char* mimeType : kBrowserTypes) {
        const std::optional<DesktopEntry> entry = DefaultFor(places, mimeType);
        if (!entry)
            continue;
        std::optional<ExecCommand> command = SplitExec(*entry);
        if (!command)
            return E_INVALID_DATA;
        *browser = {entry->path, std::move(*command)};
        return S_OK;
    }
    if (std::optional<std::string> program = FindExecutable(kDebianBrowser)) {
        *browser = {std::string(), ExecCommand{{*program}, std::nullopt}};
        return S_OK;
    }
    return E_FILE_NOT_FOUND;
}

} // namespace os

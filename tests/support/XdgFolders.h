// XDG folders of a test's own: a home, config and data folders with two folders in each list, a
// desktop of two names and a PATH of one empty folder, set in the environment for the object's
// life.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempDir.h"

class XdgFolders {
public:
    XdgFolders()
        : home_("HOME", Path("home").c_str()),
          configHome_("XDG_CONFIG_HOME", Path("config").c_str()),
          configDirs_("XDG_CONFIG_DIRS", (Path("etc1") + ":" + Path("etc2")).c_str()),
          dataHome_("XDG_DATA_HOME", Path("data").c_str()),
          dataDirs_("XDG_DATA_DIRS", (Path("share1") + ":" + Path("share2")).c_str()),
          desktop_("XDG_CURRENT_DESKTOP", "Lumi:OTHER"), path_("PATH", Path("bin").c_str()) {
        std::filesystem::create_directories(dir_ / "bin");
    }

    // Writes text into the file at relative (folders made as needed).
    void Write(const std::string& relative, const std::string& text) {
        const std::filesystem::path path = dir_.path() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    std::string Path(const std::string& relative) const { return dir_ / relative; }
    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
    ScopedEnv home_, configHome_, configDirs_, dataHome_, dataDirs_, desktop_, path_;
};

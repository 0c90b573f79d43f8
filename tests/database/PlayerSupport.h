// Running the lumivex program on a scratch folder for the end-to-end profile tests: its folders
// come from the U3 variables, and the computed profile's name is known.
#pragma once

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/MachineIdentity.h"
#include "support/PlayerProcess.h"

// On machines without graphics hardware every start warns about the software renderer.
inline std::string WithoutRendererWarning(const std::string& err) {
    std::string kept, line;
    std::istringstream lines(err);
    while (std::getline(lines, line))
        if (line.rfind("Warning: No graphics hardware was found", 0) != 0)
            kept += line + "\n";
    return kept;
}

// The player, headless, with its folders in dir (U3 variables) and the given arguments.
inline PlayerRun RunPlayer(const TempDir& dir, std::vector<std::string> args,
                           const RunOptions& options = {}) {
    ScopedEnv host("U3_HOST_EXEC_PATH", (dir / "host").c_str());
    ScopedEnv data("U3_APP_DATA_PATH", (dir / "data").c_str());
    ScopedEnv serial("U3_DEVICE_SERIAL", nullptr);
    args.insert(args.begin(), {"--headless", "--frames=1"});
    return RunProgramWith(LUMIVEX_BIN, dir, std::move(args), options);
}

// The profile RunPlayer uses for the given user (the serial of a start with U3 variables).
inline std::string ComputedProfile(const TempDir& dir, const std::string& user) {
    return dir / ("data/" + os::ComputerName() + "-lumivex-" + user + "20080311.profile");
}

// The extensions of the files in dir's data folder, sorted.
inline std::vector<std::string> DataFiles(const TempDir& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir / "data", ec), end; !ec && it != end;
         it.increment(ec))
        names.push_back(it->path().extension().string());
    std::sort(names.begin(), names.end());
    return names;
}

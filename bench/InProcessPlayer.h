// The player built in this process as the entry builds it, on a profile in memory (no file to
// save at the end): the benchmarks that drive its frame callbacks themselves start from here.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "PlayerBench.h"
#include "engine/VideoEngine.h"
#include "panel/Panel.h"
#include "paths/FileTable.h"

namespace bench {

// Channel c plays playlists[c] in the quad screen; the host folder is `host`. False when the
// profile or the engine cannot be made.
inline bool BuildInProcessPlayer(const std::string& host,
                                 const std::array<std::vector<std::string>, 4>& playlists) {
    g_szHostFolder = host;
    g_szEffectFile = LUMIVEX_EFFECT_FILE;
    const auto device = std::filesystem::path(LUMIVEX_EFFECT_FILE).parent_path().parent_path();
    for (int c = 0; c < 4; ++c)
        g_szDefaultFile[c] = (device / "image/Default3.jpg").string();
    if (g_Database.Open(":memory:") != 0 || !CreateSchema())
        return false;
    g_Database.ExecuteFormat("UPDATE tb_shader SET selection = %d",
                             ShaderSelection("QuadChannel_QuadScreen_1"));
    SetPlaylists(playlists);
    if (!CreateVideoEngine())
        return false;
    BuildPanel();
    BuildChannelControls();
    BuildTickerControls();
    return true;
}

} // namespace bench

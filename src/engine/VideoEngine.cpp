// The engine's construction, its start-up (CreateVideoEngine) and what it reads from the profile
// before the first device exists: sampler assignment, current files and capture devices (the
// panel's build gives it the channels' stored states and the technique list).
#include "engine/VideoEngine.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <new>

#include "paths/FileTable.h"
#include "database/Database.h"
#include "database/Schema.h"
#include "engine/EngineChannels.h"
#include "platform/StringFormat.h"
#include "platform/framework/Framework.h"
#include "platform/os/MessageBox.h"

VideoEngine* g_pVideoEngine = nullptr;

namespace {

// Sampler j reads channel nindex of row j; rows missing or naming no channel keep sampler j on
// channel j.
void LoadSamplerChannels() {
    Table rows;
    g_Database.GetTable("SELECT curpage, nindex FROM tb_switch", rows);
    if (rows.rowCount() > 0)
        g_nCurPage = static_cast<int>(rows.Number(0, 0));
    for (int j = 0; j < kChannelCount; ++j) {
        const long long channel = j < rows.rowCount() ? rows.Number(j, 1) : j;
        g_nSamplerChannel[j] =
            channel >= 0 && channel < kChannelCount ? static_cast<int>(channel) : j;
    }
}

void LoadChannelFiles() {
    Table rows;
    for (int c = 0; c < kChannelCount; ++c) {
        g_Database.GetTable(
            FormatString("SELECT path FROM tb_control WHERE (channel = %d) AND (curfile = 1) ", c),
            rows);
        if (rows.rowCount() > 0 && rows.Value(0, 0) != nullptr)
            g_szChannelFile[c] = rows.Value(0, 0);
    }
}

// Nothing in the player waits on the events, so a system that refuses them costs only the
// processes watching: said once, and the show goes on.
void CreateSharedEvent(const char* name, os::NamedEvent& event) {
    std::string error;
    if (!os::NamedEvent::Create(name, false, event, error))
        std::fprintf(stderr, "lumivex: the event \"%s\" is not shared: %s\n", name, error.c_str());
}

} // namespace

VideoEngine::VideoEngine() : clock(framework::GetTime) {
    const char* mixer = std::getenv("LUMIVEX_MIXER");
    referenceMixer = mixer != nullptr && std::string_view(mixer) == "reference";
    position.fill(0.0);
    duration.fill(100.0);
    ResetParameters();
    CreateSharedEvent("VideoFilterInit", videoFilterInitEvent);
    CreateSharedEvent("ReadyToExit", readyToExitEvent);
}

void VideoEngine::SignalChannelsBuilt(bool built) {
    if (built) {
        videoFilterInitEvent.Set();
        readyToExitEvent.Reset();
    } else {
        videoFilterInitEvent.Reset();
        readyToExitEvent.Set();
    }
}

void VideoEngine::ResetParameters() {
    shaderIndex = 0;
    brightness.fill(1.0f);
    contrast.fill(1.0f);
    saturation.fill(1.0f);
    hue.fill(0.0f);
    fade = 0.5f;
    wipe = 0.5f;
    wipeSoft = 0.07f;
    angle = 0.0f;
    slant = 0.18f;
}

void VideoEngine::LoadCaptureDevices() {
    Table rows;
    for (int c = 0; c < kChannelCount; ++c) {
        g_Database.GetTable(FormatString("SELECT device FROM tb_control WHERE (channel = %d)", c),
                            rows);
        deviceIndex[c] = static_cast<int>(rows.Number(0, 0));
    }
}

bool CreateVideoEngine() {
    DestroyVideoEngine();
    LoadSamplerChannels();
    g_pVideoEngine = new (std::nothrow) VideoEngine();
    if (g_pVideoEngine == nullptr) {
        os::ErrorBox("Cannot open video engine!");
        return false;
    }
    LoadChannelFiles();
    g_pVideoEngine->LoadCaptureDevices();
    InstallEngineChannels();
    return true;
}

void DestroyVideoEngine() {
    delete g_pVideoEngine;
    g_pVideoEngine = nullptr;
}

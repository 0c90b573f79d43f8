// The start sequence, the main loop and the orderly end, in that order.
#include "app/Entry.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <utility>

#include "app/DeviceCallbacks.h"
#include "app/Paths.h"
#include "app/RemoteControl.h"
#include "database/ChannelTransitions.h"
#include "database/OutputRotation.h"
#include "database/Profile.h"
#include "dvd/CApp.h"
#include "engine/EngineReports.h"
#include "engine/VideoEngine.h"
#include "media/MediaSettings.h"
#include "panel/DateTime.h"
#include "panel/Panel.h"
#include "platform/framework/Framework.h"
#include "platform/framework/Options.h"
#include "platform/os/MessageBox.h"
#include "platform/os/ProcessInfo.h"
#include "platform/os/ShutdownSignals.h"
#include "schedule/Scheduler.h"
#include "schedule/WallClock.h"

void* g_hInstance = nullptr;

namespace {

// The output's rotation for this run: --rotate, stored in the profile, or the stored one.
int g_nOutputRotation = 0;

bool QuarterTurned() {
    return g_nOutputRotation == 90 || g_nOutputRotation == 270;
}

// What the engine and the panel hold live, for the profile save.
void FillLiveState(ProfileLiveState& state) {
    FillEngineLiveState(state);
    FillPanelLiveState(state);
    // The panel has the turned back buffer's size; the profile keeps the picture's.
    if (QuarterTurned())
        std::swap(state.panelWidth, state.panelHeight);
}

// The stored window size and --width/--height describe the picture; a quarter turn makes the
// output (the back buffer, the screenshot) as high as the picture is wide.
framework::Options ApplyOutputRotation(framework::Options options) {
    if (options.rotate)
        StoreOutputRotation(*options.rotate);
    g_nOutputRotation = options.rotate.value_or(LoadOutputRotation());
    if (g_pVideoEngine != nullptr)
        g_pVideoEngine->outputRotation = g_nOutputRotation;
    if (QuarterTurned()) {
        std::swap(options.width, options.height);
        std::swap(g_nWindowWidth, g_nWindowHeight);
    }
    return options;
}

// The libraries the player needs are linked, not loaded by name: nothing to load or free.
bool LoadConfiguration(const std::string& requestedProfile) {
    SetupPaths(requestedProfile);
    if (!OpenProfile()) {
        os::ErrorBox("Cannot open configuration database!");
        return false;
    }
    ResetSchedule();
    InstallScheduleViewSources();
    // Tables a profile from before these settings lacks.
    EnsureTransitionTable();
    EnsureOutputTable();
    if (CreateVideoEngine())
        InstallEngineReports();
    BuildPanel();
    BuildChannelControls();
    BuildTickerControls();
    SetProfileLiveStateProvider(FillLiveState);
    return true;
}

void RegisterCallbacks() {
    BeginDeviceCallbacks();
    framework::SetCallbackDeviceCreated(OnCreateDevice);
    framework::SetCallbackDeviceReset(OnResetDevice);
    framework::SetCallbackDeviceLost(OnLostDevice);
    framework::SetCallbackDeviceDestroyed(OnDestroyDevice);
    framework::SetCallbackMsgProc(MsgProc);
    framework::SetCallbackKeyboard(KeyboardProc);
    framework::SetCallbackFrameRender(OnFrameRender);
    framework::SetCallbackFrameMove(OnFrameMove);
}

// What a run leaves behind goes with it, however the run ends, so the next one in the same
// process starts from nothing: the panel's controls and the engine.
struct RunEnd {
    RunEnd() = default;
    RunEnd(const RunEnd&) = delete;
    RunEnd& operator=(const RunEnd&) = delete;
    ~RunEnd() {
        ReleasePanel();
        DestroyVideoEngine();
    }
};

// --clock: the schedule and the date line run from that moment on; without it, the system's clock
// (also after a run with one in the same process). False when the value names no moment of the
// local wall clock.
bool StartWallClock(const std::string& start) {
    if (start.empty()) {
        SetWallClock({});
        SetLocalTimeSource({});
        return true;
    }
    const auto instant = ParseClockStart(start);
    if (!instant)
        return false;
    StartWallClockAt(*instant);
    SetLocalTimeSource([] {
        const auto now = static_cast<std::time_t>(WallNow());
        std::tm local{};
        localtime_r(&now, &local);
        return local;
    });
    return true;
}

} // namespace

int RunPlayer(void* hInstance, const std::string& program, const std::vector<std::string>& args,
              RunKind kind) {
    g_hInstance = hInstance;
    // Before the marker file tells anyone the process id: from then on a signal gets the
    // normal end, also during the start. A host keeps its own signals.
    const bool embedded = kind == RunKind::Embedded;
    if (!embedded)
        os::InstallShutdownSignals();
    framework::SetHostOwnsSignals(embedded);

    const auto parsed = framework::ParseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for the options.\n", program.c_str(),
                     parsed.error.c_str(), program.c_str());
        return kExitUsage;
    }
    if (!StartWallClock(parsed.options.clock)) {
        std::fprintf(stderr, "%s: bad value '%s' for option '--clock': no such date and time\n",
                     program.c_str(), parsed.options.clock.c_str());
        return kExitUsage;
    }
    if (parsed.options.help) {
        std::fputs(framework::UsageText(program).c_str(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::printf("Lumivex Player %s\n", LUMIVEX_VERSION);
        return 0;
    }

    framework::SetupMessageBoxes(parsed.options);
    media::SetAudioSinkElement(parsed.options.audioSink);
    // The DVD core and the display kept awake, for this run: both end as this procedure returns.
    dvd::CApp dvdApp;
    dvdApp.StartDvdCore();
    RegisterCallbacks();
    framework::SetCursorSettings(true, true);
    const RunEnd runEnd;
    if (!LoadConfiguration(parsed.options.requestedProfile))
        return kExitConfiguration;
    if (g_pVideoEngine != nullptr && !parsed.options.mixer.empty())
        g_pVideoEngine->referenceMixer = parsed.options.mixer == "reference";
    const framework::Options options = ApplyOutputRotation(parsed.options);
    if (FAILED(framework::Init(options)))
        return framework::GetExitCode();
    // Each failure is reported where it happens; the main loop then only ends the framework.
    if (SUCCEEDED(framework::CreateWindow(g_szWindowTitle, g_nWindowX, g_nWindowY)) &&
        SUCCEEDED(framework::CreateDevice(0, true, g_nWindowWidth, g_nWindowHeight,
                                          IsDeviceAcceptable, ModifyDeviceSettings))) {
        // The stored full-screen mode, unless a switch chose the mode already.
        if (g_bFullScreen != 0 && framework::IsWindowed() && !options.windowed)
            framework::ToggleFullScreen();
        EnumerateCaptureDevices();
        StartControlSocket();
    }
    // The save runs as the device goes; a profile left unsaved must not look like a normal end.
    const int exitCode = framework::MainLoop();
    return exitCode == 0 && ProfileSaveFailed() ? kExitProfileNotSaved : exitCode;
}

int LumivexMain(int argc, char** argv) {
    // The player's own process; a host of the library keeps its allocator as it set it.
    os::GiveLargeBlocksBackWhenFreed();
    const std::string program =
        argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "lumivex";
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + std::max(argc, 0));
    return RunPlayer(nullptr, program, args, RunKind::Program);
}

// Starting, ending and closing the player from a host. MixerStart splits its own command line and
// runs the same entry procedure as the executable; the process's argv belongs to the host and is
// never read (a host started as "python3 host.py" would otherwise open host.py as its profile).
#include <cstdio>
#include <string>
#include <vector>

#include "app/Entry.h"
#include "embedding/WindowThread.h"
#include "embedding/lumivex.h"
#include "platform/framework/Framework.h"
#include "platform/os/CommandLine.h"

static_assert(LUMIVEX_EXIT_USAGE == kExitUsage);

namespace {

// The run's end, however MixerStart leaves: the host's thread may end, the next start may come.
struct RunScope {
    RunScope() = default;
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;
    ~RunScope() {
        framework::ReleaseThreadState();
        embedding::EndRun();
    }
};

} // namespace

int32_t MixerStart(const char* commandLine, int32_t /*ignored*/) {
    if (!embedding::BeginRun())
        return LUMIVEX_EXIT_RUNNING;
    const RunScope run;
    try {
        std::vector<std::string> args;
        std::string error;
        if (!os::SplitCommandLine(commandLine != nullptr ? commandLine : "", args, error)) {
            std::fprintf(stderr, "lumivex: the command line cannot be split: %s\n", error.c_str());
            return LUMIVEX_EXIT_USAGE;
        }
        return RunPlayer(nullptr, "lumivex", args, RunKind::Embedded);
    } catch (const std::exception& e) {
        // Nothing may cross into the host's C code.
        std::fprintf(stderr, "lumivex: the player ended on an error: %s\n", e.what());
        return kExitConfiguration;
    }
}

bool MixerAbort(void) {
    return embedding::IsRunning() && framework::PostClose();
}

bool MixerClose(void) {
    return !embedding::IsRunning();
}

/* A host program that runs Lumivex Player inside its own process: it starts the player on a thread
 * of its own, waits until the channels are built (the "VideoFilterInit" event), drives the
 * channels and the overlays from its main thread, then ends the player and waits for it.
 *
 * Usage: host [PLAYER-COMMAND-LINE]   (default "--headless"; built as build/examples/host)
 * Exit code: 0 when every step answered as expected, else 1. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <linux/futex.h>
#include <math.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <lumivex.h>

static const char* g_commandLine = "--headless";
static int32_t g_exitCode = -1;

static void* RunPlayer(void* unused) {
    (void)unused;
    g_exitCode = MixerStart(g_commandLine, 0);
    return NULL;
}

/* The player's named events are 16-byte shared-memory objects; the fourth 32-bit word holds the
 * state (bit 0: set) and is a futex word to sleep on. The player makes the object as it starts. */
static int WaitForEvent(const char* name, int seconds) {
    const char* scope = getenv("LUMIVEX_EVENT_SCOPE");
    char object[256];
    snprintf(object, sizeof object, "/lumivex-%u-%s%s%s", (unsigned)geteuid(),
             scope != NULL ? scope : "", scope != NULL ? "-" : "", name);
    const time_t deadline = time(NULL) + seconds;
    uint32_t* words = NULL;
    while (time(NULL) < deadline) {
        if (words == NULL) {
            const int fd = shm_open(object, O_RDWR, 0);
            if (fd >= 0) {
                void* mapped = mmap(NULL, 16, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
                close(fd);
                if (mapped != MAP_FAILED)
                    words = mapped;
            }
            if (words == NULL) {
                const struct timespec pause = {0, 10 * 1000 * 1000};
                nanosleep(&pause, NULL);
                continue;
            }
        }
        const uint32_t state = __atomic_load_n(&words[3], __ATOMIC_ACQUIRE);
        if (state & 1u) {
            munmap(words, 16);
            return 1;
        }
        const struct timespec slice = {0, 100 * 1000 * 1000};
        syscall(SYS_futex, &words[3], FUTEX_WAIT, state, &slice, NULL, 0);
    }
    if (words != NULL)
        munmap(words, 16);
    return 0;
}

static int g_failures = 0;

static void Check(int ok, const char* what) {
    printf("host: %s: %s\n", what, ok ? "ok" : "FAILED");
    if (!ok)
        ++g_failures;
}

int main(int argc, char** argv) {
    if (argc > 1)
        g_commandLine = argv[1];
    pthread_t player;
    if (pthread_create(&player, NULL, RunPlayer, NULL) != 0)
        return 1;
    Check(WaitForEvent("VideoFilterInit", 120), "channels built");

    const double duration = ChannelDuration(0);
    Check(duration > 0.0, "channel 0 has a duration");
    ChannelPause(0);
    ChannelPositionSet(0, 50.0);
    Check(fabs(ChannelPositionGet(0) - duration / 2) <= duration / 10, "seek to the middle");
    ChannelPlay(0);
    Check(!PanelSet(0) && !PanelGet(), "panel hidden");
    Check(PanelTickerSet(1) && PanelDateSet(1), "ticker and date line shown");
    ChannelVolume(0, 40);
    Check(ChannelClose(1), "channel 1 built again");
    Check(!ChannelClose(4), "channel 4 refused");
    Check(!MixerClose(), "MixerClose refused while the player runs");

    Check(MixerAbort(), "end asked for");
    pthread_join(player, NULL);
    Check(g_exitCode == 0, "player ended normally");
    Check(MixerClose(), "MixerClose after the end");
    printf("host: player exit code %d, %d failures\n", g_exitCode, g_failures);
    return g_failures == 0 ? 0 : 1;
}

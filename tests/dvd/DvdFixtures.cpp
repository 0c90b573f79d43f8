// The discs: ffmpeg encodes the clip as DVD MPEG-2 with AC-3, dvdauthor makes the title, its
// tables and the disc's, genisoimage lays them out as a DVD-Video image.
#include "DvdFixtures.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <glib.h>

#include "platform/framework/Framework.h"
#include "support/PlayerProcess.h"

namespace {

// Far beyond any playback the tests wait for, on a loaded machine.
constexpr gint64 kBoundMicroseconds = 60 * G_USEC_PER_SEC;

// Runs one tool to its end and returns only when it exited with 0; anything else prints its output
// and aborts, so MakeDiscs can use each result without checking. The log is truncated at every
// run, so the message holds the failing tool's output alone.
void Run(const TempDir& dir, std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    // The list must end in a null pointer. The other entries point into args, a copy this function
    // owns, so they stay valid for the spawn.
    argv.push_back(nullptr);
    const std::string log = dir / "tool.log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in the order added: descriptor 1 must already be the log when 2 is made a
    // copy of it.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    // Stays -1 if the spawn fails; its low seven bits are then 127, not 0, so WIFEXITED is false
    // and the failure is reported below like a tool's own.
    int status = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "cannot make the test disc: %s failed:\n%s\n", args[0].c_str(),
                     ReadWholeFile(log).c_str());
        std::abort();
    }
}

// One title of one program: the clip is the whole disc.
std::string Authoring(const std::string& clip, const std::string& folder) {
    return "<dvdauthor dest=\"" + folder +
           "\">\n"
           "  <vmgm><menus><video format=\"pal\"/></menus></vmgm>\n"
           "  <titleset><titles>\n"
           "    <video format=\"pal\" aspect=\"4:3\"/>\n"
           "    <pgc><vob file=\"" +
           clip +
           "\"/></pgc>\n"
           "  </titles></titleset>\n"
           "</dvdauthor>\n";
}

// The steps depend on their order: the clip feeds the folder, and the folder feeds both the image
// and the truncated copy.
std::unique_ptr<DvdDiscs> MakeDiscs() {
    auto discs = std::make_unique<DvdDiscs>();
    const TempDir& dir = discs->dir;
    Run(dir, {"ffmpeg",
              "-nostdin",
              "-loglevel",
              "error",
              "-f",
              "lavfi",
              "-i",
              "testsrc=size=352x288:rate=25:duration=3",
              "-f",
              "lavfi",
              "-i",
              "sine=frequency=440:sample_rate=48000:duration=3",
              "-target",
              "pal-dvd",
              "-s",
              "352x288",
              "-b:v",
              "500k",
              "-b:a",
              "64k",
              "-aspect",
              "4:3",
              dir / "clip.mpg"});
    discs->folder = dir / "folder";
    // The stream is a temporary, closed at the end of this statement, so the XML is on disk before
    // dvdauthor reads it.
    std::ofstream(dir / "disc.xml") << Authoring(dir / "clip.mpg", discs->folder);
    Run(dir, {"dvdauthor", "-x", dir / "disc.xml"});
    discs->image = dir / "disc.iso";
    Run(dir, {"genisoimage", "-quiet", "-dvd-video", "-V", "LUMIVEX_TEST", "-o", discs->image,
              discs->folder});
    discs->truncated = dir / "truncated";
    std::filesystem::copy(discs->folder, discs->truncated,
                          std::filesystem::copy_options::recursive);
    const std::string title = discs->truncated + "/VIDEO_TS/VTS_01_1.VOB";
    // Only the copy is cut, and its tables still describe the full title. The division rounds
    // down: 1,000,003 bytes become 250,000.
    std::filesystem::resize_file(title, std::filesystem::file_size(title) / 4);
    discs->empty = dir / "empty";
    std::filesystem::create_directory(discs->empty);
    return discs;
}

} // namespace

const DvdDiscs& Discs() {
    // Initialised once, even with several threads calling; later calls get the same discs, which
    // live until the program exits.
    static const std::unique_ptr<DvdDiscs> discs = MakeDiscs();
    return *discs;
}

bool RunWindowThreadUntil(const std::function<bool()>& done) {
    framework::Options options;
    options.headless = true;
    // Evaluated left to right, stopping at the first failure; done() is then never asked.
    if (FAILED(framework::Init(options)) || FAILED(framework::CreateWindow("dvd test", 0, 0)) ||
        FAILED(framework::CreateDevice(0, true, 64, 64, nullptr, nullptr)))
        return false;
    // Taken after the set-up, so a slow start does not use up the time.
    const gint64 bound = g_get_monotonic_time() + kBoundMicroseconds;
    bool reached = false;
    framework::SetCallbackFrameMove([&](gfx::Device&, double, float) {
        // A throttle, not a wait: the state asked for changes on GStreamer's threads, and news
        // that came meanwhile is still on its way when done() looks.
        g_usleep(1000);
        // Asked before the bound is checked, so a state reached in a late frame still counts.
        if (done()) {
            reached = true;
            framework::CloseWindow();
        } else if (g_get_monotonic_time() > bound) {
            framework::CloseWindow();
        }
    });
    framework::MainLoop();
    // The callback holds references to this function's locals and must not outlive the call.
    framework::SetCallbackFrameMove(nullptr);
    return reached;
}

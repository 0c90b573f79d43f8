// Shared parts of the engine benchmarks: H.264 clips made once into a cache folder, a fresh profile
// playing given files in a given technique, and child programs (the player, gst-launch-1.0) run
// with their CPU time and output captured.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "database/Database.h"
#include "database/Schema.h"

extern char** environ;

namespace bench {

struct ClipFormat {
    int width;
    int height;
    int fps;
    int frames;
    std::string pattern; // videotestsrc properties
};

// The clip at `path`, encoded once: later runs reuse it. Written under a temporary name first, so
// an interrupted encode leaves no half file behind. False when the encoder fails.
inline bool EnsureClip(const std::string& path, const ClipFormat& clip) {
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) > 0 && !ec)
        return true;
    const std::string partial = path + ".part";
    const int kbps = clip.width * clip.height >= 1920 * 1080 ? 8000 : 4000;
    const std::string command =
        "gst-launch-1.0 -q videotestsrc num-buffers=" + std::to_string(clip.frames) + " " +
        clip.pattern + " ! video/x-raw,format=I420,width=" + std::to_string(clip.width) +
        ",height=" + std::to_string(clip.height) + ",framerate=" + std::to_string(clip.fps) +
        "/1 ! x264enc speed-preset=ultrafast bitrate=" + std::to_string(kbps) +
        " key-int-max=" + std::to_string(clip.fps) + " ! mp4mux ! filesink location=" + partial;
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "cannot encode %s\n", path.c_str());
        return false;
    }
    std::filesystem::rename(partial, path, ec);
    return !ec;
}

// The machine's one-minute load average: the figures are only comparable at a similar load.
inline double LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double load = 0;
    in >> load;
    return load;
}

// The cache folder as an absolute path (the player starts in its own folder), made if missing.
inline std::string CacheFolder(int argc, char** argv) {
    std::error_code ec;
    const std::filesystem::path folder =
        std::filesystem::absolute(argc > 1 ? argv[1] : LUMIVEX_BENCH_CACHE, ec);
    std::filesystem::create_directories(folder, ec);
    return folder.string();
}

// Four clips of one size for the four channels, each with its own pattern.
inline bool EnsureChannelClips(const std::string& folder, const std::string& stem, ClipFormat clip,
                               std::array<std::string, 4>* paths) {
    static const char* const kPatterns[4] = {"pattern=smpte horizontal-speed=8", "pattern=ball",
                                             "pattern=circular horizontal-speed=4",
                                             "pattern=pinwheel horizontal-speed=4"};
    for (int c = 0; c < 4; ++c) {
        clip.pattern = kPatterns[c];
        (*paths)[c] = folder + "/" + stem + "_" + std::to_string(c) + ".mp4";
        if (!EnsureClip((*paths)[c], clip))
            return false;
    }
    return true;
}

// The position of a technique in tb_shader (the catalogue's order), -1 when it has none.
inline int ShaderSelection(const std::string& techniqueName) {
    Table rows;
    g_Database.GetTable("SELECT shader_name FROM tb_shader", rows);
    for (int i = 0; i < rows.rowCount(); ++i)
        if (rows.Value(i, 0) != nullptr && techniqueName == rows.Value(i, 0))
            return i;
    return -1;
}

// Channel c's playlist rows, the first one current; every channel plays, looping, muted.
inline void SetPlaylists(const std::array<std::vector<std::string>, 4>& playlists) {
    g_Database.Execute("DELETE FROM tb_control");
    for (int c = 0; c < 4; ++c)
        for (std::size_t i = 0; i < playlists[c].size(); ++i) {
            const std::string& path = playlists[c][i];
            g_Database.ExecuteFormat(
                "INSERT INTO tb_control VALUES (NULL, %d, 1, 0, 1, 100, 1, 0, "
                "%d, 0.0, %s, %s, 0)",
                c, i == 0 ? 1 : 0, SqlText(std::filesystem::path(path).filename().string()).c_str(),
                SqlText(path).c_str());
        }
}

// A fresh profile file at `path` (the schema and defaults the player makes for a new profile),
// channel c playing files[c] in `technique`. False when it cannot be written.
inline bool MakeProfile(const std::string& path, const std::array<std::string, 4>& files,
                        const std::string& technique) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    std::filesystem::remove(path + ".backup", ec);
    if (g_Database.Open(path) != 0 || !CreateSchema()) {
        std::fprintf(stderr, "cannot make the profile %s\n", path.c_str());
        g_Database.Close();
        return false;
    }
    const int selection = ShaderSelection(technique);
    g_Database.ExecuteFormat("UPDATE tb_shader SET selection = %d", selection);
    SetPlaylists({{{files[0]}, {files[1]}, {files[2]}, {files[3]}}});
    g_Database.Close();
    return selection >= 0;
}

struct ChildRun {
    int exitCode = -1;
    double wallSeconds = 0;
    double cpuSeconds = 0; // user + system of the child and everything it waited for
    long maxRssKb = 0;     // the child's peak resident memory
    std::string out;       // standard output
};

// Runs `args` (args[0] the program's path) with standard output into `outPath` and standard
// error discarded, and waits for it.
inline ChildRun RunChild(std::vector<std::string> args, const std::string& outPath) {
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        run.maxRssKb = usage.ru_maxrss;
    }
    run.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(outPath, std::ios::binary);
    run.out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

// The player's --frames summary line.
struct PlayerSummary {
    long frames = 0;
    double seconds = 0;
    std::array<long, 4> shown{};
    std::array<long, 4> dropped{};
};

inline bool ParseSummary(const std::string& out, PlayerSummary* s) {
    const auto at = out.rfind("frames=");
    if (at == std::string::npos)
        return false;
    double fps = 0;
    const int got =
        std::sscanf(out.c_str() + at,
                    "frames=%ld seconds=%lf fps=%lf shown=%ld,%ld,%ld,%ld "
                    "dropped=%ld,%ld,%ld,%ld",
                    &s->frames, &s->seconds, &fps, &s->shown[0], &s->shown[1], &s->shown[2],
                    &s->shown[3], &s->dropped[0], &s->dropped[1], &s->dropped[2], &s->dropped[3]);
    return got == 11 && s->frames > 0 && s->seconds > 0;
}

// Runs the player headless on `profile` at the given back-buffer size; mixer "fused" or
// "reference" (--mixer), uncapped unless a frame rate is given (--max-fps).
inline bool RunPlayer(const std::string& player, const std::string& profile, int width, int height,
                      long frames, const std::string& outPath, ChildRun* run,
                      PlayerSummary* summary, const std::string& mixer = "fused", int maxFps = 0) {
    *run = RunChild({player, "--headless", "--vsync=0", "--max-fps=" + std::to_string(maxFps),
                     "--mixer=" + mixer, "--width=" + std::to_string(width),
                     "--height=" + std::to_string(height), "--frames=" + std::to_string(frames),
                     profile},
                    outPath);
    if (run->exitCode != 0 || !ParseSummary(run->out, summary)) {
        std::fprintf(stderr, "the player failed (exit %d): %s\n", run->exitCode, run->out.c_str());
        return false;
    }
    // A file the player cannot open is replaced by a still picture, which is drawn once.
    for (int c = 0; c < 4; ++c)
        if (summary->shown[c] < 2) {
            std::fprintf(stderr, "channel %d did not play: %s\n", c + 1, run->out.c_str());
            return false;
        }
    return true;
}

} // namespace bench

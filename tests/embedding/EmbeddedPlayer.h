// The player as a host has it: liblumivex.so loaded with dlopen, its functions looked up by name,
// MixerStart run on a thread of the test's own with a scratch folder for its data, its marker and
// its named events.
#pragma once

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "embedding/lumivex.h"
#include "platform/os/NamedEvent.h"
#include "support/TempDir.h"

// Every exported function, resolved from one handle of the library.
struct LumivexLibrary {
    void* handle = nullptr;
#define LUMIVEX_FUNCTION(name) decltype(&::name) name = nullptr;
#include "LumivexFunctions.inc"
#undef LUMIVEX_FUNCTION

    // False (with dlerror's text in error) when the library or one of its functions is missing.
    bool Load(std::string& error) {
        handle = ::dlopen(LUMIVEX_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            error = ::dlerror();
            return false;
        }
#define LUMIVEX_FUNCTION(fn)                                                                       \
    fn = reinterpret_cast<decltype(fn)>(::dlsym(handle, #fn));                                     \
    if (fn == nullptr) {                                                                           \
        error = "no function " #fn;                                                                \
        return false;                                                                              \
    }
#include "LumivexFunctions.inc"
#undef LUMIVEX_FUNCTION
        return true;
    }
    LumivexLibrary() = default;
    LumivexLibrary(const LumivexLibrary&) = delete;
    LumivexLibrary& operator=(const LumivexLibrary&) = delete;
    ~LumivexLibrary() {
        if (handle != nullptr)
            ::dlclose(handle);
    }
};

// The environment of one run: data, host folder and named events of the test's own, so players
// of other tests running beside it are not disturbed.
class PlayerFolders {
public:
    PlayerFolders()
        : host_("U3_HOST_EXEC_PATH", (dir_ / "host").c_str()),
          data_("U3_APP_DATA_PATH", (dir_ / "data").c_str()),
          scope_("LUMIVEX_EVENT_SCOPE", Scope().c_str()) {}
    const TempDir& dir() const { return dir_; }

    // The path of the profile file the player made in the data folder (empty before).
    std::string ProfilePath() const {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dir_ / "data", ec))
            if (entry.path().extension() == ".profile")
                return entry.path().string();
        return {};
    }

private:
    static std::string Scope() {
        static std::atomic<int> counter{0};
        return "embedding-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    }
    TempDir dir_;
    ScopedEnv host_, data_, scope_;
};

// MixerStart(commandLine) on a thread; Wait gives its exit code.
class PlayerRunThread {
public:
    PlayerRunThread(const LumivexLibrary& lib, std::string commandLine)
        : exitCode_(std::async(std::launch::async, [&lib, line = std::move(commandLine)] {
              return lib.MixerStart(line.c_str(), 0);
          })) {}
    int Wait() { return exitCode_.get(); }

private:
    std::future<int32_t> exitCode_;
};

// Waits for the player to have built its channels ("VideoFilterInit" set). The event is made
// (unset) before the run starts, and the player takes it over, so a set seen here is this run's.
class ChannelsBuilt {
public:
    explicit ChannelsBuilt(std::string& error) {
        os::NamedEvent::Create("VideoFilterInit", false, event_, error);
    }
    // The bound only keeps a broken start from stalling the test run.
    bool Wait() const { return event_.Wait(std::chrono::minutes(2)); }

private:
    os::NamedEvent event_;
};

constexpr const char* kHeadless = "--headless --width=320 --height=240";

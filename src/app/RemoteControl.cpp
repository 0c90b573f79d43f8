// The control socket handed to the window thread. The listener thread posts each text as a task
// and waits on the task's promise; a task the framework drops without running (its loop has ended)
// answers as it goes, and StopControlSocket answers the one in flight, so the listener never waits
// for a frame that will not come.
//
// Threads: the listener thread runs RunOnWindowThread; the rest runs on the window thread.
// g_requestMutex guards g_inFlight and g_closing. A request is answered once: by the task, by
// Stop, or by its own end, whichever claims it first.
#include "app/RemoteControl.h"

#include <atomic>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>

#include "panel/CopyData.h"
#include "paths/FileTable.h"
#include "platform/framework/Framework.h"
#include "platform/os/ControlSocket.h"
#include "platform/os/MessageBox.h"

namespace {

constexpr const char* kClosingReply = "ERROR the player is closing";

class Request {
public:
    ~Request() {
        if (Claim())
            reply_.set_value(kClosingReply);
    }
    std::future<os::ControlReply> Reply() { return reply_.get_future(); }
    // True for the first caller only: the one that answers.
    bool Claim() { return !claimed_.exchange(true); }
    void Answer(os::ControlReply reply) { reply_.set_value(std::move(reply)); }

private:
    std::atomic<bool> claimed_ = false;
    std::promise<os::ControlReply> reply_;
};

os::ControlSocket g_socket;
std::mutex g_requestMutex;
std::weak_ptr<Request> g_inFlight;
bool g_closing = false;

// The listener thread. The posted task holds the only reference to the request, so a task that
// is dropped unrun answers through the request's end.
os::ControlReply RunOnWindowThread(std::string text) {
    auto request = std::make_shared<Request>();
    std::future<os::ControlReply> reply = request->Reply();
    {
        std::lock_guard lock(g_requestMutex);
        if (g_closing)
            return kClosingReply;
        g_inFlight = request;
    }
    framework::PostTask([request = std::move(request), text = std::move(text)] {
        if (request->Claim()) {
            std::vector<std::string> rows;
            std::string line = OnCopyData(text, &rows);
            request->Answer({std::move(line), std::move(rows)});
        }
    });
    return reply.get();
}

} // namespace

void StartControlSocket() {
    {
        std::lock_guard lock(g_requestMutex);
        g_closing = false;
    }
    os::ControlSocketOptions options;
    options.hostFolder = g_szHostFolder;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    options.runtimeFolder = runtime != nullptr ? runtime : "";
    std::string reason;
    if (!g_socket.Start(std::move(options), RunOnWindowThread, &reason))
        os::Notice("The player runs without its control socket: " + reason + ".", "Warning");
}

void StopControlSocket() {
    std::shared_ptr<Request> inFlight;
    {
        std::lock_guard lock(g_requestMutex);
        g_closing = true;
        inFlight = g_inFlight.lock();
    }
    if (inFlight != nullptr && inFlight->Claim())
        inFlight->Answer(kClosingReply);
    g_socket.Stop();
}

std::string ControlSocketInUse() {
    return g_socket.Path();
}

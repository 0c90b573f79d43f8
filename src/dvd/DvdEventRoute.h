// Carries the graph's bus messages to the core on the window thread: the bus's sync handler
// posts one task there and posts no other until that task has started, however many messages
// come meanwhile; the task answers all that are waiting (CDvdCore::OnDvdEvent). A task still
// queued when the route is disconnected finds no core and does nothing.
//
// Threads: Notify runs on whichever thread posts a message; the rest on the window thread. core
// belongs to the window thread; taskPosted is shared.
#pragma once

#include <atomic>
#include <memory>

#include <gst/gst.h>

namespace dvd {

class CDvdCore;

class DvdEventRoute : public std::enable_shared_from_this<DvdEventRoute> {
public:
    explicit DvdEventRoute(CDvdCore* core) : core(core) {}

    // Messages posted from now on reach the core, and so do those already waiting.
    void Connect(GstBus* bus);
    // No task runs the core after this, also one already queued.
    void Disconnect(GstBus* bus);
    bool TaskPosted() const { return taskPosted; }

private:
    static GstBusSyncReply OnMessage(GstBus* bus, GstMessage* message, gpointer route);
    void Notify();
    void Run();

    CDvdCore* core;
    std::atomic<bool> taskPosted{false};
};

} // namespace dvd

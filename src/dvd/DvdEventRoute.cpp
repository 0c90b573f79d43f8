// The bus's sync handler and the one task a time it posts to the window thread.
#include "dvd/DvdEventRoute.h"

#include "dvd/CDvdCore.h"
#include "platform/framework/Framework.h"

namespace dvd {
namespace {

// The handler's own reference to the route: the bus drops it (DeleteHandlerRoute) once no
// message is being handed over any more, so the route outlives every call of the handler.
using HandlerRoute = std::shared_ptr<DvdEventRoute>;

void DeleteHandlerRoute(gpointer route) {
    delete static_cast<HandlerRoute*>(route);
}

} // namespace

void DvdEventRoute::Connect(GstBus* bus) {
    gst_bus_set_sync_handler(bus, OnMessage, new HandlerRoute(shared_from_this()),
                             DeleteHandlerRoute);
    Notify();
}

void DvdEventRoute::Disconnect(GstBus* bus) {
    core = nullptr;
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
}

// Any thread. The message stays on the bus for the task to take.
GstBusSyncReply DvdEventRoute::OnMessage(GstBus*, GstMessage*, gpointer route) {
    (*static_cast<HandlerRoute*>(route))->Notify();
    return GST_BUS_PASS;
}

void DvdEventRoute::Notify() {
    if (taskPosted.exchange(true))
        return;
    // Weak: a route that is gone by then leaves the task nothing to do.
    std::weak_ptr<DvdEventRoute> route = weak_from_this();
    if (!framework::PostTask([route] {
            if (const auto alive = route.lock())
                alive->Run();
        }))
        taskPosted = false; // no window thread yet: the next message tries again
}

// Window thread. Cleared first: a message posted while the core answers gets a task of its own.
void DvdEventRoute::Run() {
    taskPosted = false;
    if (core != nullptr)
        core->OnDvdEvent();
}

} // namespace dvd

// The core's answers to its graph's news, on the window thread: errors and warnings to the
// operator, the video output's time codes and stills, and the navigator's title, chapter and
// menu state read back from the navigator's own queries.
#include "dvd/DvdEvents.h"

#include <gst/video/navigation.h>

#include "dvd/CDvdCore.h"

#include "dvd/DvdOutputs.h"
#include "platform/os/MessageBox.h"

namespace dvd {
namespace {

// The navigator's source element, which answers its title and chapter queries; null while the
// navigator has none (it makes it on the way to READY and drops it on the way back).
media::GstPtr<GstElement> NavigatorSource(GstElement* navigator) {
    GstIterator* sources = gst_bin_iterate_sources(GST_BIN(navigator));
    GValue item = G_VALUE_INIT;
    media::GstPtr<GstElement> source;
    if (gst_iterator_next(sources, &item) == GST_ITERATOR_OK) {
        source.reset(GST_ELEMENT(g_value_dup_object(&item)));
        g_value_unset(&item);
    }
    gst_iterator_free(sources);
    return source;
}

bool QueryPosition(GstElement* source, const char* formatName, gint64& value) {
    const GstFormat format = gst_format_get_by_nick(formatName);
    return format != GST_FORMAT_UNDEFINED && gst_element_query_position(source, format, &value);
}

// Menu buttons the operator could select or activate now.
bool ButtonsAvailable(GstElement* source) {
    media::GstQueryPtr query(gst_navigation_query_new_commands());
    guint count = 0;
    if (!gst_element_query(source, query.get()) ||
        !gst_navigation_query_parse_commands_length(query.get(), &count))
        return false;
    for (guint i = 0; i < count; ++i) {
        GstNavigationCommand command = GST_NAVIGATION_COMMAND_INVALID;
        gst_navigation_query_parse_commands_nth(query.get(), i, &command);
        switch (command) {
        case GST_NAVIGATION_COMMAND_ACTIVATE:
        case GST_NAVIGATION_COMMAND_LEFT:
        case GST_NAVIGATION_COMMAND_RIGHT:
        case GST_NAVIGATION_COMMAND_UP:
        case GST_NAVIGATION_COMMAND_DOWN:
            return true;
        default:
            break;
        }
    }
    return false;
}

} // namespace

const char* DvdWarningText(const GError* warning) {
    if (warning->domain != GST_RESOURCE_ERROR)
        return nullptr;
    switch (warning->code) {
    case GST_RESOURCE_ERROR_OPEN_READ:
        return "A file on the DVD disc could not be opened. Playback may not continue.";
    case GST_RESOURCE_ERROR_SEEK:
        return "Could not move to a different part of a file on the DVD disc. Playback may not "
               "continue.";
    case GST_RESOURCE_ERROR_READ:
        return "Could not read part of a file on the DVD disc. Playback may not continue.";
    default:
        return nullptr;
    }
}

void CDvdCore::OnDvdEvent() {
    if (events == nullptr)
        return;
    bool answered = false;
    while (media::GstMessagePtr message{gst_bus_pop(events.get())}) {
        answered = true;
        switch (GST_MESSAGE_TYPE(message.get())) {
        case GST_MESSAGE_ERROR:
            OnDvdError(message.get());
            break;
        case GST_MESSAGE_WARNING:
            OnDvdWarning(message.get());
            break;
        case GST_MESSAGE_APPLICATION:
            OnOutputEvent(message.get());
            break;
        default:
            // Title and chapter changes arrive as tags, cell changes as durations and so on:
            // the navigator is asked directly below instead.
            break;
        }
    }
    if (answered)
        ReadNavigatorState();
}

// One failure brings several errors (the source's, then the stream's that stopped with it):
// the operator gets the first, and the stop drops the others, as the graph's bus is flushed on
// the way through NULL.
void CDvdCore::OnDvdError(GstMessage* message) {
    GError* raw = nullptr;
    gst_message_parse_error(message, &raw, nullptr);
    const media::GErrorPtr error(raw);
    os::InformationBox(std::string(error->message) + "\n" + DiscLocation(), "Error");
    Stop();
}

void CDvdCore::OnDvdWarning(GstMessage* message) {
    GError* raw = nullptr;
    gst_message_parse_warning(message, &raw, nullptr);
    const media::GErrorPtr warning(raw);
    if (const char* text = DvdWarningText(warning.get()))
        os::InformationBox(text, "Warning");
}

void CDvdCore::OnOutputEvent(GstMessage* message) {
    const GstStructure* news = gst_message_get_structure(message);
    if (gst_structure_has_name(news, kTimeCodeMessage)) {
        gst_structure_get_int(news, kTimeCodeField, &timeCode);
        callback->NotifyStatus();
    } else if (gst_structure_has_name(news, kStillMessage)) {
        gboolean on = FALSE;
        gst_structure_get_boolean(news, kStillField, &on);
        const media::GstPtr<GstElement> source = NavigatorSource(navigator.get());
        stillWithButtons = on && source != nullptr && ButtonsAvailable(source.get());
    }
}

// The navigator answers title 0 inside a title set's menus and the title's number inside it;
// outside both (first play, the disc's own menu, no disc running) it answers nothing and the
// last state stands.
void CDvdCore::ReadNavigatorState() {
    const media::GstPtr<GstElement> source = NavigatorSource(navigator.get());
    gint64 titleNumber = 0, chapterNumber = 0;
    if (source == nullptr || !QueryPosition(source.get(), "title", titleNumber))
        return;
    inMenu = titleNumber == 0;
    if (inMenu)
        return;
    title = static_cast<int>(titleNumber);
    if (QueryPosition(source.get(), "chapter", chapterNumber))
        chapter = static_cast<int>(chapterNumber);
}

std::string CDvdCore::DiscLocation() const {
    gchar* device = nullptr;
    g_object_get(navigator.get(), "device", &device, nullptr);
    const media::GCharPtr owned(device);
    return "DVD: " + std::string(device != nullptr ? device : "");
}

} // namespace dvd

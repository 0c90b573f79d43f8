// Reloading a channel, and the feedback line's word on what comes with a later version.
#include "media/ChannelCommands.h"
#include "media/CommandSupport.h"
#include "platform/StringFormat.h"
#include "platform/framework/Framework.h"

namespace media {

using namespace detail;

bool ReloadChannel(int ch) {
    ChannelEngine* engine = GetChannelEngine();
    gfx::Device* device = framework::GetDevice();
    if (!FieldsFor(ch) || device == nullptr)
        return false;
    engine->ReleaseChannel(*device, ch);
    engine->RebuildChannel(*device, ch);
    return true;
}

void ShowComesLater(const char* operation) {
    if (ChannelControls* controls = GetChannelControls())
        controls->ShowFeedback(FormatString("%s comes with a later version.", operation));
}

} // namespace media

// Reloading a channel from its current file.
#include "media/ChannelCommands.h"
#include "media/CommandSupport.h"
#include "platform/framework/Framework.h"

namespace media {

using namespace detail;

// FieldsFor is empty without an engine or for a ch outside 0..3, so its test also guards the
// engine pointer; true means both calls ran.
bool ReloadChannel(int ch) {
    ChannelEngine* engine = GetChannelEngine();
    gfx::Device* device = framework::GetDevice();
    if (!FieldsFor(ch) || device == nullptr)
        return false;
    engine->ReleaseChannel(*device, ch);
    engine->RebuildChannel(*device, ch);
    return true;
}

} // namespace media

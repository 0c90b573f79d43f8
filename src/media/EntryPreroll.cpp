// Opening a channel's next entry ahead, with the fallback the playlist step would take.
#include "media/EntryPreroll.h"

#include <cstdlib>

#include "paths/FileTable.h"
#include "platform/StringFormat.h"
#include "platform/os/MessageBox.h"

namespace media {

HRESULT EntryPreroll::OpenPath(gfx::Device& device, const std::string& path,
                               std::mutex& channelLock, int channel, int captureDevice) {
    graph_.reset();
    texture_.reset();
    graph_ = std::make_unique<GraphBuilder>(channel);
    graph_->captureDevice = captureDevice;
    // Built without holding the channel's lock: the playing graph's renderer goes on writing its
    // frames meanwhile, and this renderer writes none before it has a texture.
    HRESULT hr = graph_->BuildGraph(path, channelLock, channel);
    const CTextureRenderer* renderer = graph_->renderer;
    width_ = renderer != nullptr ? renderer->videoWidth.load() : 640;
    height_ = renderer != nullptr ? std::abs(renderer->videoHeight.load()) : 480;
    if (SUCCEEDED(hr))
        hr = graph_->CreateChannelTexture(device, width_, height_, 1, gfx::Usage::Dynamic,
                                          &texture_);
    if (FAILED(hr)) {
        graph_.reset();
        texture_.reset();
        return E_FAIL;
    }
    opened_ = g_szChannelFile[channel];
    return S_OK;
}

HRESULT EntryPreroll::Open(gfx::Device& device, const std::string& requested,
                           const std::string& fallback, std::mutex& channelLock, int channel,
                           int captureDevice) {
    requested_ = requested;
    // The graph writes its default files into the channel's path: the playing entry's path is
    // put back whatever happens.
    const std::string playing = g_szChannelFile[channel];
    g_szChannelFile[channel] = requested;
    HRESULT hr = OpenPath(device, requested, channelLock, channel, captureDevice);
    if (FAILED(hr)) {
        g_szChannelFile[channel] = fallback;
        os::NoticeOnce(requested + "\n" + fallback,
                       FormatString("channel %d: %s cannot be opened; showing %s instead",
                                    channel + 1, requested.c_str(), fallback.c_str()));
        hr = OpenPath(device, fallback, channelLock, channel, captureDevice);
    }
    g_szChannelFile[channel] = playing;
    return hr;
}

void EntryPreroll::TakeOver(std::unique_ptr<GraphBuilder>* graph,
                            std::unique_ptr<gfx::Texture>* texture) {
    *graph = std::move(graph_);
    *texture = std::move(texture_);
}

} // namespace media

// Building a channel graph and opening its path: the routing by media-type list (and by content
// for an ending on no list), the default-file fallbacks and the operator's messages for each
// failure.
#include "media/GraphBuilder.h"

#include <new>

#include "paths/FileTable.h"
#include "media/MediaSettings.h"
#include "media/MediaTypes.h"
#include "platform/StringFormat.h"
#include "platform/os/MessageBox.h"

namespace media {

namespace {

using Route = ChannelPipeline::Route;

// Printf's %x takes an unsigned int, so the result code is converted before formatting; E_FAIL
// then prints as 0x80004005.
unsigned Hex(HRESULT hr) {
    return static_cast<unsigned>(hr);
}

// A default file is opened by its own ending: the still defaults as stills.
Route RouteOfListed(const std::string& path) {
    // Looks at the ending of the default file itself, so a video default that stands in for a
    // broken still is decoded, and a still default that stands in for a video is routed as a
    // still.
    return MatchesStillImage(path) ? Route::Still : Route::Decode;
}

// Why a file did not play, in words, for the log.
std::string FailureReason(const ChannelPipeline::RenderResult& result) {
    // Text supplied by the pipeline wins; the code is put into words only when there is none.
    if (!result.reason.empty())
        return result.reason;
    switch (result.hr) {
    case VFW_E_NOT_FOUND:
        return "it does not exist";
    case VFW_E_TIMEOUT:
        return "it did not open in time";
    default:
        return FormatString("hr=0x%x", Hex(result.hr));
    }
}

} // namespace

GraphBuilder::GraphBuilder(int channel) : channel_(channel) {
    InitializeMedia();
}

GraphBuilder::~GraphBuilder() {
    // Works for a graph that was never built or is already released, since ReleaseGraph checks
    // each pointer before using it.
    ReleaseGraph();
}

// Builds in a fixed order: pipeline, content check, renderer, then the file. S_OK can also mean
// that a default file plays in place of the path, because OpenFile returns the result of its
// fallback.
HRESULT GraphBuilder::BuildGraph(const std::string& path, std::mutex& channelLock, int channel) {
    // The argument replaces the constructor's channel; UseDefaultFile and TellReplaced work from
    // this member.
    channel_ = channel;
    graph_ = ChannelPipeline::Create(channel);
    if (graph_ == nullptr) {
        os::ErrorBox(FormatString("Unable to Create FilterGraph object!  hr=0x%x", Hex(E_FAIL)));
        return E_FAIL;
    }
    const bool capture = IsCaptureName(path, channel);
    // Content is examined only for an ending on no list. It must be known before the renderer is
    // made, as it helps choose the mode below, and OpenFile reads it again to pick the route.
    content_ = ClassifyPath(path, channel) == MediaKind::Unknown ? FindContentKind(path)
                                                                 : ContentKind::None;
    const bool still = MatchesStillImage(path) || content_ == ContentKind::Still;
    // Chosen from the requested path before anything is opened. A default file opened later in its
    // place goes through the same renderer.
    const bool yuvMode = !MatchesMpegProgram(path) && !still && !capture;
    CTextureRenderer* made = nullptr;
    HRESULT hr = CTextureRenderer::Create(channelLock, yuvMode, &rendererFilter_, &made);
    if (FAILED(hr)) {
        // A capture channel fails here without a message box; the caller still gets E_FAIL.
        if (!capture)
            os::ErrorBox(
                FormatString("Could not create texture renderer object!  hr=0x%x", Hex(hr)));
        graph_.reset();
        return E_FAIL;
    }
    renderer = made;
    hr = graph_->AddRenderer(rendererFilter_.get());
    if (FAILED(hr)) {
        os::ErrorBox(FormatString("Could not add renderer filter to graph!  hr=0x%x", Hex(hr)));
        ReleaseFailedBuild();
        return hr;
    }
    hr = OpenFile(path, channel);
    if (SUCCEEDED(hr))
        return S_OK;
    os::ErrorBox(FormatString("Load video file error!  hr=0x%x", Hex(hr)));
    ReleaseFailedBuild();
    return hr;
}

// Undoes a partial build. The pipeline goes to NULL, which ends its streaming, before the renderer
// is taken out, and the raw renderer pointer is cleared before the handle that owns it. With
// graph_ null, later calls such as Pause or GetPosition return early.
void GraphBuilder::ReleaseFailedBuild() {
    capture_.reset();
    if (graph_ != nullptr) {
        graph_->SetState(GST_STATE_NULL);
        graph_->RemoveRenderer();
    }
    renderer = nullptr;
    rendererFilter_.reset();
    graph_.reset();
}

HRESULT GraphBuilder::OpenFile(const std::string& path, int channel) {
    switch (ClassifyPath(path, channel)) {
    case MediaKind::WindowsMedia:
        return OpenWindowsMediaFile(path);
    case MediaKind::MpegProgram:
        return OpenMpegFile(path);
    case MediaKind::AviFamily:
        return OpenVideoFile(path);
    case MediaKind::StillImage:
        return OpenImageFile(path);
    case MediaKind::Capture:
        return OpenCamera(path);
    case MediaKind::Unknown:
        break;
    }
    // An ending on no list plays by its content; only what cannot be played falls back.
    if (content_ != ContentKind::None &&
        SUCCEEDED(
            RenderPath(path, content_ == ContentKind::Still ? Route::Still : Route::Decode).hr))
        return S_OK;
    // Reached when the content was not recognised or did not render. The channel's file entry is
    // switched first, so it names the file about to be opened.
    UseDefaultFile(0);
    os::ErrorBox("Could not open file, use Default.wmv");
    return OpenWindowsMediaFile(g_szDefaultFile[0]);
}

void GraphBuilder::UseDefaultFile(int defaultFile) {
    // The table is written for channels 0 to 3 only; with any other number the default file still
    // plays, but no entry changes.
    if (channel_ >= 0 && channel_ < 4)
        g_szChannelFile[channel_] = g_szDefaultFile[defaultFile];
}

// The one word an unattended player gives of a file it does not play: which one, and why.
void GraphBuilder::TellReplaced(const std::string& path, const std::string& reason,
                                int defaultFile) const {
    const std::string& replacement = g_szDefaultFile[defaultFile];
    // The key is the pair of file and replacement, without channel or reason. Channels are
    // numbered from 1 in the text, so channel 0 reads as "channel 1".
    os::NoticeOnce(path + "\n" + replacement,
                   FormatString("channel %d: %s cannot be played (%s); showing %s instead",
                                channel_ + 1, path.c_str(), reason.c_str(), replacement.c_str()));
}

ChannelPipeline::RenderResult GraphBuilder::RenderPath(const std::string& path, Route route) {
    if (graph_ == nullptr)
        return {E_UNEXPECTED, true, "the channel has no graph"};
    ChannelPipeline::RenderResult result = graph_->Render(path, route);
    // Set anew on each attempt, so a failed still followed by a video default ends up false.
    // GetDuration, GetPosition and CheckEvent use the flag to choose between the display clock and
    // the pipeline.
    stillImage_ = SUCCEEDED(result.hr) && route == Route::Still;
    stillShown_ = 0.0;
    return result;
}

// A file that does not load falls back to default file 0; a stream that does not decode fails.
HRESULT GraphBuilder::OpenWindowsMediaFile(const std::string& path) {
    ChannelPipeline::RenderResult result = RenderPath(path, Route::WindowsMedia);
    if (FAILED(result.hr) && result.sourceFailed) {
        os::ErrorBox(FormatString("Could not render source file right, use Default.wmv.  hr=0x%x",
                                  Hex(result.hr)));
        TellReplaced(path, result.reason, 0);
        UseDefaultFile(0);
        result = RenderPath(g_szDefaultFile[0], Route::WindowsMedia);
        if (FAILED(result.hr) && result.sourceFailed) {
            os::ErrorBox(
                FormatString("Unable to load file %s!  hr=0x%x", path.c_str(), Hex(result.hr)));
            return result.hr;
        }
    }
    // Judges whichever render ran last: the requested file, or default file 0 after a source
    // failure.
    if (FAILED(result.hr)) {
        os::ErrorBox(FormatString("Connecting RenderPin output failed! hr=0x%x\nCheck to see if "
                                  "Video Decoder filters are installed.",
                                  Hex(result.hr)));
        return result.hr;
    }
    return S_OK;
}

HRESULT GraphBuilder::RenderWithDefault(const std::string& path, int defaultFile, Route route) {
    const ChannelPipeline::RenderResult first = RenderPath(path, route);
    if (SUCCEEDED(first.hr))
        return S_OK;
    // The notice comes before UseDefaultFile, which overwrites the channel's entry; if path refers
    // to that entry, it would already name the default.
    TellReplaced(path, FailureReason(first), defaultFile);
    UseDefaultFile(defaultFile);
    const std::string& fallback = g_szDefaultFile[defaultFile];
    const HRESULT hr = RenderPath(fallback, RouteOfListed(fallback)).hr;
    if (hr == VFW_E_NOT_FOUND)
        os::ErrorBox(FormatString("Could not add source filter to graph!  (hr==VFW_E_NOT_FOUND)"
                                  "\r\n\r\nMedia file: %s could not be found\r\n",
                                  path.c_str()));
    else if (FAILED(hr))
        os::ErrorBox(FormatString("Could not add source filter to graph!  hr=0x%x", Hex(hr)));
    return hr;
}

HRESULT GraphBuilder::OpenMpegFile(const std::string& path) {
    return RenderWithDefault(path, 1, Route::Decode);
}

HRESULT GraphBuilder::OpenVideoFile(const std::string& path) {
    return RenderWithDefault(path, 2, Route::Decode);
}

HRESULT GraphBuilder::OpenImageFile(const std::string& path) {
    return RenderWithDefault(path, 3, Route::Still);
}

HRESULT GraphBuilder::OpenCamera(const std::string&) {
    // The old source is destroyed before the new one is constructed, so the two never hold a
    // device at the same time.
    capture_.reset();
    capture_.reset(new (std::nothrow) CaptureSource());
    if (capture_ == nullptr) {
        os::ErrorBox("Build capturer error");
        return E_FAIL;
    }
    // A borrowed pointer: the capture source must be gone before graph_ is destroyed.
    capture_->graph = graph_.get();
    capture_->SelectDevice(captureDevice);
    if (capture_->BuildPreview())
        capture_->StartPreview();
    // Tests the outcome rather than each step, so a failed build and a failed start both lead to
    // the black picture.
    if (!capture_->previewing)
        ShowNoPicture();
    return S_OK;
}

// Without a negotiated size the engine would replace the channel's file by a default picture;
// black of the engine's own size keeps the channel what it is.
void GraphBuilder::ShowNoPicture() {
    // The capture branch goes first, because a sink pad accepts only one link and the black source
    // needs the renderer's input.
    capture_->TearDownGraph();
    capture_->FreeCaptureFilter();
    GstElement* black = MakeNoPicture();
    if (black == nullptr)
        return;
    // Elements must share a bin before they can be linked. The bin takes over the new element's
    // floating reference, so removing it after a failed link also lets go of it.
    gst_bin_add(GST_BIN(graph_->Element()), black);
    if (!gst_element_link(black, graph_->RendererInput())) {
        gst_bin_remove(GST_BIN(graph_->Element()), black);
        return;
    }
    graph_->SetState(GST_STATE_PAUSED);
    // Reaching PAUSED is asynchronous; the wait gives the black frame time to arrive and settle
    // the size before BuildGraph returns.
    graph_->WaitForState(kCaptureStartTimeout);
}

HRESULT GraphBuilder::CreateChannelTexture(const TextureMaker& make, int width, int height,
                                           int levels, std::unique_ptr<ChannelTexture>* out) {
    // The renderer is null before BuildGraph, after a failed build and after ReleaseGraph.
    if (renderer == nullptr)
        return E_FAIL;
    return renderer->CreateChannelTexture(make, width, height, levels, out);
}

HRESULT GraphBuilder::CreateChannelTexture(gfx::Device& device, int width, int height, int levels,
                                           gfx::Usage usage, std::unique_ptr<gfx::Texture>* out) {
    if (renderer == nullptr)
        return E_FAIL;
    return renderer->CreateChannelTexture(device, width, height, levels, usage, out);
}

std::string GraphBuilder::RawVideoPinName() const {
    return graph_ != nullptr ? graph_->RawVideoPinName() : std::string();
}

std::string GraphBuilder::RawAudioPinName() const {
    return graph_ != nullptr ? graph_->RawAudioPinName() : std::string();
}

} // namespace media

// Run, pause, stop, seeking, volume, event polling and release of a built channel graph. A still
// image has no length of its own: it counts its display time while running and ends after it.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "media/GraphBuilder.h"
#include "media/MediaSettings.h"
#include "platform/StringFormat.h"
#include "platform/os/MessageBox.h"

namespace media {

namespace {

constexpr GstClockTime kSettleTimeout = 5 * GST_SECOND;
// A stop takes milliseconds; only a pipeline that can never stop reaches this.
constexpr std::chrono::seconds kReleaseBound{10};
constexpr double kAtStart = 0.001; // seconds

unsigned Hex(HRESULT hr) {
    return static_cast<unsigned>(hr);
}

} // namespace

double GainFromVolume(int volume) {
    if (volume <= -10000)
        return 0.0;
    return std::pow(10.0, std::min(volume, 0) / 2000.0);
}

int VolumeFromGain(double gain) {
    if (gain <= 0.00001)
        return -10000;
    const long volume = std::lround(2000.0 * std::log10(gain));
    return static_cast<int>(std::clamp(volume, -10000L, 0L));
}

double GraphBuilder::StillElapsed() const {
    return stillShown_ + (stillRunning_ ? StillClockNow() - stillSince_ : 0.0);
}

HRESULT GraphBuilder::Run() {
    if (graph_ == nullptr) {
        os::ErrorBox(
            FormatString("Unable to RUN the DirectShow graph!  hr=0x%x", Hex(E_UNEXPECTED)));
        return E_UNEXPECTED;
    }
    eventsEnabled_ = true;
    if (graph_->SetState(GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        os::ErrorBox(FormatString("Unable to RUN the DirectShow graph!  hr=0x%x", Hex(E_FAIL)));
        return E_FAIL;
    }
    if (stillImage_ && !stillRunning_) {
        stillRunning_ = true;
        stillSince_ = StillClockNow();
    }
    return S_OK;
}

HRESULT GraphBuilder::Pause() {
    if (graph_ == nullptr)
        return S_OK;
    if (graph_->SetState(GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        os::ErrorBox(FormatString("Unable to PAUSE the DirectShow graph!  hr=0x%x", Hex(E_FAIL)));
        return E_FAIL;
    }
    stillShown_ = StillElapsed();
    stillRunning_ = false;
    return S_OK;
}

// A stopped channel keeps its picture (the pipeline stays prerolled) and is silent.
HRESULT GraphBuilder::Stop() {
    if (graph_ != nullptr) {
        if (graph_->SetState(GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
            os::ErrorBox(
                FormatString("Unable to STOP the DirectShow graph!  hr=0x%x", Hex(E_FAIL)));
            return E_FAIL;
        }
        stillShown_ = StillElapsed();
        stillRunning_ = false;
    }
    SetVolume(-10000);
    return S_OK;
}

int GraphBuilder::SetPositionPercent(double percent) {
    // A live device has no position to go to.
    if (graph_ == nullptr || capture_ != nullptr)
        return 0;
    const double target = GetDuration() * percent / 100.0;
    if (stillImage_) {
        stillShown_ = std::max(0.0, target);
        stillSince_ = StillClockNow();
        return 0;
    }
    // A channel just built sits at its start: a flushing seek there would only preroll again,
    // which a new playlist entry would wait for.
    double now = 0.0;
    if (target <= 0.0 && graph_->QueryPosition(&now) && now <= kAtStart)
        return 0;
    if (graph_->Seek(target))
        graph_->WaitForState(kSettleTimeout);
    return 0;
}

double GraphBuilder::GetPosition() {
    if (graph_ == nullptr)
        return 0.0;
    if (stillImage_)
        return std::min(StillElapsed(), StillDisplaySeconds());
    // Within the duration: a demuxer may count its length short of the last frame's time.
    double seconds = 0.0;
    if (!graph_->QueryPosition(&seconds))
        return 0.0;
    const double duration = GetDuration();
    return duration > 0.0 ? std::min(seconds, duration) : seconds;
}

double GraphBuilder::GetDuration() {
    if (graph_ == nullptr)
        return 0.0;
    if (stillImage_)
        return StillDisplaySeconds();
    double seconds = 0.0;
    return graph_->QueryDuration(&seconds) ? seconds : 0.0;
}

int GraphBuilder::GetVolume() {
    return graph_ != nullptr ? VolumeFromGain(graph_->Gain()) : -10000;
}

void GraphBuilder::SetVolume(int volume) {
    if (graph_ != nullptr)
        graph_->SetGain(GainFromVolume(volume));
}

int GraphBuilder::RequestNext() {
    skipFlag = true;
    return 0;
}

// A requested skip is answered at once: a paused or stopped graph posts nothing that could
// carry it.
int GraphBuilder::CheckEvent() {
    if (graph_ == nullptr || !eventsEnabled_)
        return 0;
    if (skipFlag) {
        skipFlag = false;
        return 2;
    }
    if (stillImage_ && StillElapsed() >= StillDisplaySeconds()) {
        stillShown_ = 0.0;
        stillSince_ = StillClockNow();
        return 2;
    }
    for (;;) {
        GstMessagePtr message = graph_->PopEvent();
        if (message == nullptr)
            return 0;
        switch (GST_MESSAGE_TYPE(message.get())) {
        case GST_MESSAGE_EOS:
            if (stillImage_)
                continue; // a still ends by its display time
            graph_->Seek(0.0);
            return 2;
        case GST_MESSAGE_ERROR:
            return 0;
        default:
            return 1;
        }
    }
}

// Stop, forget the texture while the renderer surely lives, take a capture device's branch out
// of the stopped pipeline, stop the streaming threads and release the pipeline, then the
// renderer's reference. A pipeline whose streaming threads cannot be stopped is left behind (it
// has no texture to write to) so the player can still close.
void GraphBuilder::ReleaseGraph() {
    Stop();
    if (renderer != nullptr) {
        renderer->DropTexture();
        renderer = nullptr;
    }
    // The capture source works on the pipeline it has elements in: it goes first.
    if (capture_ != nullptr && graph_ != nullptr)
        graph_->SetState(GST_STATE_NULL);
    capture_.reset();
    if (graph_ != nullptr && !ChannelPipeline::Release(std::move(graph_), kReleaseBound))
        os::NoticeOnce(FormatString("stop %d", channel_),
                       FormatString("channel %d: its media did not stop within %d s and is left "
                                    "behind",
                                    channel_ + 1, static_cast<int>(kReleaseBound.count())));
    rendererFilter_.reset();
    eventsEnabled_ = false;
    stillImage_ = stillRunning_ = false;
}

} // namespace media

// The transitions between a channel's playlist entries: armed by the playlist step from the
// channel's tb_transition row, started when the incoming entry's first frame is shown, drawn every
// frame into a target of the channel's size (so the composition reads it as the channel's picture,
// whatever the technique) and ended when the duration has passed. Window thread only.
#include <algorithm>

#include "database/ChannelTransitions.h"
#include "engine/VideoEngine.h"
#include "mixer/EntryTransition.h"
#include "mixer/MixerPasses.h"
#include "mixer/MixerTargets.h"
#include "platform/StringFormat.h"
#include "platform/os/MessageBox.h"

void VideoEngine::ArmTransition(int channel) {
    EntryTransitionState& state = transition_[channel];
    state.Reset();
    const ChannelTransition setting = LoadChannelTransition(channel);
    if (setting.technique.empty())
        return;
    if (!IsEntryTransition(setting.technique)) {
        os::NoticeOnce("transition " + setting.technique,
                       FormatString("channel %d: \"%s\" is not a transition between entries; the "
                                    "entries follow each other without one",
                                    channel + 1, setting.technique.c_str()));
        return;
    }
    state.technique = setting.technique;
    state.seconds = setting.seconds;
    state.armed = true;
}

void VideoEngine::StartArmedTransition(int channel) {
    EntryTransitionState& state = transition_[channel];
    if (!state.armed)
        return;
    state.armed = false;
    // Without the outgoing picture (none was drawn) the entries cut.
    if (heldPicture_[channel] == nullptr)
        return;
    state.outgoing = std::move(heldPicture_[channel]);
    state.startSeconds = clock();
}

bool VideoEngine::TransitionPending(int channel) const {
    return transition_[channel].armed || transition_[channel].Running();
}

float VideoEngine::TransitionProgress(int channel) const {
    const EntryTransitionState& state = transition_[channel];
    return static_cast<float>(std::clamp((clock() - state.startSeconds) / state.seconds, 0.0, 1.0));
}

void VideoEngine::EndTransitionWhenDone(int channel) {
    if (transition_[channel].Running() && TransitionProgress(channel) >= 1.0f)
        transition_[channel].Reset();
}

// After the channel's pass: its target holds the incoming picture.
void VideoEngine::DrawTransitionPass(gfx::Device& device, int channel) {
    EndTransitionWhenDone(channel);
    EntryTransitionState& state = transition_[channel];
    if (!state.Running())
        return;
    if (state.target == nullptr) {
        // Making a target saves the bound targets as the device's own: they are put back first.
        device.SetRenderTarget(0, savedBackBuffer);
        device.SetDepthStencilSurface(savedDepthStencil);
        SavedTargets saved{savedBackBuffer, savedDepthStencil};
        if (FAILED(::CreateChannelRenderTarget(device, sourceWidth[channel], sourceHeight[channel],
                                               &saved, &state.target, &state.surface))) {
            // No room for the transition: the entries cut.
            state.Reset();
            return;
        }
        savedBackBuffer = saved.backBuffer;
        savedDepthStencil = saved.depthStencil;
    }
    device.SetStreamSource(0, vertexBuffer[channel].get(), 0, kQuadStride);
    if (FAILED(DrawEntryTransition(device, *effect, state.technique, state.surface,
                                   state.outgoing.get(), channelTexture[channel].get(),
                                   TransitionProgress(channel))))
        state.Reset();
}

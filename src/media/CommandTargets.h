// What the channel commands act on, lent to them by the layers above: the engine's per-channel
// state (ChannelEngine) and the panel's controls that show the current channel (ChannelControls).
// Each is installed once by its owner and withdrawn before it goes; without one the commands do
// nothing that needs it. Window thread only.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "media/GraphBuilder.h"
#include "platform/result.h"

namespace gfx {
class Device;
}

namespace media {

constexpr int kCommandChannels = 4;

// The engine's fields the commands read and write, under the engine's own names.
struct ChannelFields {
    std::array<std::unique_ptr<GraphBuilder>, kCommandChannels>& graph;
    std::array<int, kCommandChannels>& playState; // 0 playing, 1 paused, 2 stopped
    std::array<bool, kCommandChannels>& loop;
    std::array<bool, kCommandChannels>& mute;
    std::array<int, kCommandChannels>& volume;      // 0..100
    std::array<double, kCommandChannels>& position; // percent of the duration
    std::array<double, kCommandChannels>& duration; // seconds
    int& alpha;                                     // 0..10000
};

class ChannelEngine {
public:
    virtual ~ChannelEngine() = default;
    // Null while there is no engine.
    virtual std::optional<ChannelFields> Fields() = 0;
    // One channel given back and built again from its current file.
    virtual HRESULT ReleaseChannel(gfx::Device& device, int channel) = 0;
    virtual HRESULT RebuildChannel(gfx::Device& device, int channel) = 0;
};

// The panel's controls the commands keep in step, by the panel's control IDs.
enum class PanelControl {
    ShaderList = 110,
    Channel = 280,
    PlayPause = 300,
    Loop = 320,
    Volume = 330,
    Source = 350,
    Mute = 360,
    Position = 370,
    Alpha = 380,
    PauseAll = 700,
};

// The localized terms the commands put on buttons.
enum class ButtonTerm { Play, Pause, PlayAll, PauseAll };

class ChannelControls {
public:
    virtual ~ChannelControls() = default;
    // The panel's current channel, 0..3.
    virtual int CurrentChannel() const = 0;
    virtual void SetCurrentChannel(int channel) = 0;
    // A check box's state or a slider's value; nothing when the panel lacks the control.
    virtual std::optional<bool> Checked(PanelControl control) const = 0;
    virtual std::optional<int> Value(PanelControl control) const = 0;
    // The number of entries of a combo box (0 without the control).
    virtual int ItemCount(PanelControl control) const = 0;
    // The setters raise no event, so setting a control never runs a command again.
    virtual void SetChecked(PanelControl control, bool checked) = 0;
    virtual void SetValue(PanelControl control, int value) = 0;
    virtual void SetText(PanelControl control, const std::string& text) = 0;
    // The term in the interface language.
    virtual void ShowTerm(PanelControl control, ButtonTerm term) = 0;
    // The play/pause button from the current channel's play state.
    virtual void RefreshPlayPauseButton() = 0;
    // Gives the list the keyboard focus and selects entry index, as the user would: the list's
    // selection event runs.
    virtual void FocusAndSelect(PanelControl control, int index) = 0;
    virtual void ShowFeedback(const std::string& text) = 0;
};

void SetChannelEngine(ChannelEngine* engine);
void SetChannelControls(ChannelControls* controls);
ChannelEngine* GetChannelEngine();
ChannelControls* GetChannelControls();

} // namespace media

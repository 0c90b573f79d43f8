// The panel's side of the channel commands (media/CommandTargets.h): the current channel and the
// per-channel controls of g_PanelDialog, found by ID at each call.
#include "engine/Feedback.h"
#include "media/CommandTargets.h"
#include "panel/Panel.h"
#include "panel/PanelFeedback.h"
#include "panel/Texts.h"

namespace {

using media::ButtonTerm;
using media::PanelControl;

// Each enumerator must equal its control ID, because Id() turns one into the other with a plain
// cast. Changing a number on one side alone stops the build here instead of sending a channel
// command to the wrong control. A new enumerator is checked only once it gets a line of its own.
static_assert(static_cast<int>(PanelControl::ShaderList) == IDC_SHADERLIST);
static_assert(static_cast<int>(PanelControl::Channel) == IDC_CHANNEL);
static_assert(static_cast<int>(PanelControl::PlayPause) == IDC_PLAYPAUSE);
static_assert(static_cast<int>(PanelControl::Loop) == IDC_LOOP);
static_assert(static_cast<int>(PanelControl::Volume) == IDC_VOLUME);
static_assert(static_cast<int>(PanelControl::Source) == IDC_SOURCE);
static_assert(static_cast<int>(PanelControl::Mute) == IDC_MUTE);
static_assert(static_cast<int>(PanelControl::Position) == IDC_POSITION);
static_assert(static_cast<int>(PanelControl::Alpha) == IDC_ALPHA);
static_assert(static_cast<int>(PanelControl::PauseAll) == IDC_PAUSEALL);

int Id(PanelControl control) {
    return static_cast<int>(control);
}

Term TermOf(ButtonTerm term) {
    switch (term) {
    case ButtonTerm::Play:
        return kTermPlay;
    case ButtonTerm::Pause:
        return kTermPause;
    case ButtonTerm::PlayAll:
        return kTermPlayAll;
    case ButtonTerm::PauseAll:
        return kTermPauseAll;
    }
    // Reached only by a value outside the four enumerators. The switch has no default label, so a
    // compiler can still warn when a new enumerator is left out.
    return kTermPlay;
}

// Holds no state and keeps no control pointer between calls. A control that the dialog lacks is
// skipped by the setters, while the getters answer nullopt or 0.
class PanelChannelControls final : public media::ChannelControls {
public:
    int CurrentChannel() const override { return g_nCurrentChannel; }
    // Stored as given, so the caller must pass a valid channel: LayoutPanel and
    // RefreshPlayPauseButton use it directly as an array index.
    void SetCurrentChannel(int channel) override { g_nCurrentChannel = channel; }

    // An empty result means there is no such box, which a plain false could not tell from an
    // unchecked one.
    std::optional<bool> Checked(PanelControl control) const override {
        const gui::CheckBox* box = g_PanelDialog.GetCheckBox(Id(control));
        return box != nullptr ? std::optional<bool>(box->GetChecked()) : std::nullopt;
    }
    std::optional<int> Value(PanelControl control) const override {
        const gui::Slider* slider = g_PanelDialog.GetSlider(Id(control));
        return slider != nullptr ? std::optional<int>(slider->GetValue()) : std::nullopt;
    }
    int ItemCount(PanelControl control) const override {
        const gui::ComboBox* combo = g_PanelDialog.GetComboBox(Id(control));
        return combo != nullptr ? combo->GetNumItems() : 0;
    }

    void SetChecked(PanelControl control, bool checked) override {
        if (gui::CheckBox* box = g_PanelDialog.GetCheckBox(Id(control)))
            box->SetChecked(checked);
    }
    void SetValue(PanelControl control, int value) override {
        if (gui::Slider* slider = g_PanelDialog.GetSlider(Id(control)))
            slider->SetValue(value);
    }
    void SetText(PanelControl control, const std::string& text) override {
        if (gui::Button* button = g_PanelDialog.GetButton(Id(control)))
            button->SetText(text);
    }
    // The text is looked up in the language set at the time of the call, so a later language
    // change shows only when the label is set again.
    void ShowTerm(PanelControl control, ButtonTerm term) override {
        SetText(control, LocalText(TermOf(term), g_nLanguage));
    }
    // The leading :: picks the free function. Without it the name would find this method, which
    // would call itself without end; ShowFeedback below needs it for the same reason.
    void RefreshPlayPauseButton() override { ::RefreshPlayPauseButton(); }
    void FocusAndSelect(PanelControl control, int index) override {
        gui::ListBox* list = g_PanelDialog.GetListBox(Id(control));
        if (list == nullptr)
            return;
        g_PanelDialog.RequestFocus(list);
        list->SelectItem(index);
    }
    void ShowFeedback(const std::string& text) override { ::ShowFeedback(text); }
};

// Lives as long as the program, so the address handed over by InstallPanelControls needs no owner.
PanelChannelControls g_panelChannelControls;

} // namespace

void InstallPanelControls() {
    media::SetChannelControls(&g_panelChannelControls);
}

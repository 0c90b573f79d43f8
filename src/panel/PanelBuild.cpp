// Building the panel: the dialogs and their fonts, the shader and language lists, the per-channel
// controls (made once, for the current channel) with the channels' stored states written into
// the engine, and the ticker controls. The creation rectangles only hold until the first reset
// lays the panel out (PanelLayout.cpp).
#include <algorithm>

#include "database/Database.h"
#include "database/Schema.h"
#include "engine/Feedback.h"
#include "engine/ShaderSelection.h"
#include "engine/VideoEngine.h"
#include "media/CommandTargets.h"
#include "panel/Panel.h"
#include "panel/PanelFeedback.h"
#include "panel/PanelSettings.h"
#include "panel/Texts.h"
#include "panel/Ticker.h"
#include "platform/StringFormat.h"
#include "platform/framework/Message.h"
#include "platform/gfx/Font.h"

gui::ResourceManager g_DialogResourceManager;
gui::SettingsDialog g_SettingsDialog;
gui::Dialog g_CornerDialog;
gui::Dialog g_PanelDialog;

std::vector<std::string> g_szSourceItems;
int g_nSourceItems = g_nFixedSourceItems;

namespace {

namespace vk = framework::vk;

const char* Text(Term term) {
    return LocalText(term, g_nLanguage);
}

void AddFeedbackLine() {
    gui::Static* feedback =
        g_PanelDialog.AddStatic(IDC_FEEDBACK, "Feedback of action.", 20, 50, 620, 300);
    if (feedback == nullptr)
        return;
    feedback->SetTextColor(0xFFFF0000u);
    gui::Element* text = feedback->GetElement(0);
    text->fontIndex = 2;
    text->textFormat = gfx::DT_WORDBREAK;
}

// The list's items and the engine's technique names, row by row; then the stored selection,
// which reaches OnGUIEvent as a click would.
void FillShaderList(gui::ListBox& list) {
    Table rows;
    g_Database.GetTable("SELECT list_name, shader_name FROM tb_shader", rows);
    g_nShaderCount = rows.rowCount();
    // Inserted by row: names an earlier run in this process left would stay behind them.
    g_TechniqueNames.clear();
    for (int i = 0; i < rows.rowCount(); ++i) {
        const char* listName = rows.Value(i, 0);
        const char* shaderName = rows.Value(i, 1);
        list.AddItem(listName != nullptr ? listName : "", i);
        g_TechniqueNames.insert(g_TechniqueNames.begin() + i, shaderName ? shaderName : "");
    }
    g_Database.GetTable("SELECT selection FROM tb_shader", rows);
    const long long stored = rows.rowCount() > 0 ? rows.Number(0, 0) : 0;
    list.SelectItem(static_cast<int>(std::clamp<long long>(stored, 0, list.GetSize())));
}

// Always ten entries, so an entry's index is its language's: rows a short table lacks show the
// built-in names.
void FillLanguageList(gui::ComboBox& languages) {
    languages.SetDropHeight(100);
    Table rows;
    g_Database.GetTable("SELECT name FROM tb_language", rows);
    for (int i = 0; i < kLanguageCount; ++i) {
        const char* name = i < rows.rowCount() ? rows.Value(i, 0) : DefaultLanguageName(i);
        languages.AddItem(name != nullptr ? name : "", i);
    }
    languages.SetSelectedByIndex(g_nLanguage);
}

// Controls 11..23 for the current channel, with its stored state.
void AddChannelSet(const ChannelRow& row) {
    const int y = g_nWindowHeight - 100;
    g_PanelDialog.AddButton(IDC_CHANNEL, FormatString("ch %d", g_nCurrentChannel + 1), 52, y, 40,
                            24, 'I');
    g_PanelDialog.AddButton(IDC_PLAYPAUSE, Text(row.play ? kTermPause : kTermPlay), 94, y, 40, 24,
                            'I');
    g_PanelDialog.AddButton(IDC_STOP, Text(kTermStop), 136, y, 47, 24, 'I');
    g_PanelDialog.AddButton(IDC_NEXT, Text(kTermNext), 178, y, 47, 24, 'N');
    g_PanelDialog.AddCheckBox(IDC_LOOP, Text(kTermLoop), 226, y, 64, 24, row.loop);
    g_PanelDialog.AddCheckBox(IDC_MUTE, Text(kTermMute), 332, y, 64, 24, row.mute);
    if (gui::Slider* volume = g_PanelDialog.AddSlider(IDC_VOLUME, 398, y, 92, 24, 0, 100, 50))
        volume->SetValue(row.volume);
    // Empty until the frame has a position and a duration to show.
    g_PanelDialog.AddStatic(IDC_TIMETEXT, "", 456, y, 92, 24);
    g_PanelDialog.AddStatic(IDC_ALPHALABEL, "alpha", 522, y, 92, 24);
    if (gui::Slider* alpha =
            g_PanelDialog.AddSlider(IDC_ALPHA, 588, y, 92, 24, 0, 10000, g_nStoredAlpha))
        alpha->SetValue(g_nStoredAlpha);
    g_PanelDialog.AddButton(IDC_PAUSEALL, Text(kTermPauseAll), 668, y, 160, 24, vk::F2);
    g_PanelDialog.AddButton(IDC_STOPALL, Text(kTermStopAll), 828, y, 160, 24, vk::F3);
    // Checked by BuildTickerControls, which reads the clock's switch.
    g_PanelDialog.AddCheckBox(IDC_CLOCK, "time", 784, y, 24, 22, false);
}

void WriteChannelState(VideoEngine& engine, int channel, const ChannelRow& row) {
    const auto c = static_cast<std::size_t>(channel);
    engine.playState[c] = row.play ? 0 : 1;
    if (row.stop)
        engine.playState[c] = 2;
    engine.loop[c] = row.loop;
    engine.mute[c] = row.mute;
    engine.volume[c] = row.volume;
    engine.alpha = g_nStoredAlpha;
}

void ApplyTickerLook(gui::ImeEditBox& edit) {
    for (int element : {0, 1, 9})
        edit.GetElement(element)->fontIndex = 1;
    edit.GetElement(0)->textureColor.Init(0x80FFFFFFu, 0xC8808080u, 0);
    edit.SetBorderWidth(4);
    edit.SetTextColor(0xFF404040u);
    edit.SetCaretColor(0xFF404040u);
    edit.SetSelectedTextColor(0xFFFFFFFFu);
    edit.SetSelectedBackColor(0xFF284848u);
}

} // namespace

void BuildPanel() {
    ReadPanelSettings();
    g_nSwapFirst = 0;
    g_nSwapSecond = -1;

    g_SettingsDialog.Init(&g_DialogResourceManager);
    g_CornerDialog.Init(&g_DialogResourceManager);
    g_PanelDialog.Init(&g_DialogResourceManager);
    g_DialogResourceManager.SetLanguage(FontLanguage(g_nLanguage));

    g_CornerDialog.SetCallback(OnGUIEvent);
    g_CornerDialog.AddButton(IDC_TOGGLEFULLSCREEN, Text(kTermToggleFullScreen), 35, 10, 125, 22);

    // The callback before the controls: the shader list's start-up selection already reaches it.
    g_PanelDialog.SetCallback(OnGUIEvent);
    g_PanelDialog.SetFont(1, "Comic Sans MS", 24, gfx::FW_NORMAL);
    g_PanelDialog.SetFont(2, "Courier New", 16, gfx::FW_NORMAL);

    AddFeedbackLine();
    ShowFeedbackOnPanel();
    InstallPanelControls();
    g_PanelDialog.AddStatic(IDC_SHADERLABEL, "shader list", 15, 86, 60, 28);
    if (gui::ListBox* shaders = g_PanelDialog.AddListBox(IDC_SHADERLIST, 20, 110, 300, 136))
        FillShaderList(*shaders);

    g_PanelDialog.AddStatic(IDC_SWAPLABEL, "swap", 7, 248, 60, 24);
    for (int i = 0; i < 4; ++i)
        g_PanelDialog.AddButton(IDC_SWAP0 + i, FormatString("%d", g_nSamplerChannel[i] + 1),
                                20 + 26 * i, 274, 24, 24);

    g_PanelDialog.AddButton(IDC_SAVEPROFILE, Text(kTermSaveProfile), 580, 128, 125, 22, vk::F11);
    g_PanelDialog.AddButton(IDC_HELP, Text(kTermHelp), 580, 152, 125, 22, vk::F1);
    if (gui::ComboBox* languages = g_PanelDialog.AddComboBox(IDC_LANGUAGE, 580, 128, 128, 22, 'O'))
        FillLanguageList(*languages);
}

void BuildChannelControls() {
    const int y = g_nWindowHeight - 40;
    g_PanelDialog.AddSlider(IDC_POSITION, 50, y, 500, 24, 0, 100, 0);
    g_szSourceItems = {"Open File", "Open URL"};
    g_nSourceItems = g_nFixedSourceItems;
    if (gui::ComboBox* source = g_PanelDialog.AddComboBox(IDC_SOURCE, 150, y, 128, 22, 'O')) {
        source->SetDropHeight(100);
        FillSourceList(*source);
    }

    // Each channel's own row, wherever playlist edits have put it; one control set, for the
    // current channel.
    g_nCurrentChannel = ReadCurrentChannel();
    for (int k = 0; k < kChannelCount; ++k) {
        const ChannelRow row = ReadChannelRow(k);
        if (k == g_nCurrentChannel)
            AddChannelSet(row);
        if (g_pVideoEngine != nullptr)
            WriteChannelState(*g_pVideoEngine, k, row);
    }
}

void BuildTickerControls() {
    g_nTickerFontHeight = 32;
    g_dTickerDivisor = 30.0;
    g_PanelDialog.AddCheckBox(IDC_TICKERSHOW, "", 80, 390, 40, 45, false);
    g_PanelDialog.AddStatic(IDC_TICKERLABEL, "ticker", 140, 390, 40, 45);
    ReadTickerSettings();
    if (gui::CheckBox* show = g_PanelDialog.GetCheckBox(IDC_TICKERSHOW))
        show->SetChecked(g_bTickerVisible);
    if (gui::CheckBox* clock = g_PanelDialog.GetCheckBox(IDC_CLOCK))
        clock->SetChecked(g_bTimeVisible);
    // Without the edit box the ticker still has its text, from the profile.
    if (gui::ImeEditBox* edit =
            g_PanelDialog.AddIMEEditBox(IDC_TICKERTEXT, "", 180, 390, 540, 45)) {
        ApplyTickerLook(*edit);
        gui::ImeEditBox::EnableImeSystem(true);
        edit->SetText(g_szTicker, false);
    }
    // The wrap measures the text itself (Ticker.cpp), so only the start is set here.
    g_nTickerX = g_nWindowWidth;
}

void ReleasePanel() {
    SetFeedbackDisplay(nullptr);
    media::SetChannelControls(nullptr);
    for (gui::Dialog* dialog : {&g_CornerDialog, &g_PanelDialog}) {
        dialog->RemoveAllControls();
        dialog->SetLocation(0, 0);
        dialog->SetSize(0, 0);
    }
    g_TechniqueNames.clear();
}

// Reading the live settings as the profile holds them, and applying those that changed.
#include "panel/LiveSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "database/Database.h"
#include "database/Schema.h"
#include "engine/VideoEngine.h"
#include "panel/Panel.h"
#include "platform/StringFormat.h"

namespace {

// Leading digits count: "12abc" gives 12. NULL, or text with no number at its start, gives no
// value, which the apply functions treat as nothing to apply rather than as 0.
std::optional<long long> IntegerIn(const Table& rows, int row, int column) {
    const char* text = rows.Value(row, column);
    if (text == nullptr)
        return std::nullopt;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    return end != text ? std::optional<long long>(value) : std::nullopt;
}

// strtod also accepts "inf" and "nan", so a value from here can be non-finite; ApplyChannel checks
// for that before using a position.
std::optional<double> RealIn(const Table& rows, int row, int column) {
    const char* text = rows.Value(row, column);
    if (text == nullptr)
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    return end != text ? std::optional<double>(value) : std::nullopt;
}

std::optional<bool> FlagIn(const Table& rows, int column) {
    const auto value = IntegerIn(rows, 0, column);
    return value ? std::optional<bool>(*value != 0) : std::nullopt;
}

// Compares the two stored readings, never the live value. If the user has moved the volume to 70
// while the profile holds 50 in both readings, the live 70 stays. The panel has one control set,
// so its controls follow only when c is the current channel.
void ApplyChannel(VideoEngine& engine, int c, const StoredLiveSettings& before,
                  const StoredLiveSettings& after) {
    const ChannelRow& was = before.channel[c];
    const ChannelRow& now = after.channel[c];
    const bool current = c == g_nCurrentChannel;
    if (now.volume != was.volume) {
        engine.volume[c] = now.volume;
        if (gui::Slider* slider = current ? g_PanelDialog.GetSlider(IDC_VOLUME) : nullptr)
            slider->SetValue(now.volume);
    }
    if (now.mute != was.mute) {
        engine.mute[c] = now.mute;
        if (gui::CheckBox* box = current ? g_PanelDialog.GetCheckBox(IDC_MUTE) : nullptr)
            box->SetChecked(now.mute);
    }
    // Called once, after both volume and mute are in the engine, so a statement that changes the
    // two together is applied with both new values.
    if (now.volume != was.volume || now.mute != was.mute)
        engine.ApplyChannelVolume(c);
    if (now.loop != was.loop) {
        engine.loop[c] = now.loop;
        if (gui::CheckBox* box = current ? g_PanelDialog.GetCheckBox(IDC_LOOP) : nullptr)
            box->SetChecked(now.loop);
    }
    // A position that changed to NULL or out of range is skipped: going from 40 to 120 leaves
    // playback where it is.
    const std::optional<double> position = after.position[c];
    if (position != before.position[c] && position && std::isfinite(*position) &&
        *position >= 0.0 && *position <= 100.0) {
        // Kept in the engine even when the channel has no graph to seek.
        engine.position[c] = *position;
        if (engine.graph[c] != nullptr)
            engine.graph[c]->SetPositionPercent(*position);
    }
}

void ApplySamplers(const StoredLiveSettings& before, const StoredLiveSettings& after) {
    if (after.curPage != before.curPage && after.curPage)
        g_nCurPage = static_cast<int>(*after.curPage);
    for (int j = 0; j < 4; ++j) {
        const std::optional<long long> channel = after.samplerChannel[j];
        // Covers an unchanged entry, a missing one and a number that names no channel; the sampler
        // then keeps its present channel and button text.
        if (channel == before.samplerChannel[j] || !channel || *channel < 0 || *channel > 3)
            continue;
        g_nSamplerChannel[j] = static_cast<int>(*channel);
        // Channels are stored from 0 and shown from 1, so a stored 2 reads "3" on the button.
        if (gui::Button* swap = g_PanelDialog.GetButton(IDC_SWAP0 + j))
            swap->SetText(FormatString("%lld", *channel + 1));
    }
}

// A switch that became NULL keeps its live state. The flag is set even when the panel has no such
// check box.
void ApplySwitch(std::optional<bool> was, std::optional<bool> now, std::atomic<bool>& flag,
                 int controlId) {
    if (now == was || !now)
        return;
    flag = *now;
    if (gui::CheckBox* box = g_PanelDialog.GetCheckBox(controlId))
        box->SetChecked(flag);
}

// Through the shader list, as a click would: the feedback line names the technique.
void ApplyShader(std::optional<long long> was, std::optional<long long> now) {
    if (now == was || !now)
        return;
    // The size test also protects the clamp, whose upper bound would be -1 for an empty list. With
    // 10 techniques, a stored 25 selects row 9.
    if (gui::ListBox* list = g_PanelDialog.GetListBox(IDC_SHADERLIST); list && list->GetSize() > 0)
        list->SelectItem(static_cast<int>(std::clamp<long long>(*now, 0, list->GetSize() - 1)));
    else if (g_pVideoEngine != nullptr)
        g_pVideoEngine->shaderIndex = static_cast<int>(std::max<long long>(*now, 0));
}

} // namespace

// Only reads, so it can run on both sides of a statement. Cells without a usable number stay empty
// in the optional fields.
StoredLiveSettings ReadStoredLiveSettings() {
    StoredLiveSettings stored;
    Table rows;
    for (int c = 0; c < 4; ++c) {
        stored.channel[c] = ReadChannelRow(c);
        g_Database.GetTable(
            FormatString("SELECT curpos FROM tb_control WHERE channel = %d AND curfile = 1", c),
            rows);
        stored.position[c] = RealIn(rows, 0, 0);
    }
    // The order makes row 0 the lowest key, and the page is taken from that row alone.
    g_Database.GetTable("SELECT key, curpage, nindex FROM tb_switch ORDER BY key", rows);
    stored.curPage = IntegerIn(rows, 0, 1);
    for (int r = 0; r < rows.rowCount(); ++r)
        if (const auto key = IntegerIn(rows, r, 0); key && *key >= 0 && *key < 4)
            stored.samplerChannel[*key] = IntegerIn(rows, r, 2);
    g_Database.GetTable("SELECT visible, time FROM tb_ticker", rows);
    stored.tickerVisible = FlagIn(rows, 0);
    stored.timeVisible = FlagIn(rows, 1);
    g_Database.GetTable("SELECT selection FROM tb_shader", rows);
    stored.shaderSelection = IntegerIn(rows, 0, 0);
    return stored;
}

// Expects before to be read ahead of the statement and after behind it, as OnCopyData does.
// Without an engine the channel settings are skipped, while the samplers, switches and technique
// are still handled.
void ApplyChangedSettings(const StoredLiveSettings& before, const StoredLiveSettings& after) {
    if (g_pVideoEngine != nullptr)
        for (int c = 0; c < 4; ++c)
            ApplyChannel(*g_pVideoEngine, c, before, after);
    ApplySamplers(before, after);
    ApplySwitch(before.tickerVisible, after.tickerVisible, g_bTickerVisible, IDC_TICKERSHOW);
    ApplySwitch(before.timeVisible, after.timeVisible, g_bTimeVisible, IDC_CLOCK);
    ApplyShader(before.shaderSelection, after.shaderSelection);
}

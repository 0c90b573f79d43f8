// The copy-data handling: the statement text, then the ticker reload, then the live settings.
#include "panel/CopyData.h"

#include "database/Database.h"
#include "database/RemoteStatements.h"
#include "panel/LiveSettings.h"
#include "panel/Panel.h"
#include "panel/PanelSettings.h"
#include "panel/Ticker.h"

std::string OnCopyData(std::string_view text, std::vector<std::string>* rows) {
    const StoredLiveSettings before = ReadStoredLiveSettings();
    const std::string error = RunRemoteStatements(g_Database, std::string(text), {}, rows);
    // Also after a failure: what the text changed before it failed is in the profile.
    ReloadTickerText();
    ApplyChangedSettings(before, ReadStoredLiveSettings());
    return error.empty() ? "OK" : "ERROR " + error;
}

void ReloadTickerText() {
    Table rows;
    g_Database.GetTable("SELECT script FROM tb_ticker", rows);
    const char* script = rows.Value(0, 0);
    if (script == nullptr)
        return;
    g_szTicker = TickerText(script);
    // The edit box shows what the ticker draws, so the next edit starts from it.
    if (gui::EditBox* edit = g_PanelDialog.GetEditBox(IDC_TICKERTEXT))
        edit->SetText(g_szTicker);
}

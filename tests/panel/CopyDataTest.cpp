// A statement text from another program on the built panel: its reply, the ticker text and the
// edit box reloaded after it (also after a failure), and the live settings it changes taken over
// by the engine and the panel, so what the profile save writes at the end keeps them.
#include "PanelFixture.h"

#include "engine/EngineReports.h"
#include "panel/CopyData.h"

namespace {

using namespace paneltest;

std::string StoredTicker() {
    Table rows;
    g_Database.GetTable("SELECT script FROM tb_ticker", rows);
    return rows.Value(0, 0) != nullptr ? rows.Value(0, 0) : "<none>";
}

std::string EditBoxText() {
    return g_PanelDialog.GetEditBox(IDC_TICKERTEXT)->GetText();
}

TEST_F(PanelTest, TheTickerAndItsEditBoxFollowTheTextAfterEveryStatement) {
    Build();
    EXPECT_EQ(OnCopyData("UPDATE tb_ticker SET script = 'Sale today: ''everything'' half price'"),
              "OK");
    EXPECT_EQ(g_szTicker, "Sale today: 'everything' half price");
    EXPECT_EQ(EditBoxText(), g_szTicker);

    // What ran before the failure is in the profile, so it is shown.
    EXPECT_EQ(OnCopyData("UPDATE tb_ticker SET script = 'Closing at six'; SELEC 1"),
              "ERROR near \"SELEC\": syntax error");
    EXPECT_EQ(g_szTicker, "Closing at six");
    EXPECT_EQ(EditBoxText(), "Closing at six");

    std::string accents;
    for (int i = 0; i < 5000; ++i)
        accents += "é";
    EXPECT_EQ(OnCopyData("UPDATE tb_ticker SET script = '" + accents + "'"), "OK");
    EXPECT_EQ(g_szTicker, accents.substr(0, 4095 * 2)) << "4095 characters, none cut in two";
    EXPECT_EQ(EditBoxText(), g_szTicker);

    EXPECT_EQ(OnCopyData("DELETE FROM tb_ticker"), "OK");
    EXPECT_EQ(g_szTicker, accents.substr(0, 4095 * 2)) << "no row: the ticker keeps its text";
}

TEST_F(PanelTest, ATextThatLeavesATransactionOpenChangesNothing) {
    Build();
    const std::string before = g_szTicker;
    EXPECT_EQ(OnCopyData("BEGIN; UPDATE tb_ticker SET script = 'Never shown';"),
              "ERROR the text left a transaction open: it was rolled back (end it with COMMIT)");
    EXPECT_EQ(StoredTicker(), before);
    EXPECT_EQ(g_szTicker, before);
    EXPECT_EQ(EditBoxText(), before);
    EXPECT_EQ(OnCopyData("BEGIN; UPDATE tb_ticker SET script = 'Shown'; COMMIT"), "OK");
    EXPECT_EQ(g_szTicker, "Shown");
}

TEST_F(PanelTest, LiveSettingsTheTextChangesAreTakenOverAndTheOthersKept) {
    Build();
    VideoEngine& engine = *g_pVideoEngine;
    // Live values the profile does not hold yet: a statement that leaves them alone keeps them.
    engine.position[1] = 42.0;
    engine.volume[3] = 77;
    const std::string text = "UPDATE tb_control SET volume = 40, mute = 1, loop = 0 "
                             "WHERE channel = 0;"
                             "UPDATE tb_control SET curpos = 25 WHERE channel = 2 AND curfile = 1;"
                             "UPDATE tb_control SET curpos = 150 WHERE channel = 3 AND curfile = 1;"
                             "UPDATE tb_switch SET nindex = 3 - key;"
                             "UPDATE tb_ticker SET visible = 0, time = 0;"
                             "UPDATE tb_shader SET selection = 5";
    ASSERT_EQ(OnCopyData(text), "OK");

    EXPECT_EQ(engine.volume[0], 40);
    EXPECT_TRUE(engine.mute[0]);
    EXPECT_FALSE(engine.loop[0]);
    EXPECT_EQ(g_PanelDialog.GetSlider(IDC_VOLUME)->GetValue(), 40) << "channel 1 is shown";
    EXPECT_TRUE(g_PanelDialog.GetCheckBox(IDC_MUTE)->GetChecked());
    EXPECT_FALSE(g_PanelDialog.GetCheckBox(IDC_LOOP)->GetChecked());
    EXPECT_EQ(engine.position[2], 25.0);
    EXPECT_EQ(engine.position[3], 0.0) << "150 % is no position";
    EXPECT_EQ(engine.position[1], 42.0);
    EXPECT_EQ(engine.volume[3], 77);
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(g_nSamplerChannel[j], 3 - j);
        EXPECT_EQ(TextOf(IDC_SWAP0 + j), std::to_string(4 - j));
    }
    EXPECT_FALSE(g_bTickerVisible);
    EXPECT_FALSE(g_bTimeVisible);
    EXPECT_FALSE(g_PanelDialog.GetCheckBox(IDC_TICKERSHOW)->GetChecked());
    EXPECT_FALSE(g_PanelDialog.GetCheckBox(IDC_CLOCK)->GetChecked());
    EXPECT_EQ(engine.shaderIndex, 5);
    EXPECT_EQ(g_PanelDialog.GetListBox(IDC_SHADERLIST)->GetSelectedIndex(), 5);
    EXPECT_EQ(FeedbackText(), "The selected shader is \"" +
                                  g_PanelDialog.GetListBox(IDC_SHADERLIST)->GetItem(5)->text +
                                  "\"");

    // The save at the end writes what the player holds: the text's values, not the old ones.
    ProfileLiveState state;
    FillEngineLiveState(state);
    FillPanelLiveState(state);
    EXPECT_EQ(state.volume[0], 40);
    EXPECT_EQ(state.volume[3], 77);
    EXPECT_EQ(state.samplerChannel, (std::array<int, 4>{3, 2, 1, 0}));
    EXPECT_FALSE(state.tickerVisible);
    EXPECT_FALSE(state.timeVisible);

    // A sampler that names no channel is not taken.
    ASSERT_EQ(OnCopyData("UPDATE tb_switch SET nindex = 9 WHERE key = 0"), "OK");
    EXPECT_EQ(g_nSamplerChannel[0], 3);
}

} // namespace

// The two tables a profile from before lacks: tb_transition (each channel's transition between
// entries) and tb_output (the output's rotation), made when missing and read defensively.
#include <gtest/gtest.h>

#include "DatabaseSupport.h"
#include "database/ChannelTransitions.h"
#include "database/OutputRotation.h"
#include "database/Schema.h"

namespace {

// Runs the load, store and ensure functions for both tables on an in-memory g_Database. The base
// SetUp comes first, then the database is opened, because CreateSchema and the functions under
// test work on that global connection. The base TearDown closes it, so each test starts without
// either table.
class EntrySettingsTest : public ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        ASSERT_EQ(g_Database.Open(":memory:"), 0);
        CreateSchema();
    }
};

TEST_F(EntrySettingsTest, TransitionRowsGiveATechniqueOrACut) {
    // No table at all: every channel cuts.
    EXPECT_TRUE(LoadChannelTransition(0).technique.empty());
    // The second call finds the table already there and must leave it usable.
    EnsureTransitionTable();
    EnsureTransitionTable();
    struct Row {
        const char* values;
        const char* technique; // expected; empty: a cut
        double seconds;
    };
    const Row rows[] = {{"'DuoChannel_Fade', 1.5", "DuoChannel_Fade", 1.5},
                        {"'DuoChannel_WipeXAxis', '2'", "DuoChannel_WipeXAxis", 2.0},
                        {"NULL, 1.0", "", 0.0},
                        {"'DuoChannel_Fade', NULL", "", 0.0},
                        {"'DuoChannel_Fade', 0", "", 0.0},
                        {"'DuoChannel_Fade', -3", "", 0.0},
                        {"'DuoChannel_Fade', 'soon'", "", 0.0}};
    // The values are pasted in as raw SQL, so NULL, numbers and text keep their own types. The
    // text '2' still reads as 2.0 seconds, while 'soon' gives no positive time and so a cut.
    for (const Row& row : rows) {
        g_Database.Execute("DELETE FROM tb_transition");
        ASSERT_EQ(g_Database.ExecuteFormat("INSERT INTO tb_transition VALUES (3, %s)", row.values),
                  0)
            << row.values;
        const ChannelTransition transition = LoadChannelTransition(3);
        EXPECT_EQ(transition.technique, row.technique) << row.values;
        EXPECT_DOUBLE_EQ(transition.seconds, row.seconds) << row.values;
        EXPECT_TRUE(LoadChannelTransition(2).technique.empty()) << "other channels cut";
    }
}

TEST_F(EntrySettingsTest, RotationIsOneRowOfAQuarterTurn) {
    EXPECT_EQ(LoadOutputRotation(), 0); // no table yet
    EnsureOutputTable();
    EnsureOutputTable();
    Table rows;
    g_Database.GetTable("SELECT rotate FROM tb_output", rows);
    // One row after two calls shows that the second did not add another.
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.Number(0, 0), 0);
    for (const int degrees : {90, 180, 270, 0}) {
        StoreOutputRotation(degrees);
        EXPECT_EQ(LoadOutputRotation(), degrees);
    }
    StoreOutputRotation(45);
    EXPECT_EQ(LoadOutputRotation(), 0);
    // Written without StoreOutputRotation, so the load itself has to turn down a bad angle.
    g_Database.Execute("UPDATE tb_output SET rotate = 45");
    EXPECT_EQ(LoadOutputRotation(), 0);
    // Cutting the number to 32 bits before checking it would let it pass as a quarter turn.
    g_Database.Execute("UPDATE tb_output SET rotate = 4294967386"); // 90 in the low 32 bits
    EXPECT_EQ(LoadOutputRotation(), 0);
}

} // namespace

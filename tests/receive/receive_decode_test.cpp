// Decode control against the scriptable test engine: the mode menus, Start, Stop, Pause, the two
// "Auto" boxes and the Edit menu's receive items.
#include "ReceiveTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace receive_test;
using ::testing::ElementsAre;

// The stored row 3 appears as "Robot 36", the fourth of the five standard modes, so stored
// settings hold zero-based rows.
TEST(ReceiveDecode, BothModeMenusListTheEngineModesInOrder) {
    TestStation s(addStandardModes, [](App& app) {
        app.settings().receive.prefsLastSstvMode = 3;
        app.settings().transmit.prefsLastSstvTransmitMode = 2;
    });
    auto& w = s.window();
    ASSERT_EQ(w.SstvModePopupMenu->count(), 5);
    ASSERT_EQ(w.SstvModeTransmitPopupMenu->count(), 5);
    // Both menus must follow the engine's own order, because a menu row is passed to the engine
    // unchanged as its mode number.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(w.SstvModePopupMenu->itemText(i), s.status().sstvModes[i].name);
        EXPECT_EQ(w.SstvModeTransmitPopupMenu->itemText(i), s.status().sstvModes[i].name);
    }
    EXPECT_EQ(w.SstvModePopupMenu->currentText(), QStringLiteral("Robot 36"));
    EXPECT_EQ(s.engine().callsTo("ChangeSstvMode").back(), "ChangeSstvMode(3)")
        << "the stored mode reaches the engine";
    // Five modes give five calls although two menus are filled; a separate fetch for each menu
    // would give ten.
    EXPECT_EQ(s.engine().callsTo("GetSstvModeInfo").size(), 5u) << "the list is fetched once";
}

TEST(ReceiveDecode, AnEngineWithoutModesLeavesBothMenusEmptyAndStartDoesNothing) {
    TestStation s;
    auto& w = s.window();
    EXPECT_EQ(w.SstvModePopupMenu->count(), 0);
    EXPECT_EQ(w.SstvModeTransmitPopupMenu->count(), 0);
    // The window's opening already made engine calls. Without this clear, the empty list expected
    // after Start would prove nothing.
    s.engine().clearCalls();
    w.StartDecodePushButton->click();
    EXPECT_TRUE(s.engine().calls().empty());
    EXPECT_EQ(s.neighbours().udp, QStringList{});
    // Unlike Start, Stop needs no selected mode: the engine call and the UDP message both go out
    // with the menu empty.
    w.StopDecodePushButton->click();
    EXPECT_EQ(s.engine().calls(), std::vector<std::string>{"StopSstvDecode()"});
    EXPECT_EQ(s.neighbours().udp, QStringList{"MANUALRXSTOP"});
}

TEST(ReceiveDecode, ChoosingAModeTellsTheEngineAndStoresTheRow) {
    TestStation s(addStandardModes);
    auto& w = s.window();
    s.engine().clearCalls();
    ControlValue::setRow(w.SstvModePopupMenu, 2);
    EXPECT_EQ(s.engine().calls(), std::vector<std::string>{"ChangeSstvMode(2)"});
    EXPECT_EQ(s.app().settings().receive.prefsLastSstvMode, 2);
    // Row -1 is stored like any other row but not sent. The calls are not cleared in between, so
    // the size of 1 still counts the earlier ChangeSstvMode(2).
    ControlValue::setRow(w.SstvModePopupMenu, -1);
    EXPECT_EQ(s.engine().calls().size(), 1u) << "no row, no mode for the engine";
    EXPECT_EQ(s.app().settings().receive.prefsLastSstvMode, -1);
}

TEST(ReceiveDecode, StartAndStopAndTheirEditMenuItems) {
    TestStation s(addStandardModes, [](App& app) { app.settings().receive.prefsLastSstvMode = 1; });
    auto& w = s.window();
    auto& n = s.neighbours();
    s.engine().clearCalls();
    // Buttons first, then the menu items: both routes must give the same pair of calls, which is
    // why each expected list repeats itself. The argument 1 is the stored row, taken up by the
    // menu at the opening.
    w.StartDecodePushButton->click();
    w.StopDecodePushButton->click();
    EXPECT_TRUE(s.receive().decode()._EditStartImageReceive_Action());
    EXPECT_TRUE(s.receive().decode()._EditAbortImageReceive_Action());
    EXPECT_EQ(s.engine().calls(), (std::vector<std::string>{"StartSstvDecode(1)", "StopSstvDecode()",
                                                            "StartSstvDecode(1)", "StopSstvDecode()"}));
    EXPECT_EQ(n.udp, (QStringList{"MANUALRXSTART", "MANUALRXSTOP", "MANUALRXSTART", "MANUALRXSTOP"}));
    EXPECT_THAT(n.events, ElementsAre("decodingStopped", "decodingStopped"))
        << "Stop says so, also with nothing being decoded (the gallery switch follows on it)";

    ControlValue::setRow(w.SstvModePopupMenu, -1);
    // Drops the four messages recorded above, so that the empty list below speaks only of the
    // Start made without a row.
    n.clear();
    EXPECT_TRUE(s.receive().decode()._EditStartImageReceive_Action()) << "handled even when Start did nothing";
    EXPECT_EQ(n.udp, QStringList{});
}

TEST(ReceiveDecode, TheBoxesSwitchTheEngineAndStoreTheirSettings) {
    // One setting is false and the other true, so the opening has to show both engine values, 0
    // and 1, and each click below has to turn its box the other way.
    TestStation s(addStandardModes, [](App& app) {
        app.settings().receive.prefsAutoMode = false;
        app.settings().receive.prefsAutoReceive = true;
    });
    auto& w = s.window();
    EXPECT_EQ(s.engine().callsTo("SstvAutoMode"), std::vector<std::string>{"SstvAutoMode(0)"})
        << "the opening's setting of the box reaches the engine even when it stays unticked";
    EXPECT_EQ(s.engine().callsTo("SstvAutoReceive"), std::vector<std::string>{"SstvAutoReceive(1)"});
    EXPECT_TRUE(s.engine().callsTo("SstvDecodingMode").empty()) << "the pause box is not set at the opening";

    s.engine().clearCalls();
    w.AutoModeCheckBox->click();
    w.AutoReceiveCheckBox->click();
    // The pause box works inversely: the first click ticks it and sends 0, the second unticks it
    // and sends 1. The pair also leaves the box as it was.
    w.PauseDecodingCheckBox->click();
    w.PauseDecodingCheckBox->click();
    EXPECT_EQ(s.engine().calls(), (std::vector<std::string>{"SstvAutoMode(1)", "SstvAutoReceive(0)",
                                                            "SstvDecodingMode(0)", "SstvDecodingMode(1)"}));
    EXPECT_TRUE(s.app().settings().receive.prefsAutoMode);
    EXPECT_FALSE(s.app().settings().receive.prefsAutoReceive);
}

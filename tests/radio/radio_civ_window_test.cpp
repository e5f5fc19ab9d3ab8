// The CI-V group of the Setup page: without a radio (as the station runs) no handler writes a byte
// and "Clear" still empties the log; with a radio attached, "Set", Return and the menus send frames.
#include "SdrTestSupport.h"
#include "support/CivLine.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QtTest/QTest>
#include <gmock/gmock.h>

using namespace radio_test;
using namespace test_support;

TEST(CivWindow, WithoutARadioNothingIsWrittenAndClearEmptiesTheLog) {
    SdrWindow w;
    Window1& win = w.window();
    transmit::CivControl& civ = w.transmit().civ();
    ASSERT_EQ(civ.civRadio, nullptr);
    EXPECT_TRUE(win.ListboxCiv->isHidden());
    win.ListboxCiv->addItem(QStringLiteral("old row"));
    win.CheckBoxEnableCiV->click();
    ControlValue::setText(win.TextFieldRadioIDHex, QStringLiteral("5"));
    ControlValue::setText(win.TextFieldOurIDHex, QStringLiteral("E1"));
    win.PushButtonSetFreq->click();
    QTest::keyClick(win.TextFieldFreq, Qt::Key_Return);
    ControlValue::setRow(win.PopupMenuRadioMode, 3);
    ControlValue::setRow(win.PopupMenuFilter, 2);
    civ.CheckSerial();
    EXPECT_EQ(win.ListboxCiv->count(), 1) << "no handler logged a frame";
    win.PushButtonClearCiv->click();
    EXPECT_EQ(win.ListboxCiv->count(), 0);
}

TEST(CivWindow, AnAttachedRadioTalksThroughThePttPortTheSerialChoiceOpens) {
    const QString device = QStringLiteral("/dev/ttyCIV");
    serialPorts()->listed = {{QStringLiteral("ttyCIV"), device}};
    SdrWindow w;
    Window1& win = w.window();
    transmit::CivControl& civ = w.transmit().civ();
    civ.attachRadio();
    ControlValue::setRow(win.PopupFreqBytes, 1);
    ControlValue::setText(win.TextFieldFreq, QStringLiteral("14230 kHz"));
    civ.civRadio->ourID = civ.civRadio->radioID = 0;

    // Choosing the port opens it for PTT and hands it to the radio with the fields' addresses.
    ControlValue::setRow(win.serialPopup, 0);
    const std::shared_ptr<test_support::FakePortState> port = serialPorts()->port(device);
    ASSERT_TRUE(port && port->open);
    EXPECT_EQ(civ.civRadio->ourID, 0xE0);
    EXPECT_EQ(civ.civRadio->radioID, 0x04);
    win.PushButtonSetFreq->click();
    EXPECT_TRUE(port->written.isEmpty()) << "the radio is not enabled yet";

    win.CheckBoxEnableCiV->click();
    ASSERT_TRUE(civ.civRadio->enabled);
    const QByteArray frame = bytes({0xFE, 0xFE, 0x04, 0xE0, 0x05, 0x00, 0x00, 0x23, 0x14, 0x00, 0xFD});
    win.PushButtonSetFreq->click();
    EXPECT_EQ(port->written.toHex(' '), frame.toHex(' '));
    // Return sends it as well, and the key still reaches the field.
    port->written.clear();
    QTest::keyClick(win.TextFieldFreq, Qt::Key_End);
    QTest::keyClick(win.TextFieldFreq, Qt::Key_Return);
    EXPECT_EQ(port->written.toHex(' '), frame.toHex(' '));

    // The baud choice hands the addresses again: one typed while its handler was held back counts.
    {
        const QSignalBlocker held(win.TextFieldRadioIDHex);
        win.TextFieldRadioIDHex->setText(QStringLiteral("5A"));
    }
    EXPECT_EQ(civ.civRadio->radioID, 0x04);
    ControlValue::setRow(win.PopupMenuSerialBaud, 4);
    EXPECT_EQ(civ.civRadio->radioID, 0x5A);
    EXPECT_EQ(port->baudRate, 2400);
    ControlValue::setText(win.TextFieldRadioIDHex, QStringLiteral("4"));

    // Either menu sends both: USB with "Narrow", then with "None", and "SSB" whatever the filter.
    port->written.clear();
    ControlValue::setRow(win.PopupMenuRadioMode, 1);
    ControlValue::setRow(win.PopupMenuFilter, 3);
    ControlValue::setRow(win.PopupMenuFilter, 0);
    ControlValue::setRow(win.PopupMenuRadioMode, 10);
    const QByteArray modes = bytes({0xFE, 0xFE, 0x04, 0xE0, 0x06, 0x01, 0xFD,       // mode changed, no filter
                                    0xFE, 0xFE, 0x04, 0xE0, 0x06, 0x01, 0x03, 0xFD, // narrow
                                    0xFE, 0xFE, 0x04, 0xE0, 0x06, 0x01, 0xFD,       // none
                                    0xFE, 0xFE, 0x04, 0xE0, 0x06, 0x05, 0x00, 0xFD});
    EXPECT_EQ(port->written.toHex(' '), modes.toHex(' '));
    EXPECT_EQ(win.ListboxCiv->item(win.ListboxCiv->count() - 1)->text(),
              QStringLiteral("Send: FE FE 4 E0 6 5 0 FD "));

    // The poll reads the radio's reply.
    port->toRead = bytes({0xFE, 0xFE, 0xE0, 0x04, 0x03, 0x00, 0x00, 0x23, 0x14, 0x00, 0xFD});
    win.station().Timer1_Action();
    EXPECT_NEAR(civ.civRadio->freq, 14230, 1e-6);
    EXPECT_EQ(win.ListboxCiv->item(win.ListboxCiv->count() - 1)->text(), QStringLiteral("Freq: 14230"));

    // "No PTT Control" releases the port: the radio has none left and sends nothing.
    ControlValue::setRow(win.serialPopup, 1);
    EXPECT_FALSE(port->open);
    port->written.clear();
    win.PushButtonSetFreq->click();
    EXPECT_TRUE(port->written.isEmpty());
    serialPorts()->listed.clear();
}

// The CI-V group of the Setup page: without a radio (as the station runs) no handler writes a byte
// and "Clear" still empties the log; with a radio attached, "Set", Return and the menus send frames.
#include "RadioTestSupport.h"
#include "SdrTestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest/QTest>
#include <gmock/gmock.h>

using namespace radio_test;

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

TEST(CivWindow, AnAttachedRadioSendsTheFrequencyAndModeFramesOfTheFields) {
    SdrWindow w;
    Window1& win = w.window();
    transmit::CivControl& civ = w.transmit().civ();
    PseudoTerminal line;
    civ.attachRadio();
    civ.serialPortOpened(line.port.get());
    EXPECT_EQ(civ.civRadio->ourID, 0xE0);
    EXPECT_EQ(civ.civRadio->radioID, 0x04);

    // Typing an address while disabled changes it and sends nothing.
    ControlValue::setText(win.TextFieldRadioIDHex, QStringLiteral("5"));
    EXPECT_EQ(civ.civRadio->radioID, 0x05);
    ControlValue::setText(win.TextFieldRadioIDHex, QStringLiteral("4"));
    win.PushButtonSetFreq->click();
    EXPECT_TRUE(line.radioReads(1, 200).isEmpty());

    win.CheckBoxEnableCiV->click();
    ASSERT_TRUE(civ.civRadio->enabled);
    ControlValue::setRow(win.PopupFreqBytes, 1);
    ControlValue::setText(win.TextFieldFreq, QStringLiteral("14230 kHz"));
    const QByteArray frame = bytes({0xFE, 0xFE, 0x04, 0xE0, 0x05, 0x00, 0x00, 0x23, 0x14, 0x00, 0xFD});
    win.PushButtonSetFreq->click();
    EXPECT_EQ(line.radioReads(frame.size()).toHex(' '), frame.toHex(' '));
    // Return sends it as well, and the key still reaches the field.
    QTest::keyClick(win.TextFieldFreq, Qt::Key_End);
    QTest::keyClick(win.TextFieldFreq, Qt::Key_Return);
    EXPECT_EQ(line.radioReads(frame.size()).toHex(' '), frame.toHex(' '));

    // Either menu sends both: USB with "Narrow", then with "None", and "SSB" whatever the filter.
    ControlValue::setRow(win.PopupMenuRadioMode, 1);
    ControlValue::setRow(win.PopupMenuFilter, 3);
    ControlValue::setRow(win.PopupMenuFilter, 0);
    ControlValue::setRow(win.PopupMenuRadioMode, 10);
    const QByteArray modes = bytes({0xFE, 0xFE, 0x04, 0xE0, 0x06, 0x01, 0xFD,       // mode changed, no filter
                                    0xFE, 0xFE, 0x04, 0xE0, 0x06, 0x01, 0x03, 0xFD, // narrow
                                    0xFE, 0xFE, 0x04, 0xE0, 0x06, 0x01, 0xFD,       // none
                                    0xFE, 0xFE, 0x04, 0xE0, 0x06, 0x05, 0x00, 0xFD});
    EXPECT_EQ(line.radioReads(modes.size()).toHex(' '), modes.toHex(' '));
    EXPECT_EQ(win.ListboxCiv->item(win.ListboxCiv->count() - 1)->text(),
              QStringLiteral("Send: FE FE 4 E0 6 5 0 FD "));

    // The poll reads the radio's reply.
    line.radioSends(bytes({0xFE, 0xFE, 0xE0, 0x04, 0x03, 0x00, 0x00, 0x23, 0x14, 0x00, 0xFD}));
    w.window().station().Timer1_Action();
    EXPECT_NEAR(civ.civRadio->freq, 14230, 1e-6);
    EXPECT_EQ(win.ListboxCiv->item(win.ListboxCiv->count() - 1)->text(), QStringLiteral("Freq: 14230"));
}

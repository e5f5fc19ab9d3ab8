// The receive contents of the auxiliary windows, in the windows themselves as the Windows and File
// menus open them: "SSTV Modes To Detect", "Received Mode Statistics" and "Offset Seconds".
#include "ReceiveTestSupport.h"
#include "WavBuilder.h"
#include "support/AnsweringReceiveDialogs.h"
#include "ui/windows/ModesToDecodeWindow.h"
#include "ui/windows/ReceivedStatisticsWindow.h"
#include "ui/windows/WindowOffsetSeconds.h"

#include <QDeadlineTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace receive_test;

TEST(ReceiveWindows, TheModesWindowShowsTheListAndItsClosingSendsIt) {
    // The station's window is not the program's own main window, so these windows find none open:
    // they take the mode list from the engine.
    TestStation s(addStandardModes, [](App& app) { app.settings().receive.sstvModesToNotDetect = {60}; });
    ModesToDecodeWindow* window = s.app().modesToDecodeWindow();
    ASSERT_NE(window, nullptr);
    QTreeWidget& list = *window->Listbox1;
    ASSERT_EQ(list.topLevelItemCount(), 5);
    EXPECT_EQ(list.topLevelItem(2)->text(0), QStringLiteral("Scottie S1"));
    EXPECT_EQ(list.topLevelItem(2)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(list.topLevelItem(0)->checkState(0), Qt::Checked);

    list.topLevelItem(2)->setCheckState(0, Qt::Checked);
    list.topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    s.engine().clearCalls();
    window->close();
    EXPECT_EQ(s.app().settings().receive.sstvModesToNotDetect, QList<qint64>{44});
    EXPECT_EQ(s.engine().callsTo("SetSstvDontDecodeModes"),
              std::vector<std::string>{"SetSstvDontDecodeModes(1, [44])"});

    ModesToDecodeWindow* again = s.app().modesToDecodeWindow();
    EXPECT_EQ(again->Listbox1->topLevelItem(0)->checkState(0), Qt::Unchecked) << "reopened as closed";
    again->close();
}

TEST(ReceiveWindows, TheStatisticsWindowRefreshesEveryTwoSecondsAndNeverSortsByAHeading) {
    TestStation s(addStandardModes, [](App& app) {
        app.settings().receive.receivedModesDict = {{44, 3}, {60, 7}, {8, 5}};
    });
    ReceivedStatisticsWindow* window = s.app().receivedStatisticsWindow();
    ASSERT_NE(window, nullptr);
    QTreeWidget& list = *window->Listbox1;
    EXPECT_EQ(list.headerItem()->text(0), QStringLiteral("Number"));
    EXPECT_EQ(list.headerItem()->text(1), QStringLiteral("Mode"));
    const QList<QStringList> expected = {{"7", "Scottie S1"}, {"5", "Robot 36"}, {"3", "Martin M1"}};
    EXPECT_EQ(shownRows(list), expected);

    // A click on either heading leaves the order.
    for (int column : {0, 1}) {
        QHeaderView* header = list.header();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
        EXPECT_EQ(shownRows(list), expected) << column;
    }

    EXPECT_EQ(window->Timer1->interval(), 2000);
    EXPECT_TRUE(window->Timer1->isActive());
    // The refresh is the timer's: the test waits for the timer's own tick (the window's handler,
    // connected first, has run when the spy sees it), however late a busy machine delivers it.
    QSignalSpy ticks(window->Timer1, &QTimer::timeout);
    s.receive().UpdateReceivedModesStatistics(44);
    s.receive().UpdateReceivedModesStatistics(44);
    s.receive().UpdateReceivedModesStatistics(44);
    s.receive().UpdateReceivedModesStatistics(44);
    EXPECT_EQ(list.topLevelItem(0)->text(1), QStringLiteral("Scottie S1")) << "not before the tick";
    ASSERT_TRUE(ticks.wait(60000));
    EXPECT_EQ(list.topLevelItem(0)->text(1), QStringLiteral("Martin M1"));
    EXPECT_EQ(list.topLevelItem(0)->text(0), QStringLiteral("7"));

    s.window().ClearReceivedModesStatisticsPushButton->click();
    ASSERT_TRUE(ticks.wait(60000));
    EXPECT_EQ(list.topLevelItemCount(), 0);
    window->close();
}

TEST(ReceiveWindows, AutoStartAsksForTheOffsetAndItsOkDecodesFromThere) {
    TestStation s(addStandardModes);
    App& app = s.app();
    Window1* main = app.window1(); // the program's own main window, with its whole opening
    ASSERT_NE(main, nullptr);
    QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(QStringLiteral("mono.wav"));
    std::vector<std::int16_t> samples(22050);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = std::int16_t(i);
    }
    ASSERT_TRUE(WavBuilder().fmt(1, 1, 11025, 16).data(le16(samples)).writeTo(file));

    test_support::AnsweringReceiveDialogs& answers =
        test_support::AnsweringReceiveDialogs::install(main->station().receivePanel().context());
    answers.audioFile = file;
    answers.openOffsetWindow = true;
    EXPECT_TRUE(main->station().receivePanel().audioFiles()._FileDecodeAudioFileWithAutoStart_Action());
    WindowOffsetSeconds* offset = app.windowOffsetSeconds();
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(offset->audioFile(), file);
    EXPECT_EQ(offset->TextField1->text(), QStringLiteral("0"));

    ControlValue::setText(offset->TextField1, QStringLiteral("0.5"));
    s.engine().clearCalls();
    offset->PushButton1->click();
    EXPECT_EQ(app.openAutoStartOffsetSeconds, 0.5);
    EXPECT_TRUE(offset->isClosed()); // and deleted by the events below
    // The file is read on a worker; its end reaches the window as an event.
    QDeadlineTimer deadline(60000);
    while (main->station().receivePanel().audioFiles().runningRead() != nullptr && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    EXPECT_EQ(s.engine().callsTo("SstvDecodeBlockBegin"),
              std::vector<std::string>{"SstvDecodeBlockBegin(16538, 1, 11025)"});

    // The next time the window shows the offset typed last.
    EXPECT_TRUE(main->station().receivePanel().audioFiles()._FileDecodeAudioFileWithAutoStart_Action());
    EXPECT_EQ(app.windowOffsetSeconds()->TextField1->text(), QStringLiteral("0.5"));
    app.windowOffsetSeconds()->close();
    main->close();
}

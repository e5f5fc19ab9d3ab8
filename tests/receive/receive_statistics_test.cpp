// The received-mode statistics: counting per VIS code, the rows sorted by count, the list the
// statistics window shows and the Setup page's clear button.
#include "ReceiveTestSupport.h"
#include "receive/ReceivedModes.h"
#include "receive/panel/StatisticsList.h"

#include <QPushButton>
#include <QTreeWidget>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace receive_test;
using receive::StatisticsRow;

namespace {

// Sets the two fields the expected rows depend on: the code that links a count to a mode, and the
// name shown.
engine::SstvModeClass mode(qint64 code, const char* name) {
    engine::SstvModeClass m;
    m.visCode = code;
    m.name = QString::fromUtf8(name);
    return m;
}

} // namespace

// Two modes share code 36, so a count kept per code cannot tell them apart. Each gets the full 4,
// not a share of it, and with equal counts they keep the order of the mode list.
TEST(ReceiveStatistics, RowsStandByCountWithEveryModeOfACode) {
    const QList<engine::SstvModeClass> modes = {mode(44, "Martin M1"), mode(60, "Scottie S1"),
                                                mode(8, "Robot 36"), mode(36, "Martin M3"),
                                                mode(36, "Half Martin")};
    struct Case {
        const char* what;
        // 64 bits on both sides: the 5'000'000'000 of the last case would be cut short in 32.
        QMap<qint64, qint64> counts;
        QList<StatisticsRow> rows;
    };
    const Case cases[] = {
        {"nothing received", {}, {}},
        {"highest count first",
         {{44, 3}, {60, 7}, {8, 5}},
         {{7, "Scottie S1"}, {5, "Robot 36"}, {3, "Martin M1"}}},
        {"a code no mode carries is not shown", {{44, 2}, {99, 50}}, {{2, "Martin M1"}}},
        {"a shared code gives each of its modes a row",
         {{36, 4}, {8, 9}},
         {{9, "Robot 36"}, {4, "Martin M3"}, {4, "Half Martin"}}},
        {"large counts",
         {{44, 5'000'000'000LL}, {60, 1}},
         {{5'000'000'000LL, "Martin M1"}, {1, "Scottie S1"}}},
    };
    for (const Case& c : cases) {
        // Whole lists are compared, so a wrong order or a surplus row fails as well as a wrong
        // count.
        EXPECT_EQ(receive::statisticsRows(c.counts, modes), c.rows) << c.what;
    }
}

TEST(ReceiveStatistics, CountingClearingAndTheListTheWindowShows) {
    TestStation s(addStandardModes, [](App& app) {
        // 60 starts at 2 to show that counting adds to what is stored; 999 belongs to no mode in
        // the list.
        app.settings().receive.receivedModesDict = {{60, 2}, {999, 4}};
    });
    ReceivePanel& r = s.receive();
    r.UpdateReceivedModesStatistics(44);
    r.UpdateReceivedModesStatistics(60);
    r.UpdateReceivedModesStatistics(8);
    r.UpdateReceivedModesStatistics(8);
    // 60 goes from 2 to 3, 8 is counted twice from nothing, 44 enters at 1, and 999 keeps its 4.
    EXPECT_EQ(s.app().settings().receive.receivedModesDict,
              (QMap<qint64, qint64>{{8, 2}, {44, 1}, {60, 3}, {999, 4}}));

    QTreeWidget list;
    list.setColumnCount(2);
    // With its 4, code 999 would head the list if codes without a mode were shown.
    receive::UpdateStatisticsList(list, s.app().settings().receive, s.app().sstvModeList());
    EXPECT_EQ(shownRows(list),
              (QList<QStringList>{{"3", "Scottie S1"}, {"2", "Robot 36"}, {"1", "Martin M1"}}));
    // Filling the same widget again without emptying it first would leave six rows.
    receive::UpdateStatisticsList(list, s.app().settings().receive, s.app().sstvModeList());
    EXPECT_EQ(list.topLevelItemCount(), 3) << "each refresh starts from an empty list";

    s.window().ClearReceivedModesStatisticsPushButton->click();
    EXPECT_TRUE(s.app().settings().receive.receivedModesDict.isEmpty())
        << "every code, shown or not, is cleared";
    // This list is the test's own and knows nothing of the button, so it has to be refreshed
    // before it can be seen empty.
    receive::UpdateStatisticsList(list, s.app().settings().receive, s.app().sstvModeList());
    EXPECT_EQ(list.topLevelItemCount(), 0);
    r.UpdateReceivedModesStatistics(60);
    EXPECT_EQ(s.app().settings().receive.receivedModesDict, (QMap<qint64, qint64>{{60, 1}}))
        << "the next reception starts at 1";
}

// The modes not to detect: the block the engine receives, the check list of the "SSTV Modes To
// Detect" window, and the Edit menu's mode stepping, on its own and through the receive mode menu.
#include "ReceiveTestSupport.h"
#include "receive/ModesToDetect.h"
#include "receive/panel/ModesToDecodeList.h"

#include <QComboBox>
#include <QTreeWidget>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>

using namespace receive_test;
using ::testing::ElementsAre;

namespace {

// Lays each code out as four bytes, lowest byte first, to compare with the raw block the engine
// was handed. For example, 44 becomes 2C 00 00 00.
std::vector<std::uint8_t> bytesOfCodes(const std::vector<std::uint32_t>& codes) {
    std::vector<std::uint8_t> out;
    for (std::uint32_t c : codes) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(std::uint8_t(c >> (8 * i)));
        }
    }
    return out;
}

// The data of the last call to an entry.
std::vector<std::uint8_t> lastCallData(const testengine::TestEngineControl& e, const std::string& entry) {
    // Searches the full call list rather than callsTo, because callData takes a position among all
    // calls, not among those to one entry.
    const std::vector<std::string> all = e.calls();
    // The index is unsigned, so it is tested before it is decremented: the body sees size - 1 down
    // to 0, and an empty list never enters the loop.
    for (std::size_t i = all.size(); i-- > 0;) {
        // The added "(" keeps an entry from matching a longer name that starts the same way, and
        // rfind at position 0 tests only the start of the text.
        if (all[i].rfind(entry + "(", 0) == 0) {
            return e.callData(i);
        }
    }
    // Also the result when the entry was never called, so callers check the recorded calls as
    // well, to tell that from a call with no data.
    return {};
}

QStringList rowNames(const QTreeWidget& list) {
    QStringList names;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        names << list.topLevelItem(i)->text(0);
    }
    return names;
}

// Only a full check counts as true; a partly checked row would read as false.
QList<bool> rowChecks(const QTreeWidget& list) {
    QList<bool> checks;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        checks << (list.topLevelItem(i)->checkState(0) == Qt::Checked);
    }
    return checks;
}

} // namespace

TEST(ReceiveModes, TheListReachesTheEngineAsABlockOfThirtyTwoBitCodes) {
    TestStation s(addStandardModes, [](App& app) { app.settings().receive.sstvModesToNotDetect = {60}; });
    EXPECT_THAT(s.engine().callsTo("SetSstvDontDecodeModes"), ElementsAre("SetSstvDontDecodeModes(1, [60])"))
        << "the window's opening sends the stored list";

    // Each case is checked twice: call is the text the test engine records, with signed numbers,
    // and codes is the same block as unsigned 32-bit values.
    struct Case {
        const char* what;
        QList<qint64> list;
        std::string call;
        std::vector<std::uint32_t> codes;
    };
    // In the third case 0x10000002C loses its bit 32 and leaves 0x2C, which is 44, while -1 keeps
    // its low bits as 0xFFFFFFFF.
    const Case cases[] = {
        {"empty", {}, "SetSstvDontDecodeModes(0, [])", {}},
        {"one code", {44}, "SetSstvDontDecodeModes(1, [44])", {44}},
        {"codes cut to their low 32 bits",
         {0x10000002CLL, -1, 8},
         "SetSstvDontDecodeModes(3, [44, -1, 8])",
         {44, 0xFFFFFFFF, 8}},
        {"a repeated code stays repeated", {36, 36}, "SetSstvDontDecodeModes(2, [36, 36])", {36, 36}},
    };
    for (const Case& c : cases) {
        s.app().settings().receive.sstvModesToNotDetect = c.list;
        s.engine().clearCalls();
        s.receive().modes().SetDontDecodeModes();
        EXPECT_EQ(s.engine().calls(), std::vector<std::string>{c.call}) << c.what;
        EXPECT_EQ(lastCallData(s.engine(), "SetSstvDontDecodeModes"), bytesOfCodes(c.codes)) << c.what;
    }
}

TEST(ReceiveModes, MoreThanTheBlockHoldsIsSentAsItsFirst1024Codes) {
    TestStation s(addStandardModes);
    QList<qint64> list;
    std::vector<std::uint32_t> first;
    // One code more than the block holds: the list runs from 1000 to 2024, and the last, 2024,
    // must be missing from what is sent.
    for (int i = 0; i < 1025; ++i) {
        list << 1000 + i;
        if (i < 1024) {
            first.push_back(std::uint32_t(1000 + i));
        }
    }
    s.app().settings().receive.sstvModesToNotDetect = list;
    s.engine().clearCalls();
    s.receive().modes().SetDontDecodeModes();
    ASSERT_EQ(s.engine().callsTo("SetSstvDontDecodeModes").size(), 1u);
    // Only the start of the long text is compared; the byte comparison that follows covers all
    // 1024 codes.
    EXPECT_EQ(s.engine().calls().front().rfind("SetSstvDontDecodeModes(1024, [1000, 1001,", 0), 0u);
    EXPECT_EQ(lastCallData(s.engine(), "SetSstvDontDecodeModes"), bytesOfCodes(first));
    EXPECT_EQ(s.app().settings().receive.sstvModesToNotDetect.size(), 1025)
        << "the list itself keeps every code";

    // Builds the block directly from the same list, to check its size in bytes: 1024 codes of 4
    // bytes make 4096.
    const receive::DontDecodeBlock block = receive::dontDecodeBlock(list);
    EXPECT_EQ(block.codes.size() * sizeof(std::int32_t), 4096u);
    EXPECT_EQ(block.count, 1024);
}

TEST(ReceiveModes, DetectionIsDecidedByTheWholeCode) {
    TestStation s(addStandardModes, [](App& app) {
        // The second code has 60 in its low 32 bits (0x3C), so a comparison cut to 32 bits would
        // wrongly report mode 60 as not detected.
        app.settings().receive.sstvModesToNotDetect = {44, 0x10000003CLL};
    });
    EXPECT_FALSE(s.receive().modes().DoWeDetectThisMode(44));
    EXPECT_TRUE(s.receive().modes().DoWeDetectThisMode(60)) << "only the full 64-bit value counts";
    EXPECT_FALSE(s.receive().modes().DoWeDetectThisMode(0x10000003CLL));
    EXPECT_TRUE(receive::DoWeDetectThisMode({}, 44)) << "every code is detected while the list is empty";
}

TEST(ReceiveModes, SteppingTable) {
    using receive::nextDetectedModeRow;
    using receive::nextModeRow;
    using receive::previousDetectedModeRow;
    using receive::previousModeRow;
    // next and previous pass over rows missing from detected; nextAll and previousAll ignore that
    // set. An empty optional means there is no row to go to.
    struct Case {
        const char* what;
        int selected;
        int rows;
        std::set<int> detected;
        std::optional<int> next, previous, nextAll, previousAll;
    };
    const std::set<int> all = {0, 1, 2, 3, 4};
    // With rows 1 and 4 detected, next from row 1 tries 2, 3 and 4, while previous tries 0 and
    // wraps to 4. Without a selection, next starts from -1 and previous from the row count, so
    // they first try row 0 and the last row. With nothing detected the search still ends: from row
    // 10 of 200 it stops at 10 + 101 = 111, or at 10 - 101 + 200 = 109.
    const Case cases[] = {
        {"every mode detected, from row 2", 2, 5, all, 3, 1, 3, 1},
        {"no row selected", -1, 5, all, 0, 4, 0, 4},
        {"from the last row", 4, 5, all, 0, 3, 0, 3},
        {"from row 0", 0, 5, all, 1, 4, 1, 4},
        {"undetected rows are passed over", 1, 5, {1, 4}, 4, 4, 2, 0},
        {"around the menu", 3, 5, {1}, 1, 1, 4, 2},
        {"the only detected mode is the current one", 2, 5, {2}, 2, 2, 3, 1},
        // 101 rows examined, then the last of them: (r + 101) mod N and (r - 101) mod N.
        {"nothing detected, from row 1", 1, 5, {}, (1 + 101) % 5, ((1 - 101) % 5 + 5) % 5, 2, 0},
        {"nothing detected, no row selected", -1, 7, {}, 100 % 7, ((7 - 101) % 7 + 7) % 7, 0, 6},
        {"nothing detected in a long menu", 10, 200, {}, 111, 109, 11, 9},
        {"an empty menu", -1, 0, {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // The stepping functions ask about rows, not mode codes, so a plain set of row numbers can
        // stand for the detection list.
        const auto detected = [&](int row) { return c.detected.contains(row); };
        EXPECT_EQ(nextDetectedModeRow(c.selected, c.rows, detected), c.next) << c.what;
        EXPECT_EQ(previousDetectedModeRow(c.selected, c.rows, detected), c.previous) << c.what;
        EXPECT_EQ(nextModeRow(c.selected, c.rows), c.nextAll) << c.what;
        EXPECT_EQ(previousModeRow(c.selected, c.rows), c.previousAll) << c.what;
    }
}

TEST(ReceiveModes, TheEditMenuStepsTheReceiveMenuOverTheDetectedModes) {
    // Modes: 0 Martin M1 (44), 1 Martin M3 (36), 2 Scottie S1 (60), 3 Robot 36 (8), 4 Line Test (120).
    TestStation s(addStandardModes, [](App& app) {
        // Codes 36 and 8 belong to rows 1 and 3, leaving rows 0, 2 and 4 for the plain steps:
        // forward 0, 2, 4, 0, then back to 4.
        app.settings().receive.sstvModesToNotDetect = {36, 8};
        app.settings().receive.prefsLastSstvMode = 0;
    });
    auto& w = s.window();
    ReceivePanel& r = s.receive();
    s.engine().clearCalls();

    EXPECT_TRUE(r.modes()._EditNextMode_Action());
    EXPECT_EQ(w.SstvModePopupMenu->currentIndex(), 2);
    EXPECT_EQ(s.app().settings().receive.prefsLastSstvMode, 2) << "the menu's change handler ran";
    EXPECT_TRUE(r.modes()._EditNextMode_Action());
    EXPECT_EQ(w.SstvModePopupMenu->currentIndex(), 4);
    EXPECT_TRUE(r.modes()._EditNextMode_Action());
    EXPECT_EQ(w.SstvModePopupMenu->currentIndex(), 0);
    EXPECT_TRUE(r.modes()._EditPreviousMode_Action());
    EXPECT_EQ(w.SstvModePopupMenu->currentIndex(), 4);
    EXPECT_TRUE(r.modes()._EditPreviousModeAll_Action());
    EXPECT_EQ(w.SstvModePopupMenu->currentIndex(), 3) << "the (All) form steps onto an undetected mode";
    EXPECT_TRUE(r.modes()._EditNextModeAll_Action());
    EXPECT_EQ(w.SstvModePopupMenu->currentIndex(), 4);
    EXPECT_TRUE(r.modes()._EditNextModeAll_Action());
    EXPECT_EQ(w.SstvModePopupMenu->currentIndex(), 0);
    // Seven steps give seven calls, one for each change of row, so stepping reaches the engine
    // just as a choice in the menu does.
    EXPECT_EQ(s.engine().callsTo("ChangeSstvMode"),
              (std::vector<std::string>{"ChangeSstvMode(2)", "ChangeSstvMode(4)", "ChangeSstvMode(0)",
                                        "ChangeSstvMode(4)", "ChangeSstvMode(3)", "ChangeSstvMode(4)",
                                        "ChangeSstvMode(0)"}));

    // Comes after the check of the calls because the step that follows changes the mode again.
    ControlValue::setRow(w.SstvModePopupMenu, -1);
    EXPECT_TRUE(r.modes()._EditPreviousMode_Action());
    EXPECT_EQ(w.SstvModePopupMenu->currentIndex(), 4) << "with no row the search starts at the last row";
}

TEST(ReceiveModes, SteppingWithoutModesDoesNothing) {
    // No modes are added, so both menus are empty. The actions still return true, as handled,
    // although there is no row to move to.
    TestStation s;
    auto& w = s.window();
    ReceivePanel& r = s.receive();
    s.engine().clearCalls();
    EXPECT_TRUE(r.modes()._EditNextMode_Action());
    EXPECT_TRUE(r.modes()._EditPreviousMode_Action());
    EXPECT_TRUE(r.modes()._EditNextModeAll_Action());
    EXPECT_TRUE(r.modes()._EditPreviousModeAll_Action());
    EXPECT_EQ(w.SstvModePopupMenu->currentIndex(), -1);
    EXPECT_TRUE(s.engine().callsTo("ChangeSstvMode").empty());
}

TEST(ReceiveModes, TheCheckListShowsTheListAndItsCloseReplacesIt) {
    TestStation s(
        [](testengine::TestEngineControl& e) {
            addStandardModes(e);
            e.addMode(36, 128, 200.0, 160, "Half Martin"); // shares Martin M3's code
        },
        [](App& app) {
            // 36 is carried by two modes and 999 by none, which covers both ways in which codes
            // and rows fail to match one to one.
            app.settings().receive.sstvModesToNotDetect = {36, 999};
        });
    // A tree of the test's own, outside the main window; opening fills it from the settings and
    // closing reads it back.
    QTreeWidget list;

    receive::openModesToDecodeList(list, s.app().sstvModeList(), s.app().settings().receive);
    EXPECT_EQ(rowNames(list),
              (QStringList{"Martin M1", "Martin M3", "Scottie S1", "Robot 36", "Line Test", "Half Martin"}));
    EXPECT_EQ(rowChecks(list), (QList<bool>{true, false, true, true, true, false}))
        << "both modes of code 36 are unchecked";
    EXPECT_TRUE(list.topLevelItem(0)->flags() & Qt::ItemIsUserCheckable);

    // Checking one of the two code-36 modes and unchecking Robot 36 takes effect only at the close.
    list.topLevelItem(1)->setCheckState(0, Qt::Checked);
    list.topLevelItem(3)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(s.app().settings().receive.sstvModesToNotDetect, (QList<qint64>{36, 999}));
    s.engine().clearCalls();
    receive::closeModesToDecodeList(list, s.app().settings().receive, s.app().engine());
    // The new list follows the rows: Robot 36 in row 3 gives 8, then Half Martin in row 5 gives
    // 36. Row 1 was checked, but one unchecked row is enough to keep its code in the list.
    EXPECT_EQ(s.app().settings().receive.sstvModesToNotDetect, (QList<qint64>{8, 36}))
        << "999, carried by no mode, is dropped";
    EXPECT_EQ(s.engine().calls(), std::vector<std::string>{"SetSstvDontDecodeModes(2, [8, 36])"});

    // The next opening shows the list as closed: both code-36 modes alike again.
    receive::openModesToDecodeList(list, s.app().sstvModeList(), s.app().settings().receive);
    EXPECT_EQ(rowChecks(list), (QList<bool>{true, false, true, false, true, false}));

    // An empty list shows every mode checked, and an untouched close sends count 0 after a clear.
    s.app().settings().receive.sstvModesToNotDetect.clear();
    // The same tree is opened a third time, and six checks are expected, so an opening replaces
    // the old rows instead of adding to them.
    receive::openModesToDecodeList(list, s.app().sstvModeList(), s.app().settings().receive);
    EXPECT_EQ(rowChecks(list), (QList<bool>(6, true)));
    s.engine().clearCalls();
    receive::closeModesToDecodeList(list, s.app().settings().receive, s.app().engine());
    EXPECT_TRUE(s.app().settings().receive.sstvModesToNotDetect.isEmpty());
    // The empty list is sent too, since the engine was last given 8 and 36 and would otherwise not
    // be told of the change.
    EXPECT_EQ(s.engine().calls(), std::vector<std::string>{"SetSstvDontDecodeModes(0, [])"});
}

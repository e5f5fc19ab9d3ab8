// The menu bar: every item with its caption and key chord, the items each window serves, which
// handler a chosen item reaches from each frontmost window (or that it is disabled), the main
// window's four enabling rules, enabling before a shortcut acts, and the text items on the
// focused field.
#include "app/AppTestSupport.h"
#include "app/Station.h"
#include "frame_support.h"
#include "images/panel/ImagesPanel.h"
#include "support/EventWait.h"
#include "support/WindowFocus.h"
#include "ui/menus/MainMenuBar.h"
#include "ui/menus/MenuEnabling.h"
#include "ui/windows/CallsignLookupWindow.h"
#include "ui/windows/ModesToDecodeWindow.h"
#include "ui/windows/ReceivedStatisticsWindow.h"
#include "ui/windows/RxImageGalleryWindow.h"
#include "ui/windows/WindowFonts.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <gmock/gmock.h>

// Qt's own entry for a key press that may be a shortcut: the focused object is asked first
// (ShortcutOverride), then the shortcut map; true when a shortcut took the key.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text = QString(), bool autorep = false,
                                               ushort count = 1);

using frame_test::app;
using frame_test::FrameTest;

namespace {

using test_support::bringToFront;

MainMenuBar& menuBar() {
    return app().mainMenuBar();
}

// Looks an item up by its name and throws when there is none, so that a misspelt name fails the
// test with that name in the message instead of crashing on a null pointer.
QAction* item(const char* name) {
    QAction* action = menuBar().item(QString::fromLatin1(name));
    if (action == nullptr) {
        throw std::logic_error(std::string("no menu item ") + name);
    }
    return action;
}

// Separators come back as "-", so one list comparison covers the captions, their order and the
// places of the dividing lines. Captions keep the "&" that marks the mnemonic letter.
QStringList captionsOf(const char* menuName) {
    QStringList captions;
    for (QAction* action : menuBar().menu(QString::fromLatin1(menuName))->actions()) {
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return captions;
}

// Counts the clicks of a button.
struct ClickCount {
    // The button is the context object, so the connection goes when the button goes. The lambda
    // holds the address of this counter, which therefore has to stay where it was made for as long
    // as clicks may arrive.
    explicit ClickCount(QAbstractButton* button) {
        QObject::connect(button, &QAbstractButton::clicked, button, [this] { ++clicks; });
    }
    int clicks = 0;
};

// The items the main window is expected to bind. "FileClose" is absent on purpose: the table test
// adds it to the names it asks about and expects the main window to have no binding for it. That
// test walks this list, so a new main window item is not checked there until it is added here.
const QStringList kWindow1Items = {"FileSetImageSaveDirectory",
                                   "FileSetGalleryDirectory",
                                   "FileSetCategoriesDirectory",
                                   "FileArchiveSavedImages",
                                   "FileSetTransmitImageDirectory",
                                   "FileDecodeAudioFile",
                                   "FileDecodeAudioFileWithAutoStart",
                                   "FileSaveReceivedImage",
                                   "FileLoadTransmitImage",
                                   "FileSaveTransmitWAVEFile",
                                   "EditCut",
                                   "EditCopyImage",
                                   "EditPasteImageToTransmitBuffer",
                                   "EditUploadImageToImgur",
                                   "EditRefreshGalleryImages",
                                   "EditDeleteAllSavedImages",
                                   "EditClearImage",
                                   "EditPreviousMode",
                                   "EditNextMode",
                                   "EditPreviousModeAll",
                                   "EditNextModeAll",
                                   "EditStartImageReceive",
                                   "EditAbortImageReceive",
                                   "EditAutoSwitchToFromGallery"};
// Items that stay enabled whichever window is in front. "FileQuit" belongs with them and is added
// where the list is used.
const QStringList kApplicationItems = {"WindowsMain",
                                       "WindowsReceivedImageGallery",
                                       "WindowsCallsignLookup",
                                       "WindowsReceivedModeStatistics",
                                       "WindowsModesToAutoDetect",
                                       "WindowsHelp",
                                       "EditAboutSSTV"};

} // namespace

TEST(FrameMenus, EveryMenuHoldsItsItemsInOrder) {
    EXPECT_EQ(item("FileMenu")->text(), "&File");
    EXPECT_EQ(item("EditMenu")->text(), "&Edit");
    EXPECT_EQ(item("WindowsMenu")->text(), "Windows");
    EXPECT_EQ(
        captionsOf("FileMenu"),
        (QStringList{"Set Image Save Directory...", "Set Gallery Directory", "Set Gallery Category",
                     "Set Categories Directory", "Archive Saved Images...", "Set Transmit Image Directory...",
                     "Decode Audio File...", "Decode Audio File With Auto Start...", "Save Received Image",
                     "Load Transmit Image...", "Save Transmit WAVE File...", "Close", "&Quit"}));
    EXPECT_EQ(captionsOf("EditMenu"), (QStringList{"&Undo",
                                                   "-",
                                                   "Cu&t",
                                                   "&Copy",
                                                   "Copy Image",
                                                   "Paste Image To Transmit Buffer",
                                                   "&Paste",
                                                   "&Delete",
                                                   "Upload Image To Imgur...",
                                                   "Refresh Gallery Images",
                                                   "Delete All Saved Images",
                                                   "-",
                                                   "Clear Image",
                                                   "Previous Mode",
                                                   "Next Mode",
                                                   "Previous Mode (All)",
                                                   "Next Mode (All)",
                                                   "Start Image Receive",
                                                   "Abort Image Receive",
                                                   "Auto Switch To/From Gallery",
                                                   "-",
                                                   "Select &All",
                                                   "About Velmora SSTV..."}));
    EXPECT_EQ(captionsOf("WindowsMenu"),
              (QStringList{"Main", "Received Image Gallery", "Callsign Lookup...", "Received Mode Statistics",
                           "Modes To Auto Detect...", "Help"}));
    EXPECT_NE(item("FileSetGalleryCategory")->menu(), nullptr) << "holds the category submenu";
    // It has to be the same menu object, not an equal one: entries put into categoryMenu() would
    // otherwise not appear under the item.
    EXPECT_EQ(menuBar().categoryMenu(), item("FileSetGalleryCategory")->menu());
    // Qt uses these roles on macOS to move the two items into the application menu; on other
    // platforms they stay where the lists above have them.
    EXPECT_EQ(item("FileQuit")->menuRole(), QAction::QuitRole);
    EXPECT_EQ(item("EditAboutSSTV")->menuRole(), QAction::AboutRole);
    EXPECT_TRUE(item("EditAutoSwitchToFromGallery")->isCheckable()) << "it shows a check mark";
}

TEST(FrameMenus, StoredShortcutsBecomeKeyChordsWithCommandAsControl) {
    // The expected chords are in Qt's portable notation, in which the stored "Cmd" appears as
    // "Ctrl". An empty string means that the item has no shortcut.
    const std::vector<std::pair<const char*, const char*>> chords = {
        {"FileSetGalleryDirectory", "Ctrl+D"},
        {"FileDecodeAudioFile", "Ctrl+O"},
        {"FileDecodeAudioFileWithAutoStart", "Ctrl+Shift+O"},
        {"FileSaveReceivedImage", "Ctrl+S"},
        {"FileLoadTransmitImage", "Ctrl+T"},
        {"FileSaveTransmitWAVEFile", ""}, // its stored key part names no key
        {"FileClose", "Ctrl+W"},
        {"FileQuit", "Ctrl+Q"},
        {"EditUndo", "Ctrl+Z"},
        {"EditCut", "Ctrl+X"},
        {"EditCopy", "Ctrl+C"},
        {"EditCopyImage", "Ctrl+I"},
        {"EditPasteImageToTransmitBuffer", "Ctrl+Shift+V"},
        {"EditPaste", "Ctrl+V"},
        {"EditClear", ""},
        {"EditRefreshGalleryImages", "Ctrl+Shift+R"},
        {"EditClearImage", "Ctrl+L"},
        {"EditPreviousMode", "Ctrl+,"},
        {"EditNextMode", "Ctrl+."},
        {"EditPreviousModeAll", "Ctrl+Shift+,"},
        {"EditNextModeAll", "Ctrl+Shift+."},
        {"EditStartImageReceive", "Ctrl+E"},
        {"EditAbortImageReceive", "Ctrl+Esc"},
        {"EditAutoSwitchToFromGallery", "Ctrl+Alt+G"},
        {"EditSelectAll", "Ctrl+A"},
        {"EditAboutSSTV", ""},
        {"WindowsMain", "Ctrl+M"},
        {"WindowsReceivedImageGallery", "Ctrl+G"},
        {"WindowsCallsignLookup", "Ctrl+Y"},
        {"WindowsReceivedModeStatistics", ""},
        {"WindowsModesToAutoDetect", ""},
        {"WindowsHelp", ""},
    };
    for (const auto& [name, chord] : chords) {
        SCOPED_TRACE(name);
        // PortableText keeps the comparison independent of the platform and the language; the
        // native form would show symbols on macOS. An empty key sequence turns into an empty
        // string, so items without a chord pass through the same check.
        EXPECT_EQ(item(name)->shortcut().toString(QKeySequence::PortableText), QString::fromLatin1(chord));
        // With the application context a chord also works while another window is active, which
        // the Ctrl+M step from the lookup window relies on further down. Items without a chord are
        // held to the same context.
        EXPECT_EQ(item(name)->shortcutContext(), Qt::ApplicationShortcut);
    }
    // Reading and writing use different names: "Cmd" is read and comes out as "Ctrl", but "Ctrl"
    // itself is not understood when read. Both inputs here have to give an empty sequence, not a
    // partial one.
    EXPECT_TRUE(menus::keySequenceFor(u"Cmd+Option+Shift").isEmpty()) << "a modifier is no key";
    EXPECT_TRUE(menus::keySequenceFor(u"Ctrl+E").isEmpty()) << "only the stored modifier names";
}

// The table of (frontmost window, item) to the handler that runs, or the item disabled.
TEST_F(FrameTest, EachFrontmostWindowReachesItsOwnHandlersAndTheApplications) {
    Window1& main = openMainWindow();
    // The main gallery's first load decides "Refresh Gallery Images": it ends on its worker, which
    // a busy machine may not have run yet.
    test_support::spinUntil([&] { return main.station().imagesPanel().galleryLoaderDone() == true; }, 10000);
    // All the windows are opened before the loop starts, so each one is tested with the others
    // still open beside it. The answers then depend on which window is in front, not on which
    // windows exist.
    auto* gallery = app().rxImageGalleryWindow();
    auto* statistics = app().receivedStatisticsWindow();
    auto* callsign = app().callsignLookupWindow();
    auto* modes = app().modesToDecodeWindow();
    auto* fonts = app().windowFonts();

    struct Front {
        const char* what;
        QWidget* window;
        QStringList ownItems;
    };
    // An item may belong to more than one window: "EditRefreshGalleryImages" is bound by the main
    // window and by the gallery, and the frontmost one decides whose handler runs. An empty list
    // means that all the names asked about must be unbound and disabled for that window.
    const std::vector<Front> fronts = {
        {"main window", &main, kWindow1Items},
        {"gallery window", gallery, {"FileSetGalleryDirectory", "EditRefreshGalleryImages", "FileClose"}},
        {"statistics window", statistics, {"FileClose"}},
        {"callsign lookup window", callsign, {}},
        {"modes window", modes, {}},
        {"fonts window", fonts, {}},
    };
    // Items the main window's own enabling step decides, checked apart.
    const QStringList ruled = {"FileLoadTransmitImage", "EditCut", "EditPasteImageToTransmitBuffer",
                               "EditRefreshGalleryImages"};
    QApplication::clipboard()->setText(QStringLiteral("no picture"));

    for (const Front& front : fronts) {
        SCOPED_TRACE(front.what);
        ASSERT_TRUE(bringToFront(front.window));
        // No menu is opened here, so the enabling is run by hand. Without this call the items
        // would still show the state worked out for the window that was in front before.
        menuBar().enableMenuItems();
        for (const QString& name : kWindow1Items + QStringList{"FileClose"}) {
            SCOPED_TRACE(name.toStdString());
            // The binding and the enabled state are separate questions. With the gallery in front,
            // "EditRefreshGalleryImages" must be bound and enabled and "EditCut" neither. With the
            // main window in front, the four ruled items are checked for their binding alone,
            // because their state depends on the page, the clipboard, the editor and the gallery
            // loader.
            EXPECT_EQ(menuBar().hasBinding(front.window, name), front.ownItems.contains(name));
            if (front.window == &main && ruled.contains(name)) {
                continue;
            }
            EXPECT_EQ(menuBar().item(name)->isEnabled(), front.ownItems.contains(name));
        }
        for (const QString& name : kApplicationItems + QStringList{"FileQuit"}) {
            EXPECT_TRUE(menuBar().item(name)->isEnabled())
                << name.toStdString() << " works from every window";
        }
    }

    // What runs: the main window's items press its buttons.
    ASSERT_TRUE(bringToFront(&main));
    menuBar().enableMenuItems();
    // The counters sit on the buttons, not on the menu items, so a count shows that the item went
    // through the button and runs whatever a mouse click would run.
    ClickCount start(main.StartDecodePushButton), stop(main.StopDecodePushButton),
        save(main.SaveImagePushButton);
    // QAction::trigger() does nothing on a disabled action, so a count of 1 also proves that the
    // enabling step switched the item on.
    item("EditStartImageReceive")->trigger();
    item("EditAbortImageReceive")->trigger();
    item("FileSaveReceivedImage")->trigger();
    EXPECT_EQ(start.clicks, 1);
    EXPECT_EQ(stop.clicks, 1);
    EXPECT_EQ(save.clicks, 1);

    // Close from the statistics window closes that window only; with the gallery in front the
    // main window's items are not reachable and Close closes the gallery.
    ASSERT_TRUE(bringToFront(statistics));
    // The enabling has to follow each change of the front window. "FileClose" is disabled for the
    // main window, which was in front until now, and triggering it in that state would close
    // nothing.
    menuBar().enableMenuItems();
    item("FileClose")->trigger();
    EXPECT_TRUE(statistics->isClosed());
    ASSERT_TRUE(bringToFront(gallery));
    menuBar().enableMenuItems();
    // The count stays at the 1 from the first trigger; a 2 would mean that the main window's
    // handler was reached from behind the gallery.
    item("EditStartImageReceive")->trigger();
    EXPECT_EQ(start.clicks, 1) << "disabled with the gallery in front";
    item("FileClose")->trigger();
    EXPECT_TRUE(gallery->isClosed());
    EXPECT_FALSE(main.isClosed());
}

TEST_F(FrameTest, TheWindowsItemsBringTheirWindowForwardAndMakeItOnlyOnce) {
    // Each window is given as a function and not as a pointer because the accessor hands out the
    // window itself. Called while this table is built, it would bring the windows up before the
    // menu item had its turn.
    const struct {
        const char* item;
        std::function<QWidget*()> instance;
        const char* title;
    } windows[] = {
        {"WindowsReceivedImageGallery", [] { return app().rxImageGalleryWindow(); }, "Untitled"},
        {"WindowsCallsignLookup", [] { return app().callsignLookupWindow(); }, "Callsign Lookup"},
        {"WindowsReceivedModeStatistics", [] { return app().receivedStatisticsWindow(); },
         "Received Mode Statistics"},
        {"WindowsModesToAutoDetect", [] { return app().modesToDecodeWindow(); }, "SSTV Modes To Detect"},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.item);
        EXPECT_TRUE(menuBar().choose(QString::fromLatin1(w.item)));
        QCoreApplication::processEvents();
        // The accessor is asked after the item was chosen, and its answer is kept for the
        // comparison below: choosing the item a second time has to leave this same pointer in
        // place.
        QWidget* shown = w.instance(); // the same single instance
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(shown->windowTitle(), w.title);
        EXPECT_TRUE(menuBar().choose(QString::fromLatin1(w.item)));
        EXPECT_EQ(w.instance(), shown) << "an open window is brought forward, not made again";
    }
}

TEST_F(FrameTest, WindowsMainReopensAClosedMainWindowWithItsWholeOpening) {
    Window1* first = &openMainWindow();
    EXPECT_TRUE(menuBar().choose("WindowsMain"));
    EXPECT_EQ(app().mainWindow(), first) << "an open main window is brought forward";

    app().receivedStatisticsWindow(); // keeps the program running
    first->close();
    // Closing leaves the deletion of the window to a deferred delete event, which an ordinary
    // processEvents() call does not deliver here. Sending it explicitly makes sure the first
    // window is really gone before the next one opens. From here on `first` must not be
    // dereferenced.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(app().mainWindow(), nullptr);
    // The call log is cleared after the close, so the counts below belong to the second opening
    // alone. One call of each kind shows that the opening ran in full and ran once.
    engine.clearCalls();
    EXPECT_TRUE(menuBar().choose("WindowsMain"));
    Window1* second = app().mainWindow();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(engine.callsTo("BuildSoundDeviceList").size(), 1u);
    EXPECT_EQ(engine.callsTo("SetSstvBitmap").size(), 1u);
    // Bindings are kept per window, so the new window has to register its own handlers. Without
    // them its items would be disabled although the window is open.
    EXPECT_TRUE(menuBar().hasBinding(second, "EditCut"));
}

TEST(FrameMenuEnabling, TheMainWindowsFiveRules) {
    using menus::MainWindowMenuState;
    // One row is a state of the main window and the answers expected for it. The state lists the
    // page number, whether an editor object is selected, whether the clipboard holds a picture,
    // whether the gallery has loaded (none when there is no loader) and last galleryBusy, which
    // most rows leave at its default.
    struct Case {
        const char* what;
        MainWindowMenuState state;
        bool load, cut, pasteImage;
        std::optional<bool> refresh; // none: left as it was
    };
    // The rows change one condition at a time to show that the rules don't mix: page 1 alone
    // enables loading, a selected object enables Cut on page 2 as well as on page 5, and a picture
    // enables its paste item on page 3. In the last two rows the gallery is busy, yet Refresh
    // still follows the loader's value, true or false.
    const std::vector<Case> cases = {
        {"Receive page, nothing selected, no picture, no loader",
         {0, false, false, std::nullopt},
         false,
         false,
         false,
         std::nullopt},
        {"Transmit page", {1, false, false, std::nullopt}, true, false, false, std::nullopt},
        {"Editor page with an object selected",
         {2, true, false, std::nullopt},
         false,
         true,
         false,
         std::nullopt},
        {"an object stays cuttable on another page",
         {5, true, false, std::nullopt},
         false,
         true,
         false,
         std::nullopt},
        {"a picture on the clipboard", {3, false, true, std::nullopt}, false, false, true, std::nullopt},
        {"the gallery still loading", {4, false, false, false}, false, false, false, false},
        {"the gallery loaded", {4, false, false, true}, false, false, false, true},
        {"an archive changing the gallery", {4, false, false, true, true}, false, false, false, true},
        {"a load changing the gallery", {4, false, false, false, true}, false, false, false, false},
    };
    // Each row runs from both starting states, because one alone could not tell "left as it was"
    // from "set to that value". In the first row Refresh has no answer of its own, so it must end
    // disabled when it began disabled and enabled when it began enabled.
    for (const bool before : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // These two calls play the part of the automatic enabling, which has its say before
            // the main window's rules are applied.
            item("EditRefreshGalleryImages")->setEnabled(before);
            item("EditDeleteAllSavedImages")->setEnabled(before);
            // The rules are called with a made-up state, so this test needs no main window and can
            // reach combinations that would be hard to bring about in one.
            menus::enableMainWindowItems(menuBar(), c.state);
            EXPECT_EQ(item("FileLoadTransmitImage")->isEnabled(), c.load);
            EXPECT_EQ(item("EditCut")->isEnabled(), c.cut);
            EXPECT_EQ(item("EditPasteImageToTransmitBuffer")->isEnabled(), c.pasteImage);
            EXPECT_EQ(item("EditRefreshGalleryImages")->isEnabled(), c.refresh.value_or(before));
            // Off while the list changes; otherwise the automatic enabling's answer stands.
            EXPECT_EQ(item("EditDeleteAllSavedImages")->isEnabled(), before && !c.state.galleryBusy);
        }
    }
}

TEST_F(FrameTest, TheMainWindowsEnablingReadsThePageTheClipboardAndTheEditor) {
    Window1& main = openMainWindow();
    ASSERT_TRUE(bringToFront(&main));
    // Going through all the pages catches a rule that matches more than page 1. The enabling runs
    // after each switch because changing the page does not by itself update the items.
    for (int page = 0; page < main.TabPanel1->count(); ++page) {
        main.TabPanel1->setCurrentIndex(page);
        menuBar().enableMenuItems();
        EXPECT_EQ(item("FileLoadTransmitImage")->isEnabled(), page == 1) << page;
    }
    QApplication::clipboard()->setText(QStringLiteral("text only"));
    menuBar().enableMenuItems();
    EXPECT_FALSE(item("EditPasteImageToTransmitBuffer")->isEnabled());
    // From the text to the picture nothing changes but the clipboard; the page stays the last one
    // of the loop. The change in the item can therefore have no other cause.
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QApplication::clipboard()->setImage(picture);
    menuBar().enableMenuItems();
    EXPECT_TRUE(item("EditPasteImageToTransmitBuffer")->isEnabled());
    EXPECT_FALSE(item("EditCut")->isEnabled()) << "no editor object selected";
}

TEST_F(FrameTest, TheEnablingRunsBeforeAShortcutActs) {
    Window1& main = openMainWindow();
    ASSERT_TRUE(bringToFront(&main));
    main.setFocus();
    ClickCount start(main.StartDecodePushButton);
    // A key event sent straight to the widget would bypass Qt's shortcut map, and no menu item
    // would ever see it. This entry goes the way of a real key press, and true means that a
    // shortcut took the key.
    EXPECT_TRUE(qt_sendShortcutOverrideEvent(&main, 0, Qt::Key_E, Qt::ControlModifier));
    EXPECT_EQ(start.clicks, 1) << "Cmd-E pressed Start";

    // Enabled on the Transmit page, then the Receive page comes forward without a menu opening:
    // the shortcut finds the item disabled.
    main.TabPanel1->setCurrentIndex(1);
    menuBar().enableMenuItems();
    // Asserted because the next step needs an outdated "enabled" to start from. If the item were
    // already disabled, a refused shortcut would not show that the enabling ran again.
    ASSERT_TRUE(item("FileLoadTransmitImage")->isEnabled());
    // No enableMenuItems() follows this switch, on purpose. Handling the key itself has to work
    // out the new state, in which Ctrl+T finds its item off.
    main.TabPanel1->setCurrentIndex(0);
    EXPECT_FALSE(qt_sendShortcutOverrideEvent(&main, 0, Qt::Key_T, Qt::ControlModifier));
    EXPECT_FALSE(item("FileLoadTransmitImage")->isEnabled());

    // From a window without the menu bar the application's items still answer their keys.
    auto* callsign = app().callsignLookupWindow();
    ASSERT_TRUE(bringToFront(callsign));
    EXPECT_TRUE(qt_sendShortcutOverrideEvent(callsign->TextField1, 0, Qt::Key_E, Qt::ControlModifier) ==
                false)
        << "the main window's item is not reachable from the lookup window";
    EXPECT_EQ(start.clicks, 1);
    // Ctrl+M goes to the same text field as Ctrl+E just did and is taken. The refusal above
    // therefore comes from the item's missing binding, not from the field or the window swallowing
    // shortcuts.
    EXPECT_TRUE(qt_sendShortcutOverrideEvent(callsign->TextField1, 0, Qt::Key_M, Qt::ControlModifier));
    // The window system reports an activation through events, so it may come a little after the
    // call. The loop gives it up to 20 rounds and ends as soon as the main window is active.
    for (int i = 0; i < 20 && QApplication::activeWindow() != &main; ++i) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(QApplication::activeWindow(), &main) << "Cmd-M brought the main window forward";
}

TEST_F(FrameTest, TheTextItemsActOnTheFocusedField) {
    Window1& main = openMainWindow();
    ASSERT_TRUE(bringToFront(&main));
    // The field sits on page 3, which has to be the current one: a widget on a hidden page cannot
    // take the focus, and the text items look at the focused field.
    main.TabPanel1->setCurrentIndex(3);
    QLineEdit* field = main.CallsignTextField;
    field->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), field);

    field->setText(QString());
    menuBar().enableMenuItems();
    EXPECT_FALSE(item("EditCopy")->isEnabled()) << "nothing selected";
    EXPECT_FALSE(item("EditSelectAll")->isEnabled()) << "nothing to select";

    // QLineEdit::setText() also clears the undo history, so the Undo step below has just one
    // change to take back, the deletion made through the menu.
    field->setText(QStringLiteral("DL1ABC"));
    menuBar().enableMenuItems();
    ASSERT_TRUE(item("EditSelectAll")->isEnabled());
    item("EditSelectAll")->trigger();
    EXPECT_EQ(field->selectedText(), "DL1ABC");
    // Selecting the text is what makes Copy available, so the enabling has to run again before
    // Copy is triggered. The copy leaves the selection in place, which is why "EditClear" can
    // follow without another run.
    menuBar().enableMenuItems();
    item("EditCopy")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "DL1ABC");
    item("EditClear")->trigger();
    EXPECT_EQ(field->text(), "");
    menuBar().enableMenuItems();
    ASSERT_TRUE(item("EditUndo")->isEnabled());
    item("EditUndo")->trigger();
    EXPECT_EQ(field->text(), "DL1ABC");
    QApplication::clipboard()->setText(QStringLiteral("-7"));
    // Moves the cursor to the end and drops any selection the undo may have left. Otherwise the
    // paste could replace the text, whereas here "-7" has to be added to "DL1ABC".
    field->end(false);
    menuBar().enableMenuItems();
    item("EditPaste")->trigger();
    EXPECT_EQ(field->text(), "DL1ABC-7");

    // A focused field takes its own editing keys: Cmd-C copies there, not through the menu.
    field->selectAll();
    QApplication::clipboard()->clear();
    // The field accepts the ShortcutOverride question for the copy chord, so the shortcut map is
    // not asked and the answer is false. Only the question is sent, not the key press itself, so
    // nothing is copied at this point.
    EXPECT_FALSE(qt_sendShortcutOverrideEvent(field, 0, Qt::Key_C, Qt::ControlModifier));

    // With no text field in focus the text items are off.
    main.StartDecodePushButton->setFocus();
    QCoreApplication::processEvents();
    menuBar().enableMenuItems();
    // "EditCut" is not in this list because it belongs to the main window's own items, where a
    // selected editor object decides it and not the focused field.
    for (const char* name : {"EditUndo", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"}) {
        EXPECT_FALSE(item(name)->isEnabled()) << name;
    }
}

TEST_F(FrameTest, ACheckMarkIsTheHandlersToSet) {
    // Stored before the window opens, so that the handler has a setting to show and the item
    // starts with its mark on.
    app().settings().images.prefsAutoSwitchGalleryReceive = true;
    Window1& main = openMainWindow();
    ASSERT_TRUE(bringToFront(&main));
    menuBar().enableMenuItems();
    ASSERT_TRUE(item("EditAutoSwitchToFromGallery")->isChecked());
    // Choosing the item leaves the mark to its handler; the menu does not flip it by itself.
    item("EditAutoSwitchToFromGallery")->trigger();
    // A checkable QAction flips its own mark when it is triggered. The mark is compared with the
    // setting and not with a fixed value, so the check holds whichever value the handler leaves in
    // the setting and fails when the two drift apart.
    EXPECT_EQ(item("EditAutoSwitchToFromGallery")->isChecked(),
              app().settings().images.prefsAutoSwitchGalleryReceive);
}

TEST_F(FrameTest, TheWindowsWithTheMenuBarCarryTheSameMenus) {
    Window1& main = openMainWindow();
    // The callsign lookup window is left out because it has no menu bar; it gets the application's
    // items through their shortcuts alone.
    const std::vector<QMainWindow*> carriers = {&main, app().rxImageGalleryWindow(),
                                                app().receivedStatisticsWindow(), app().modesToDecodeWindow(),
                                                app().windowFonts()};
    for (QMainWindow* window : carriers) {
        SCOPED_TRACE(window->objectName().toStdString());
        // menuWidget() has to be asked before menuBar(), because QMainWindow::menuBar() creates an
        // empty bar when there is none and so hides its absence.
        ASSERT_NE(window->menuWidget(), nullptr);
        const QList<QAction*> bar = window->menuBar()->actions();
        ASSERT_EQ(bar.size(), 3);
        // The bars share the same action objects, not copies with equal captions, so one enabling
        // run or one changed check mark shows in all of these windows at once.
        EXPECT_EQ(bar[0], item("FileMenu"));
        EXPECT_EQ(bar[1], item("EditMenu"));
        EXPECT_EQ(bar[2], item("WindowsMenu"));
    }
}

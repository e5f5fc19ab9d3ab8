// The editor page on the main window: the canvas taking the mouse and the wheel, the text buttons,
// Delete All, Cut, Tab and typing, the style controls in both directions, the colour swatch and the
// font and size menus.
#include "EditorPageSupport.h"
#include "app/App.h"
#include "app/Station.h"
#include "editor/FontLists.h"
#include "editor/panel/DragCanvas.h"
#include "editor/panel/EditorPanel.h"
#include "ui/Window1.h"
#include "widgets/ControlValue.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QFile>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QUrl>
#include <QWheelEvent>
#include <gtest/gtest.h>

// Before Event_Open the canvas has neither pictures nor a focus policy. Event_Open builds the
// background from the widget's size at that moment, so the resize has to come first for the 64 x
// 48 picture checked at the end.
TEST(EditorCanvasWidget, BeforeItsOpeningItHoldsNothingAndBringsNothingUp) {
    DragCanvas made;
    EXPECT_FALSE(made.property("bringToFrontOnClick").toBool());
    // A default QColor is invalid and does not compare equal to black, so this passes only if the
    // property exists and holds a real colour.
    EXPECT_EQ(made.property("backgroundColor").value<QColor>(), QColor(0, 0, 0));
    EXPECT_EQ(made.property("startingYpos").toInt(), 0);
    EXPECT_TRUE(made.model().backgroundPic.isNull());
    EXPECT_TRUE(made.model().buffer.isNull());
    EXPECT_EQ(made.focusPolicy(), Qt::NoFocus);
    made.resize(64, 48);
    made.Event_Open();
    EXPECT_TRUE(made.property("bringToFrontOnClick").toBool());
    EXPECT_EQ(made.model().backgroundPic.size(), QSize(64, 48));
}

TEST_F(EditorPageTest, OpeningGivesAWhiteCanvasTheSizesWith24AndTheFontsAllowed) {
    const editor::DragCanvasModel& c = canvas();
    EXPECT_TRUE(c.bringToFrontOnClick);
    EXPECT_EQ(c.backgroundColor, QColor(255, 255, 255));
    ASSERT_EQ(c.backgroundPic.size(), QSize(640, 512));
    // The last pixel of a 640 x 512 picture: the white fill has to reach the far corner.
    EXPECT_EQ(c.backgroundPic.pixelColor(639, 511), QColor(255, 255, 255));
    EXPECT_TRUE(c.mPics.empty());
    EXPECT_TRUE(window->EditCanvas->acceptDrops());
    EXPECT_EQ(window->FontSizeComboBox->count(), 67);
    EXPECT_EQ(window->FontSizeComboBox->currentText(), QStringLiteral("24"));
    EXPECT_EQ(window->FontsPopupMenu->count(), QFontDatabase::families().size());

    // grab() makes the widget paint itself, so this checks what is drawn and not only the model.
    const QImage shown = window->EditCanvas->grab().toImage();
    EXPECT_EQ(shown.pixelColor(320, 256), QColor(255, 255, 255));
}

TEST_F(EditorPageTest, CanvasTakesDragsOfAPictureOrAJpegOrPngFileOnly) {
    QTemporaryDir folder;
    // Writes the bytes under the given name in the temporary folder and returns the file's URL.
    // The folder is removed with its files when the test ends, so the URLs are good only inside
    // this test.
    const auto file = [&](const char* name, const QByteArray& bytes) {
        QFile out(folder.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
        return QUrl::fromLocalFile(out.fileName());
    };
    QByteArray png;
    QBuffer pngOut(&png);
    pngOut.open(QIODevice::WriteOnly);
    opaque(8, 8).save(&pngOut, "PNG");
    const QUrl pngFile = file("a.png", png);
    // Four bytes are no complete picture, yet the drag has to be accepted, so acceptance cannot
    // depend on decoding the whole file. The upper-case extension must not matter either.
    const QUrl jpegFile = file("b.JPG", QByteArray("\xff\xd8\xff\xe0", 4));
    const QUrl gifFile = file("c.gif", QByteArray("GIF89a"));
    const QUrl textFile = file("d.txt", QByteArray("hello"));
    struct Case {
        const char* name;
        QList<QUrl> files;
        bool picture;
        bool accepted;
    };
    // Files alone are accepted here only when the list starts with a PNG or JPEG. A PNG behind a
    // GIF is refused, so a search of the list for one usable file would fail this table.
    const Case cases[] = {
        {"picture", {}, true, true},
        {"png file", {pngFile}, false, true},
        {"jpeg file", {jpegFile}, false, true},
        {"png after a gif file", {gifFile, pngFile}, false, false},
        {"gif file", {gifFile}, false, false},
        {"text file", {textFile}, false, false},
    };
    for (const Case& c : cases) {
        QMimeData data;
        // In the picture case this list is empty, so the image data alone has to get the drag
        // accepted.
        data.setUrls(c.files);
        if (c.picture) {
            data.setImageData(opaque(8, 8));
        }
        // The event keeps only a pointer to data, which therefore has to outlive the sendEvent
        // call. That call is synchronous, so a local object in the loop will do.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Cleared first, so that an accepted event afterwards shows that a handler took it.
        enter.setAccepted(false);
        QCoreApplication::sendEvent(window->EditCanvas, &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted) << c.name;
    }
}

TEST_F(EditorPageTest, FontMenuKeepsTheLastUsedFontAmongTheAllowedOnes) {
    const QStringList families = QFontDatabase::families();
    ASSERT_GE(families.size(), 2);
    // Stored in the reverse of the system's order: families[0] in row 0 then shows that the
    // setting only filters the system's list and does not order the menu.
    app().settings().editor.prefsUseFont = {families[1], families[0]};
    app().settings().editor.prefslastUsedFont = families[1];
    window->FontsPopupMenu->clear(); // as at start: no rows, so the setting is kept
    editor().SetFontsMenu();
    EXPECT_EQ(window->FontsPopupMenu->count(), 2);
    EXPECT_EQ(window->FontsPopupMenu->itemText(0), families[0]) << "the system's order";
    EXPECT_EQ(window->FontsPopupMenu->currentText(), families[1]);

    // With rows, the menu's current text becomes the last used font first.
    window->FontsPopupMenu->setCurrentIndex(0);
    app().settings().editor.prefsUseFont = {families[1]};
    editor().SetFontsMenu();
    // The row chosen above, families[0], was saved before the menu was rebuilt. The rebuilt menu
    // holds only families[1], so the saved font has no row and the index is -1.
    EXPECT_EQ(app().settings().editor.prefslastUsedFont, families[0]);
    EXPECT_EQ(window->FontsPopupMenu->count(), 1);
    EXPECT_EQ(window->FontsPopupMenu->currentIndex(), -1) << "the last used font is no longer allowed";
}

TEST_F(EditorPageTest, TextButtonsAddTheirTextAtTheCentreSelectedAndBeingDragged) {
    struct Case {
        const char* name;
        // Takes the window as an argument, because the table is built before the loop's SetUp
        // calls and should hold no window of its own.
        std::function<void(Window1&)> press;
        QString expected;
    };
    const std::vector<Case> cases{
        {"Text", [](Window1& w) { ControlValue::push(w.AddTextBevelButton); }, "Text"},
        {"To Call, empty field", [](Window1& w) { ControlValue::push(w.AddToCallTextBevelButton); },
         "To Call"},
        {"To Call, a blank",
         [](Window1& w) {
             // One blank counts as content: "To Call" stands in only for a field of length zero,
             // and the field's text is not trimmed.
             w.TextFieldToCall->setText(QStringLiteral(" "));
             ControlValue::push(w.AddToCallTextBevelButton);
         },
         " "},
        {"To Call, a call",
         [](Window1& w) {
             w.TextFieldToCall->setText(QStringLiteral("DL1XYZ"));
             ControlValue::push(w.AddToCallTextBevelButton);
         },
         "DL1XYZ"},
        {"Call, none set", [](Window1& w) { ControlValue::push(w.AddCallTextBevelButton); }, ""},
        {"Call",
         [](Window1& w) {
             app().settings().transmit.prefsCallSign = QStringLiteral("G4ABC");
             ControlValue::push(w.AddCallTextBevelButton);
         },
         "G4ABC"},
    };
    for (const Case& k : cases) {
        // gtest already runs SetUp before the body and TearDown after it, so both have to bear
        // being called twice in a row: SetUp in the first round, TearDown after the last.
        SetUp();
        k.press(*window);
        // A failed ASSERT leaves the whole test body, so the later cases do not run and this
        // round's own TearDown call is skipped.
        ASSERT_EQ(canvas().mPics.size(), 1u) << k.name;
        const editor::DragPicRef added = canvas().mPics.back();
        EXPECT_EQ(added->textString, k.expected) << k.name;
        // Half of the 640 x 512 canvas: 320 across and 256 down.
        EXPECT_EQ(added->x, 320) << k.name;
        EXPECT_EQ(added->y, 256) << k.name;
        EXPECT_EQ(canvas().editingPic, added) << k.name;
        EXPECT_EQ(canvas().mDragging, added) << k.name;
        EXPECT_EQ(added->textSize, 24) << k.name;
        // Holds for the empty call sign too: even without text the object needs a picture of at
        // least one pixel, as pixelColor outside an image gives an invalid colour.
        EXPECT_EQ(added->Image.pixelColor(0, 0), QColor(200, 200, 255)) << k.name;
        TearDown();
    }
}

TEST_F(EditorPageTest, TypingAfterTheTextButtonGoesToTheNewObjectNotToTheFieldThatHadTheFocus) {
    window->show();
    window->activateWindow();
    // Activation reaches the application through the event loop, so events are pumped for at most
    // 20 rounds. The ASSERT below stops the test if the window is still not active, since the
    // focus checks need an active window.
    for (int i = 0; i < 20 && QApplication::activeWindow() != window; ++i) {
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(QApplication::activeWindow(), window);
    window->headerTextTextField->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), window->headerTextTextField);
    const QString header = window->headerTextTextField->text();

    ControlValue::push(window->AddTextBevelButton);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    // The key goes to whatever has the focus after the button, as a real key would. Sent straight
    // to the window, it would reach the object even if the header field had kept the focus.
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : window, &press);

    ASSERT_EQ(canvas().mPics.size(), 1u);
    EXPECT_EQ(canvas().mPics.back()->textString, QStringLiteral("Texta"));
    EXPECT_EQ(window->headerTextTextField->text(), header);
}

TEST_F(EditorPageTest, PressSelectsAndRaisesATextObjectAndShowsItsStyleWithoutRestylingAnything) {
    ControlValue::push(window->AddTextBevelButton);
    const editor::DragPicRef text = canvas().mPics.back();
    // Give it a style the controls do not show, as an objects file may: a font not in the menu.
    text->textFont = QStringLiteral("No Such Family 7f3a");
    text->textSize = 48;
    text->textBold = true;
    text->textOutline = true;
    text->textColor = QColor(10, 20, 30);
    // The fields were set directly, so the picture is rendered again here to match the new style
    // before the object is pressed.
    text->UpdateTextPicture(false);
    const QString menuFont = window->FontsPopupMenu->currentText();
    // A picture over it, then a press on empty canvas: nothing selected.
    canvas().AddPicture(opaque(20, 20), QImage(), 600, 10);
    press(5, 500);
    EXPECT_EQ(canvas().editingPic, nullptr);
    EXPECT_EQ(window->FontSizeComboBox->currentText(), QStringLiteral("24")) << "empty canvas: controls kept";

    // Focus is put in a text field first, so that the window having it at the end can be credited
    // to the press on the canvas.
    window->TextFieldToCall->setFocus();
    ASSERT_TRUE(window->TextFieldToCall->hasFocus());
    press(325, 260);
    release(325, 260);
    EXPECT_EQ(canvas().mPics.back(), text) << "brought to the top";
    EXPECT_EQ(canvas().editingPic, text);
    EXPECT_EQ(canvas().mDragging, text);
    EXPECT_EQ(window->FontSizeComboBox->currentText(), QStringLiteral("48"));
    EXPECT_TRUE(window->BoldCheckBox->isChecked());
    EXPECT_TRUE(window->OutlineCheckBox->isChecked());
    EXPECT_FALSE(window->ItalicCheckBox->isChecked());
    EXPECT_EQ(editor().textColor, QColor(10, 20, 30));
    EXPECT_EQ(window->FontsPopupMenu->currentText(), menuFont) << "no row equal: the selection stays";
    // The font is the one value the controls could not take over. Had a handler written the
    // controls back while they were being filled, menuFont would stand here.
    EXPECT_EQ(text->textFont, QStringLiteral("No Such Family 7f3a"))
        << "the controls' handlers restyled nothing";
    EXPECT_TRUE(window->hasFocus()) << "keys now reach the window's key handler";

    // A change of any one control now writes all seven values into it.
    window->ItalicCheckBox->setChecked(true);
    EXPECT_TRUE(text->textItalic);
    // The menu's font replaces the unknown one because all values are written together. Size 48
    // and the colour survive because the press had loaded them into the controls.
    EXPECT_EQ(text->textFont, menuFont);
    EXPECT_EQ(text->textSize, 48);
    EXPECT_EQ(text->textColor, QColor(10, 20, 30));
}

TEST_F(EditorPageTest, DragMovesTheHitObjectByThePointersMovement) {
    canvas().AddPicture(opaque(40, 40), QImage(), 100, 100);
    const editor::DragPicRef pic = canvas().mPics.back();
    press(110, 110);
    // Each move adds the pointer's step since the last event: +5 and -3 here, the same again next,
    // so (100, 100) becomes (105, 97) and then (110, 94).
    dragTo(115, 107);
    dragTo(120, 104);
    release(120, 104);
    EXPECT_EQ(pic->x, 110);
    EXPECT_EQ(pic->y, 94);
    dragTo(300, 300); // no button: nothing moves
    EXPECT_EQ(pic->x, 110);

    press(5, 500); // empty canvas: no drag follows
    // Were the picture still held, this move would add 45 to its x and give 155.
    dragTo(50, 450);
    EXPECT_EQ(pic->x, 110);
}

TEST_F(EditorPageTest, WheelScalesTheSelectionByTwelvePercentANotchAndIsLeftUnhandled) {
    canvas().AddPicture(opaque(40, 40), QImage(), 100, 100);
    const editor::DragPicRef pic = canvas().mPics.back();
    // AddPicture does not select what it adds, so this notch has nothing to scale.
    wheel(120);
    EXPECT_EQ(pic->scale, 1.0) << "nothing selected";
    press(110, 110);

    struct Case {
        bool inverted;
        int angle;
        int events;
        double scale;
    };
    // The step is the angle divided by 1000 and is added, not multiplied: ten notches of 120 give
    // 1 + 10 x 0.12 = 2.2, and reversed 1 - 1.2 = -0.2. An angle of 30 adds 0.03.
    const Case cases[] = {
        {false, 120, 10, 2.2},  // turned away from the user: larger
        {true, 120, 10, -0.2},  // reversed, and below zero as the scale has no bound
        {false, -120, 1, 0.88}, // towards the user: smaller
        {false, 30, 1, 1.03},   // a high-resolution wheel's finer step
        {true, -30, 1, 1.03},
    };
    for (const Case& c : cases) {
        pic->scale = 1.0;
        app().settings().station.prefsInvertScrollWheelPolarity = c.inverted;
        for (int i = 0; i < c.events; ++i) {
            wheel(c.angle);
        }
        // Adding 0.12 ten times in floating point leaves a rounding error, hence the tolerance.
        EXPECT_NEAR(pic->scale, c.scale, 1e-12)
            << c.angle << " x " << c.events << (c.inverted ? " inverted" : "");
        EXPECT_EQ(canvas().editingPic, pic) << "the object stays selected";
    }
    EXPECT_FALSE(editor().EditCanvas_MouseWheel(0, 0, 0, 120)) << "the event is left unhandled";
}

TEST_F(EditorPageTest, StyleControlsRestyleOnlyASelectedTextObject) {
    ControlValue::push(window->AddTextBevelButton);
    const editor::DragPicRef first = canvas().mPics.back();
    canvas().AddPicture(opaque(40, 40), QImage(), 0, 0);
    canvas().TabToNextObject(); // to the picture
    window->BoldCheckBox->setChecked(true);
    EXPECT_FALSE(first->textBold) << "a picture selected: nothing restyled";

    // Unlike a mouse press, Tab does not load the object's style into the controls. Bold therefore
    // stays checked while the text is not bold, and the size change below writes both.
    canvas().TabToNextObject(); // back to the text: the controls stay as they were
    ASSERT_EQ(canvas().editingPic, first);
    const int width = first->Image.width();
    window->FontSizeComboBox->setCurrentText(QStringLiteral("64"));
    EXPECT_EQ(first->textSize, 64);
    EXPECT_TRUE(first->textBold) << "every value goes in, not only the changed one";
    // No events are processed between the size change and this check, so the new picture has to be
    // made within the change itself.
    EXPECT_GT(first->Image.width(), width) << "the paint at once rendered it at its new size";

    // A new text object takes the controls' style.
    ControlValue::push(window->AddTextBevelButton);
    EXPECT_EQ(canvas().mPics.back()->textSize, 64);
    EXPECT_TRUE(canvas().mPics.back()->textBold);
}

TEST_F(EditorPageTest, SwatchPicksTheTextColourAndShowsIt) {
    ControlValue::push(window->AddTextBevelButton);
    const editor::DragPicRef text = canvas().mPics.back();
    // Has to come before the first click on the swatch: from here on the script supplies the
    // colour dialog's answer and records its prompts and starting colours.
    scriptDialogs();
    script.colourAnswer = QColor(0, 200, 0);
    EXPECT_FALSE(editor().ColorPickerCanvas_MouseDown(5, 5));
    EXPECT_EQ(script.colourPrompts, QStringList{"Select color"});
    EXPECT_EQ(script.colourStarts, QStringList{"#000000"});
    EXPECT_EQ(editor().textColor, QColor(0, 200, 0));
    EXPECT_EQ(text->textColor, QColor(0, 200, 0));
    EXPECT_EQ(window->ColorPickerCanvas->grab().toImage().pixelColor(50, 9), QColor(0, 200, 0));

    script.colourAnswer.reset(); // cancelled: nothing changes
    // The result is false for a cancelled dialog as for a picked colour, so it does not tell the
    // two apart; only the unchanged colours do.
    EXPECT_FALSE(editor().ColorPickerCanvas_MouseDown(5, 5));
    EXPECT_EQ(editor().textColor, QColor(0, 200, 0));
    EXPECT_EQ(text->textColor, QColor(0, 200, 0));
}

TEST_F(EditorPageTest, KeysTabCutAndDeleteAllActOnTheShownObjects) {
    ControlValue::push(window->AddTextBevelButton);
    const editor::DragPicRef text = canvas().mPics.back();
    const QString label = window->Label16->text();
    window->Event_KeyDown(QStringLiteral("z"));
    window->Event_KeyDown(QStringLiteral("{"));
    // Both keys are added to the label, but "{" does not get into the text object.
    EXPECT_EQ(text->textString, QStringLiteral("Textz"));
    EXPECT_EQ(window->Label16->text(), label + QStringLiteral("z{"));

    canvas().AddPicture(opaque(40, 40), QImage(), 0, 0);
    const editor::DragPicRef picture = canvas().mPics.back();
    // The new picture lies on top and the text is still selected, so the first Tab goes up to the
    // picture and the second wraps round to the text at the bottom.
    window->Event_KeyDown(QStringLiteral("\t"));
    EXPECT_EQ(canvas().editingPic, picture);
    window->Event_KeyDown(QStringLiteral("\t"));
    EXPECT_EQ(canvas().editingPic, text) << "Tab from the top object to the bottom one";
    window->Event_KeyDown(QStringLiteral("a"));
    EXPECT_EQ(text->textString, QStringLiteral("Textza")) << "keys go to the text object Tab selected";
    EXPECT_EQ(window->Label16->text(), label + QStringLiteral("z{a")) << "Tab is not typed";

    EXPECT_TRUE(editor().hasEditingPic());
    editor()._EditCut_Action();
    EXPECT_FALSE(editor().hasEditingPic());
    // Cut removes only the selected text; the picture stays.
    EXPECT_EQ(canvas().mPics.size(), 1u);

    // Cut left nothing selected, so without this Tab hasEditingPic would already be false before
    // Delete All ran.
    window->Event_KeyDown(QStringLiteral("\t"));
    ControlValue::push(window->BevelButtonDeleteAllObjects);
    EXPECT_TRUE(canvas().mPics.empty());
    EXPECT_FALSE(editor().hasEditingPic());
    // mDragging is a reference apart from the list, so emptying mPics does not clear it; Delete
    // All has to drop it as well.
    EXPECT_EQ(canvas().mDragging, nullptr);
}

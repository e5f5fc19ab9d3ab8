// The editor page's files and pictures on the real window: the objects file through Save and Load,
// a damaged file refused whole, pictures added from files, the clipboard and the received picture,
// the background from files, drops, the clipboard and the colour button, the transmit image and the
// picture files, the header bar's row and the font window.
#include "EditorPageSupport.h"
#include "common/PictureCodecs.h"
#include "editor/ObjectsFile.h"
#include "receive/panel/ReceivePanel.h"
#include "support/BlankPng.h"
#include "support/EventWait.h"
#include "support/FileDialogPeek.h"
#include "transmit/panel/TransmitPanel.h"
#include "ui/windows/WindowFonts.h"
#include "widgets/ControlValue.h"

#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QtEndian>

namespace {

// A file that cannot be opened and an empty file both give an empty array. Callers that need the
// difference check the size or decode the bytes.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening for writing cuts an existing file to nothing first. An empty array succeeds too (0 bytes
// written of 0), and the file then exists with no content, which the damaged-file cases rely on.
bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A 40 x 30 picture, clear on its left half, with a mark in its right half.
QImage pictureWithAlpha() {
    QImage picture(40, 30, QImage::Format_ARGB32);
    // The tests look at two points of this picture: (5, 5) in the clear half, where columns 0 to
    // 19 have alpha 0, and (30, 10) in the opaque half. Moving either area means changing those
    // checks.
    picture.fill(QColor(0, 0, 200, 255));
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 20; ++x) {
            picture.setPixelColor(x, y, QColor(0, 0, 0, 0));
        }
    }
    picture.setPixelColor(30, 10, QColor(250, 0, 0, 255));
    return picture;
}

// Every pixel within `levels` of the other's, channel by channel.
bool closeTo(const QImage& a, const QImage& b, int levels) {
    // Both pictures are turned into RGB32 first, so alpha is left out and different storage
    // formats can be compared. With 8 levels, 100 against 108 passes and 100 against 109 fails;
    // with 0 levels the colours must be equal.
    if (a.size() != b.size()) {
        return false;
    }
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            if (std::abs(qRed(p) - qRed(q)) > levels || std::abs(qGreen(p) - qGreen(q)) > levels ||
                std::abs(qBlue(p) - qBlue(q)) > levels) {
                return false;
            }
        }
    }
    return true;
}

class EditorFilesTest : public EditorPageTest {
protected:
    // The base has to run first: it finds the window, and the scripted dialogs are put into the
    // editor reached through that window.
    void SetUp() override {
        EditorPageTest::SetUp();
        scriptDialogs();
    }
    QString path(const QString& name) const { return files.filePath(name); }
    void click(QAbstractButton* button) { ControlValue::push(button); }
    // Load is read off the window's thread: the window goes on with its events until it has ended.
    bool waitForLoad() {
        // The result of a read is applied by the window's event loop, so the wait has to keep
        // events running. A plain sleep would leave the load running for ever.
        return test_support::spinUntil([this] { return !editor().files().loadRunning(); }, 60000);
    }
    // Load with the file chosen, to its end.
    void loadObjects(const QString& file) {
        // The answer has to be in the script before the click, because the dialog is asked during
        // the click. A failed ASSERT here ends only this helper, and the calling test goes on to
        // its own checks.
        script.openAnswer = file;
        click(window->LoadObjectsBevelButton);
        ASSERT_TRUE(waitForLoad());
    }
    // Only a press is sent, without a release. sendEvent returns when the swatch has handled it,
    // so the colour dialog has already been answered and its result can be checked on the next
    // line.
    void pressOn(QWidget* swatch) {
        QMouseEvent down(QEvent::MouseButtonPress, QPointF(5, 5), swatch->mapToGlobal(QPointF(5, 5)),
                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(swatch, &down);
    }
    // A composition to save: the header on with its text, a picture and an outlined text.
    void compose() {
        // The order matters: the picture is added before the text, so it is object 0 and the text
        // object 1, and the outline box is set before Add Text so that the new text takes it. The
        // x of -40 puts a negative position into the file, and the colours go straight into the
        // settings.
        ControlValue::setChecked(window->SendHeaderCheckBox, true);
        ControlValue::setChecked(window->headerGradientCheckBox, true);
        ControlValue::setText(window->headerTextTextField, QStringLiteral("CQ SSTV"));
        app().settings().editor.prefsHeaderColor = QColor(10, 20, 30);
        app().settings().editor.prefsHeaderTextColor = QColor(40, 50, 60);
        canvas().backgroundColor = QColor(70, 80, 90);
        canvas().AddPictureFrom(pictureWithAlpha(), -40, 100);
        ControlValue::setChecked(window->OutlineCheckBox, true);
        click(window->AddTextBevelButton);
    }

    // A folder of the test's own, apart from the save folder in the settings. Both are removed
    // with their contents when the fixture is destroyed.
    QTemporaryDir files;
};

} // namespace

TEST_F(EditorFilesTest, SaveAndLoadBringTheWholeCompositionBack) {
    compose();
    script.saveAnswer = path(QStringLiteral("composition")); // typed without an extension
    click(window->SaveObjectsBevelButton);
    settle();
    EXPECT_EQ(script.proposedNames, QStringList{QStringLiteral("Untitled")});
    EXPECT_EQ(script.filters.last(), QString::fromLatin1(editor::kObjectsFilesFilter));
    ASSERT_TRUE(QFile::exists(path(QStringLiteral("composition")))) << "nothing is added to the name";
    EXPECT_TRUE(script.warnings.isEmpty());
    // This reference keeps the saved text object at hand after Delete All has emptied the canvas,
    // so that its text can be compared with the loaded one.
    const editor::DragPicRef savedText = canvas().mPics.back();

    // Everything changes, and an object stays selected.
    ControlValue::setChecked(window->SendHeaderCheckBox, false);
    ControlValue::setChecked(window->headerGradientCheckBox, false);
    ControlValue::setText(window->headerTextTextField, QStringLiteral("other"));
    app().settings().editor.prefsHeaderColor = QColor(Qt::white);
    app().settings().editor.prefsHeaderTextColor = QColor(Qt::white);
    click(window->BevelButtonDeleteAllObjects);
    click(window->AddTextBevelButton);
    // Something has to be selected before the load, otherwise the later check that nothing is
    // selected would pass without the load having done anything.
    ASSERT_NE(canvas().editingPic, nullptr);

    // The file is read off the window's thread: until it has arrived whole, the canvas is unchanged.
    const std::vector<editor::DragPicRef> before = canvas().mPics;
    script.openAnswer = path(QStringLiteral("composition"));
    click(window->LoadObjectsBevelButton);
    // No events have run since the click, so even a reader that has already finished cannot have
    // applied its result. The checks up to the wait depend on this; an event loop run before them
    // would make them uncertain.
    EXPECT_TRUE(editor().files().loadRunning());
    // The lists are compared by their references: the canvas must still hold the very same
    // objects, not equal copies of them.
    EXPECT_EQ(canvas().mPics, before);
    EXPECT_EQ(app().settings().editor.prefsHeaderText, QStringLiteral("other"));
    ASSERT_TRUE(waitForLoad());
    EXPECT_TRUE(script.warnings.isEmpty());
    EXPECT_TRUE(window->SendHeaderCheckBox->isChecked());
    EXPECT_TRUE(app().settings().editor.prefsTransmitHeader) << "through the box's handler";
    EXPECT_TRUE(app().settings().editor.prefsTransmitHeaderGradient);
    EXPECT_EQ(app().settings().editor.prefsHeaderText, QStringLiteral("CQ SSTV"));
    EXPECT_EQ(window->headerTextTextField->text(), QStringLiteral("CQ SSTV"));
    EXPECT_EQ(app().settings().editor.prefsHeaderColor, QColor(10, 20, 30));
    EXPECT_EQ(app().settings().editor.prefsHeaderTextColor, QColor(40, 50, 60));
    EXPECT_EQ(canvas().backgroundColor, QColor(70, 80, 90));
    EXPECT_EQ(canvas().editingPic, nullptr) << "nothing of the replaced list stays selected";
    EXPECT_EQ(canvas().mDragging, nullptr);
    ASSERT_EQ(canvas().mPics.size(), 2u);
    EXPECT_FALSE(canvas().mPics[0]->isText);
    EXPECT_EQ(canvas().mPics[0]->x, -40);
    EXPECT_TRUE(canvas().mPics[1]->isText);
    EXPECT_TRUE(canvas().mPics[1]->textOutline);
    EXPECT_EQ(canvas().mPics[1]->textString, savedText->textString);

    const QImage shown = window->EditCanvas->grab().toImage();
    // The point lies near the right end of the bar, away from the short header text, so it shows
    // the bar's plain colour.
    EXPECT_EQ(shown.pixelColor(600, 5), QColor(10, 20, 30)) << "the header bar is drawn again";
}

TEST_F(EditorFilesTest, ADamagedOrMissingFileIsReportedAndChangesNothing) {
    compose();
    script.saveAnswer = path(QStringLiteral("good.obj"));
    click(window->SaveObjectsBevelButton);
    settle();
    const QByteArray good = readAll(path(QStringLiteral("good.obj")));
    // The edits below use fixed offsets, the highest being 27 + 7 + 12 + 4 + 20 = 70. A file
    // shorter than that would be indexed past its end.
    ASSERT_GT(good.size(), 100);

    ControlValue::setText(window->headerTextTextField, QStringLiteral("before"));
    const std::vector<editor::DragPicRef> before = canvas().mPics;
    const QImage background = canvas().backgroundPic;
    const editor::DragPicRef selected = canvas().editingPic;

    // The background's PNG starts after the header (27 bytes and the text's 7), the colour and its
    // length; a byte of its first chunk changed breaks that chunk's checksum.
    QByteArray broken = good;
    // The PNG begins at byte 50, so this is its byte 20: after the 8-byte signature and the
    // chunk's length and type, inside the data of the first chunk. The exclusive or with 0x55
    // changes the byte whatever its value, while the file's length stays the same.
    broken[27 + 7 + 12 + 4 + 20] = char(broken[27 + 7 + 12 + 4 + 20] ^ 0x55);
    // Four valid pictures of 8192 x 8192 in a few kilobytes (the background, a picture object with its
    // mask, and one without): refused before one of them is decoded, naming the one that did not fit.
    QByteArray bomb = good.left(27 + 7 + 12);
    const QByteArray limit = test_support::blankPng(8192, 8192);
    // Lengths and counts are put together by hand in little-endian order, so the bytes are the
    // same on every machine.
    const auto le32 = [](quint32 v) {
        char raw[4];
        qToLittleEndian(v, raw);
        return QByteArray(raw, 4);
    };
    const QByteArray picture = le32(quint32(limit.size())) + limit;
    // A record has 46 bytes beside its picture data. Two 4-byte lengths are written with the
    // picture and the mask, which leaves 38.
    const QByteArray restOfRecord(46 - 8, '\0'); // after the picture and mask: all zero
    // The parts are the background, the count of 2, an object with a picture and a mask, and an
    // object whose mask length is 0. At four bytes a pixel one 8192 x 8192 picture takes 256 MB,
    // so the background and the first object's picture alone fill the 512 MB and the mask goes
    // beyond it.
    bomb += picture + le32(2) + picture + picture + restOfRecord + picture + le32(0) + restOfRecord;
    const QString damagedText = QStringLiteral("It is not an objects file, or it is damaged.");
    const QString tooLargeText = QStringLiteral("The file is too large for an objects file.");
    const struct {
        const char* name;
        QByteArray bytes;
        QString why;
    } damaged[] = {{"cut.obj", good.left(good.size() - 3), damagedText},
                   {"broken.obj", broken, damagedText},
                   {"empty.obj", QByteArray(), damagedText},
                   {"bomb.obj", bomb,
                    QStringLiteral("The file is too large for an objects file: picture 1, 8192 x 8192 pixels, "
                                   "goes beyond what one composition may hold (512 MB of pictures in memory, "
                                   "such as eight photos of 12 megapixels). Where it was made, save it again "
                                   "with fewer or smaller pictures.")},
                   {"huge.obj", QByteArray(), tooLargeText}};
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.name);
        ASSERT_TRUE(writeAll(path(QString::fromLatin1(d.name)), d.bytes));
        // The name is turned into a std::string because comparing two character pointers would
        // compare addresses, not text. The file exists by now with no content, and resize only
        // extends it, so no gigabyte is written.
        if (d.name == std::string("huge.obj")) {
            QFile huge(path(QString::fromLatin1(d.name)));
            ASSERT_TRUE(huge.resize(qint64(1) << 30)) << "1 GiB, sparse";
        }
        script.warnings.clear();
        script.warningDetails.clear();
        loadObjects(path(QString::fromLatin1(d.name)));
        EXPECT_EQ(script.warnings, QStringList{QStringLiteral("The objects file could not be read")});
        ASSERT_EQ(script.warningDetails.size(), 1);
        // Only the end of the details is compared. It carries the reason, which differs from case
        // to case, while what stands before it is left open here.
        EXPECT_TRUE(script.warningDetails[0].endsWith(d.why)) << script.warningDetails[0].toStdString();
        EXPECT_EQ(app().settings().editor.prefsHeaderText, QStringLiteral("before"));
        EXPECT_EQ(window->headerTextTextField->text(), QStringLiteral("before"));
        // The same objects, background and selection after every case show that a file is checked
        // whole before anything of it is applied. The cases also run on one canvas, so a change
        // left by one would fail the next.
        EXPECT_EQ(canvas().mPics, before);
        EXPECT_EQ(canvas().backgroundPic, background);
        EXPECT_EQ(canvas().editingPic, selected);
    }

    script.warnings.clear();
    loadObjects(path(QStringLiteral("missing.obj")));
    EXPECT_EQ(script.warnings.size(), 1);
    script.openAnswer.reset();
    click(window->LoadObjectsBevelButton);
    // A cancelled dialog must not start a read at all, so there is nothing to wait for here. The
    // count of one warning is still that of the missing file.
    EXPECT_FALSE(editor().files().loadRunning());
    EXPECT_EQ(script.warnings.size(), 1) << "a cancelled dialog stays silent";

    // A save that cannot be made says why.
    script.saveAnswer = path(QStringLiteral("good.obj/inside"));
    click(window->SaveObjectsBevelButton);
    settle();
    EXPECT_EQ(script.warnings.last(), QStringLiteral("The objects could not be saved"));
    EXPECT_EQ(readAll(path(QStringLiteral("good.obj"))), good);
}

TEST_F(EditorFilesTest, ASaveWritesTheCompositionAsItWasAtTheClickWhateverTheCanvasDoesMeanwhile) {
    // A photo the worker takes a moment to encode, then the canvas changed at once.
    QImage photo(2000, 1500, QImage::Format_RGB32);
    photo.fill(QColor(20, 200, 20));
    ASSERT_TRUE(canvas().AddPictureFrom(photo, 1, 2));
    script.saveAnswer = path(QStringLiteral("photo.obj"));
    click(window->SaveObjectsBevelButton);
    // These three changes touch what a late save would pick up: a position, the pixels and the
    // number of objects. QImage shares its data until it is written to, so filling this one leaves
    // a copy taken at the click green.
    canvas().mPics[0]->x = 500;
    canvas().mPics[0]->Image.fill(Qt::red);
    canvas().AddPictureFrom(opaque(4, 4), 0, 0);
    script.saveAnswer = path(QStringLiteral("photo.png"));
    click(window->SaveEditImageAsPngBevelButton);
    // The composition is kept here, before Delete All and Paint() make the buffer a different
    // picture. Taken any later, it would be compared with the wrong content.
    const QImage composed = canvas().buffer;
    click(window->BevelButtonDeleteAllObjects);
    canvas().Paint();
    settle();
    EXPECT_TRUE(script.warnings.isEmpty());

    const editor::ObjectsFileReading reading = editor::readObjectsFileAt(path(QStringLiteral("photo.obj")));
    ASSERT_TRUE(reading.contents.has_value()) << reading.failure.toStdString();
    // One object means that the small picture added after the click is not in the file. Together
    // with the x of 1 and the green last pixel, this covers all three changes made meanwhile.
    ASSERT_EQ(reading.contents->canvas.pics.size(), 1u);
    const editor::DragPic& saved = *reading.contents->canvas.pics[0];
    EXPECT_EQ(saved.x, 1);
    EXPECT_EQ(saved.Image.pixelColor(1999, 1499), QColor(20, 200, 20));
    const std::optional<QImage> png = pictures::decodePng(readAll(path(QStringLiteral("photo.png"))));
    ASSERT_TRUE(png.has_value());
    EXPECT_TRUE(closeTo(*png, composed, 0)) << "the picture composed at the click";
}

TEST_F(EditorFilesTest, ClosingTheWindowWaitsForASaveUnderWay) {
    QImage photo(3000, 2000, QImage::Format_RGB32);
    photo.fill(QColor(1, 2, 3));
    ASSERT_TRUE(canvas().AddPictureFrom(photo, 0, 0));
    script.saveAnswer = path(QStringLiteral("closing.obj"));
    click(window->SaveObjectsBevelButton);
    // Without a save in progress the test would prove nothing. No events have run since the click,
    // so its end cannot have been reported yet.
    ASSERT_FALSE(editor().files().saves().idle()) << "still being written";
    // A QPointer turns null when its object is destroyed, which tells a real destruction from a
    // window that is merely hidden.
    const QPointer<const editor::FileSaver> saver(&editor().files().saves());
    window->close(); // the window and its editor go
    // The deferred deletion is carried out here instead of at some later turn of the event loop.
    // From this line on the window pointer and everything reached through it are gone, so what
    // follows uses only the file's path.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(saver.isNull()) << "the window was destroyed";
    // The file is read straight away, with no further wait. It can only be whole if the
    // destruction above did not return before the writing had ended.
    const editor::ObjectsFileReading reading = editor::readObjectsFileAt(path(QStringLiteral("closing.obj")));
    ASSERT_TRUE(reading.contents.has_value()) << reading.failure.toStdString();
    EXPECT_EQ(reading.contents->canvas.pics.at(0)->Image.size(), QSize(3000, 2000));
}

TEST_F(EditorFilesTest, AFileChosenWhileAnotherIsReadReplacesIt) {
    compose();
    script.saveAnswer = path(QStringLiteral("first.obj"));
    click(window->SaveObjectsBevelButton);
    settle();
    // The two files must differ in what can be seen after loading: the first has the text CQ SSTV
    // and two objects, the second has the text second and no objects.
    ControlValue::setText(window->headerTextTextField, QStringLiteral("second"));
    click(window->BevelButtonDeleteAllObjects);
    script.saveAnswer = path(QStringLiteral("second.obj"));
    click(window->SaveObjectsBevelButton);
    settle();
    ASSERT_TRUE(script.warnings.isEmpty());

    // The second choice comes before the first file has been applied: only the second is.
    script.openAnswer = path(QStringLiteral("first.obj"));
    // Both clicks come without any events between them, so the first file cannot be applied before
    // the second is chosen.
    click(window->LoadObjectsBevelButton);
    script.openAnswer = path(QStringLiteral("second.obj"));
    click(window->LoadObjectsBevelButton);
    ASSERT_TRUE(waitForLoad());
    // Whatever the first reader had posted went with it.
    QCoreApplication::processEvents();
    EXPECT_TRUE(script.warnings.isEmpty());
    EXPECT_EQ(app().settings().editor.prefsHeaderText, QStringLiteral("second"));
    EXPECT_TRUE(canvas().mPics.empty());

    // A cancelled dialog leaves a read that runs to its end.
    script.openAnswer = path(QStringLiteral("first.obj"));
    click(window->LoadObjectsBevelButton);
    script.openAnswer.reset();
    click(window->LoadObjectsBevelButton);
    ASSERT_TRUE(waitForLoad());
    // The text and the two objects are those of the first file, so the second click, cancelled,
    // neither stopped that read nor put another in its place.
    EXPECT_EQ(app().settings().editor.prefsHeaderText, QStringLiteral("CQ SSTV"));
    EXPECT_EQ(canvas().mPics.size(), 2u);
}

TEST_F(EditorFilesTest, TheRealDialogsListWhatTheUserSavedAtFirstSight) {
    compose();
    script.saveAnswer = path(QStringLiteral("mine")); // saved as typed, without an extension
    click(window->SaveObjectsBevelButton);
    settle();
    ASSERT_TRUE(QFile::exists(path(QStringLiteral("mine"))));
    ASSERT_TRUE(writeAll(path(QStringLiteral("photo.png")), pictures::encodePng(opaque(5, 5))));
    ASSERT_TRUE(writeAll(path(QStringLiteral("photo.jpg")), pictures::encodeJpeg(opaque(5, 5), 90)));

    // From here the open dialogs are the window's own, while save dialogs, colours and warnings
    // still come from the script.
    script.realOpenDialog = true;
    // The click is handed over as a function, because an open dialog holds the click until it is
    // closed. The look at the dialog has to be prepared before the click happens.
    const FileDialogSight objects =
        peekAtNextFileDialog(files.path(), [&] { click(window->LoadObjectsBevelButton); });
    EXPECT_TRUE(objects.names.contains(QStringLiteral("mine"))) << objects.names.join(u' ').toStdString();
    const QStringList pictures = {QStringLiteral("photo.jpg"), QStringLiteral("photo.png")};
    // The casts give both elements one pointer type, which the braced list needs for its element
    // type to be deduced.
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(window->LoadImageBevelButton),
                                    static_cast<QAbstractButton*>(window->LoadBackgroundBevelButton)}) {
        const FileDialogSight sight = peekAtNextFileDialog(files.path(), [&] { click(button); });
        // The whole list is compared here, not just searched: the file mine lies in the same
        // folder and must be left out by the filter.
        EXPECT_EQ(sight.names, pictures) << button->text().toStdString();
        EXPECT_EQ(sight.filter, QStringLiteral("Pictures (*.jpg *.jpeg *.png)"));
    }
    EXPECT_TRUE(script.warnings.isEmpty()) << "the cancelled dialogs changed nothing";
    EXPECT_EQ(canvas().mPics.size(), 2u);
}

TEST_F(EditorFilesTest, LoadImageAddsPngAndJpegFilesAtTheCentreAndReportsOthers) {
    ASSERT_TRUE(writeAll(path(QStringLiteral("clear.PNG")), pictures::encodePng(pictureWithAlpha())));
    ASSERT_TRUE(writeAll(path(QStringLiteral("photo.jpeg")), pictures::encodeJpeg(opaque(50, 20), 90)));
    ASSERT_TRUE(writeAll(path(QStringLiteral("fake.png")), QByteArray("not a picture")));
    // The content is a valid PNG under a name that is not accepted, whereas fake.png has an
    // accepted name and content that is no picture. The third name in the loop below belongs to no
    // file. Each fails for a different reason, with the same warning.
    ASSERT_TRUE(writeAll(path(QStringLiteral("anim.gif")), pictures::encodePng(opaque(5, 5))));

    script.openAnswer = path(QStringLiteral("clear.PNG"));
    click(window->LoadImageBevelButton);
    settle();
    ASSERT_EQ(canvas().mPics.size(), 1u);
    const editor::DragPic& png = *canvas().mPics[0];
    // The position is the canvas's centre itself, 640 / 2 and 512 / 2, with nothing taken off for
    // the picture's own 40 x 30.
    EXPECT_EQ(png.x, 320);
    EXPECT_EQ(png.y, 256);
    EXPECT_EQ(qAlpha(png.Image.pixel(5, 5)), 0) << "the PNG's alpha is kept";
    // In a mask white stands for clear and black for opaque: (5, 5) is in the clear half of the
    // picture and (30, 10) is its opaque mark.
    EXPECT_EQ(png.mask.pixelColor(5, 5), QColor(255, 255, 255));
    EXPECT_EQ(png.mask.pixelColor(30, 10), QColor(0, 0, 0));

    script.openAnswer = path(QStringLiteral("photo.jpeg"));
    click(window->LoadImageBevelButton);
    settle();
    ASSERT_EQ(canvas().mPics.size(), 2u);
    EXPECT_EQ(canvas().mPics[1]->Image.size(), QSize(50, 20));
    EXPECT_FALSE(canvas().mPics[1]->Image.hasAlphaChannel());
    EXPECT_TRUE(script.warnings.isEmpty());

    for (const char* name : {"fake.png", "anim.gif", "gone.jpg"}) {
        SCOPED_TRACE(name);
        script.openAnswer = path(QString::fromLatin1(name));
        script.warnings.clear();
        click(window->LoadImageBevelButton);
        settle();
        EXPECT_EQ(script.warnings, QStringList{QStringLiteral("The picture could not be added")});
        EXPECT_EQ(canvas().mPics.size(), 2u);
    }
    script.openAnswer.reset();
    script.warnings.clear();
    click(window->LoadImageBevelButton);
    settle();
    EXPECT_TRUE(script.warnings.isEmpty());
    EXPECT_EQ(canvas().mPics.size(), 2u);
}

TEST_F(EditorFilesTest, ClipboardAndReceivedPicturesBecomeObjects) {
    QGuiApplication::clipboard()->setImage(pictureWithAlpha());
    click(window->ClipboardImageBevelButton);
    settle();
    ASSERT_EQ(canvas().mPics.size(), 1u);
    EXPECT_EQ(canvas().mPics[0]->x, 320);
    EXPECT_EQ(qAlpha(canvas().mPics[0]->Image.pixel(5, 5)), 0);
    // Setting text replaces the whole clipboard, so the picture pasted before is no longer there
    // to be pasted again.
    QGuiApplication::clipboard()->setText(QStringLiteral("only text"));
    click(window->ClipboardImageBevelButton);
    settle();
    EXPECT_EQ(canvas().mPics.size(), 1u);

    // The current mode's corner of the receive bitmap, 160 x 120 here, stretched to 320 x 256.
    engine::SstvStatusClass& status = *window->station().receivePanel().state().sstvStatus;
    engine::SstvModeClass small;
    small.pixelsPerLine = 160;
    small.numLines = 120;
    small.name = QStringLiteral("Small");
    // The mode is appended to those the station already has, so its index is the new size less
    // one. The values tried first, -1 and the size itself, are the nearest ones outside the list
    // on either side.
    status.sstvModes.append(small);
    QImage bitmap(1024, 768, QImage::Format_ARGB32);
    // The white around the green corner gives away a wrong cut: if more than 160 x 120 were taken,
    // the last pixel of the result would not be green.
    bitmap.fill(QColor(255, 255, 255));
    QImage corner(160, 120, QImage::Format_ARGB32);
    corner.fill(QColor(0, 90, 0));
    app().receiveBitmap().store(bitmap);
    app().receiveBitmap().store(corner);
    for (const std::int64_t outside : {std::int64_t(-1), std::int64_t(status.sstvModes.size())}) {
        status.sstvModeIndex = outside;
        click(window->CopyReceivedBevelButton);
        EXPECT_EQ(canvas().mPics.size(), 1u) << "mode index " << outside;
    }
    status.sstvModeIndex = status.sstvModes.size() - 1;
    // No settle() follows this click, unlike the clipboard's: the received picture is on the
    // canvas when the click returns.
    click(window->CopyReceivedBevelButton);
    ASSERT_EQ(canvas().mPics.size(), 2u);
    const editor::DragPic& received = *canvas().mPics[1];
    // Here the picture is centred by its size: (640 - 320) / 2 = 160 and (512 - 256) / 2 = 128.
    // The stretch does not keep proportions, since the width grows by 2 and the height by 256 /
    // 120, about 2.13.
    EXPECT_EQ(received.x, 160);
    EXPECT_EQ(received.y, 128);
    EXPECT_EQ(received.Image.size(), QSize(320, 256));
    EXPECT_EQ(received.Image.pixelColor(319, 255), QColor(0, 90, 0));
    EXPECT_EQ(received.mask.pixelColor(0, 0), QColor(0, 0, 0));
    EXPECT_EQ(received.mask.pixelColor(319, 255), QColor(0, 0, 0));
}

namespace {

// A clipboard offering a picture file's bytes under each of the types given, as another program's
// copy does: the clipboard takes the mime data.
void offerOnClipboard(const QList<std::pair<QString, QByteArray>>& offers) {
    // The data belongs to this pointer while it is filled. release() then hands it to the
    // clipboard, which deletes it later; deleting it here as well would free it twice.
    auto data = std::make_unique<QMimeData>();
    for (const auto& [type, bytes] : offers) {
        data->setData(type, bytes);
    }
    QGuiApplication::clipboard()->setMimeData(data.release());
}

QByteArray encodedAs(const QImage& picture, const char* format) {
    QByteArray bytes;
    // The buffer writes into the array it was given, so the encoded bytes are there once save()
    // returns. A format Qt cannot write leaves the array empty.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

} // namespace

TEST_F(EditorFilesTest, APastedPictureIsDecodedOnTheLoaderWithAFilesLimits) {
    // Its PNG bytes (not Qt's conversion, which a bitmap offered beside them would feed), the
    // transparency kept; a bitmap alone; a picture beyond the limit, told by its size.
    offerOnClipboard({{QStringLiteral("image/bmp"), encodedAs(opaque(8, 8), "BMP")},
                      {QStringLiteral("image/png"), pictures::encodePng(pictureWithAlpha())}});
    // The two offers differ in size, 8 x 8 for the bitmap and 40 x 30 for the PNG, so the size of
    // the new object tells which of them was read.
    click(window->ClipboardImageBevelButton);
    settle();
    ASSERT_EQ(canvas().mPics.size(), 1u);
    EXPECT_EQ(canvas().mPics[0]->Image.size(), pictureWithAlpha().size());
    EXPECT_EQ(qAlpha(canvas().mPics[0]->Image.pixel(5, 5)), 0);

    offerOnClipboard({{QStringLiteral("image/bmp"), encodedAs(opaque(8, 6), "BMP")}});
    click(window->ClipboardImageBevelButton);
    settle();
    ASSERT_EQ(canvas().mPics.size(), 2u);
    EXPECT_EQ(canvas().mPics[1]->Image.size(), QSize(8, 6));

    script.warnings.clear();
    script.warningDetails.clear();
    offerOnClipboard({{QStringLiteral("image/png"), test_support::blankPng(9000, 9000)}});
    click(window->ClipboardImageBevelButton);
    settle();
    EXPECT_EQ(canvas().mPics.size(), 2u);
    EXPECT_EQ(script.warnings, QStringList{QStringLiteral("The picture could not be added")});
    EXPECT_EQ(script.warningDetails,
              QStringList{QStringLiteral("The picture is too large: 9000 x 9000 pixels")});

    script.warnings.clear();
    click(window->ClipboardBackgroundBevelButton);
    settle();
    EXPECT_EQ(script.warnings, QStringList{QStringLiteral("The background could not be loaded")});

    // A picture the composition cannot take beside eight 12-megapixel photos is refused as it lands,
    // named as the picture it would have been (the eleventh), and the canvas keeps what it held.
    QImage photo(4000, 3000, QImage::Format_RGB32);
    photo.fill(QColor(10, 20, 30));
    QImage clear(photo.size(), QImage::Format_Grayscale8);
    // A black mask makes each photo opaque. At 4 bytes a pixel a photo takes 48,000,000 bytes and
    // its mask 12,000,000, so eight make 480,000,000. A ninth of that size brings 540,000,000,
    // beyond the 536,870,912 bytes of 512 MB.
    clear.fill(0);
    for (int i = 0; i < 8; ++i) {
        auto pic = std::make_shared<editor::DragPic>();
        pic->Image = photo; // shared by all eight, to spare the test's memory
        pic->mask = clear;
        pic->scale = 1.0;
        canvas().AddPic(pic);
    }
    script.warnings.clear();
    script.warningDetails.clear();
    offerOnClipboard({{QStringLiteral("image/png"), test_support::blankPng(4000, 3000)}});
    click(window->ClipboardImageBevelButton);
    settle();
    // Ten are the two pasted earlier and the eight photos. The refused picture would have been the
    // next, which is why the message calls it 11.
    EXPECT_EQ(canvas().mPics.size(), 10u);
    EXPECT_EQ(script.warnings, QStringList{QStringLiteral("The picture could not be added")});
    ASSERT_EQ(script.warningDetails.size(), 1);
    EXPECT_TRUE(script.warningDetails[0].startsWith(
        QStringLiteral("Picture 11, 4000 x 3000 pixels, cannot be added: with what the canvas holds")))
        << script.warningDetails[0].toStdString();
    EXPECT_TRUE(script.warningDetails[0].endsWith(
        QStringLiteral("Remove a picture from the canvas, or add a smaller copy of this one.")));
}

TEST_F(EditorFilesTest, TheNewestBackgroundWinsOverAPasteStillBeingRead) {
    QImage red(640, 480, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(writeAll(path(QStringLiteral("red.png")), pictures::encodePng(red)));
    // A paste that takes a while to decode, then a file chosen at once: the file is the background,
    // the paste never lands.
    QImage pasted(4000, 3000, QImage::Format_RGB32);
    pasted.fill(Qt::blue);
    offerOnClipboard({{QStringLiteral("image/png"), pictures::encodePng(pasted)}});
    // The order is the point of the test: the slow paste is asked for first and the small file
    // second, with no events between them. If the last to finish won, the background would be
    // blue.
    click(window->ClipboardBackgroundBevelButton);
    script.openAnswer = path(QStringLiteral("red.png"));
    click(window->LoadBackgroundBevelButton);
    settle();
    EXPECT_EQ(canvas().backgroundPic.pixelColor(10, 10), QColor(Qt::red));
    // A background dropped for a newer one is no failure, so it must not raise a warning.
    EXPECT_TRUE(script.warnings.isEmpty());
}

TEST_F(EditorFilesTest, BackgroundsFromFilesDropsTheClipboardAndTheColourButton) {
    QImage red(1024, 768, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(writeAll(path(QStringLiteral("wide.jpg")), pictures::encodeJpeg(red, 100)));

    // Shift counts at the click, before the dialog.
    ControlValue::setChecked(window->SendHeaderCheckBox, true);
    canvas().Paint(); // the bar's offset comes from the last paint
    script.shift = true;
    script.openAnswer = path(QStringLiteral("wide.jpg"));
    script.releaseShiftAtOpen = true; // released while the dialog was open
    script.shiftReadsAtOpen.clear();
    click(window->LoadBackgroundBevelButton);
    // The count starts at 0 with each test, so 1 means that Shift had been read exactly once when
    // the dialog opened. The script then lets go of the key, and a decision made after the dialog
    // would see it up.
    EXPECT_EQ(script.shiftReadsAtOpen, QList<int>{1}) << "Shift was read before the dialog";
    script.releaseShiftAtOpen = false;
    settle();
    EXPECT_LT(canvas().backgroundPic.pixelColor(639, 479).green(), 10) << "stretched to 640 x 480";
    // Rows 479 and 480 lie on either side of the picture's lower edge, so the pair fixes its
    // height to the pixel. What it does not cover is white.
    EXPECT_EQ(canvas().backgroundPic.pixelColor(639, 480), QColor(255, 255, 255));

    // The public service, as the transmit gallery calls it, reads Shift when called.
    script.shift = false;
    editor().SetEditorBackgroundImage(opaque(320, 512));
    settle();
    // A picture of 320 x 512 already fills the canvas's height, so it keeps its size: column 319
    // is its last and column 320 is white.
    EXPECT_EQ(canvas().backgroundPic.pixelColor(319, 511), QColor(90, 90, 90));
    EXPECT_EQ(canvas().backgroundPic.pixelColor(320, 0), QColor(255, 255, 255));

    // A drop: the first item's picture, else its file.
    QMimeData withPicture;
    withPicture.setImageData(opaque(10, 10));
    editor().pictures().EditCanvas_DropObject(withPicture, Qt::CopyAction);
    settle();
    // The smaller of the two ratios decides: 640 / 10 = 64 and 512 / 10 = 51.2, so the square
    // becomes 512 x 512 and the columns from 512 on stay white.
    EXPECT_EQ(canvas().backgroundPic.pixelColor(511, 511), QColor(90, 90, 90)) << "fitted: 512 x 512";
    EXPECT_EQ(canvas().backgroundPic.pixelColor(512, 0), QColor(255, 255, 255));
    QMimeData withFile;
    withFile.setUrls({QUrl::fromLocalFile(path(QStringLiteral("wide.jpg"))),
                      QUrl::fromLocalFile(QStringLiteral("/x.png"))});
    editor().pictures().EditCanvas_DropObject(withFile, Qt::CopyAction);
    settle();
    // The file of 1024 x 768 is limited by its width: 640 / 1024 = 0.625 is less than 512 / 768,
    // about 0.667, and 768 x 0.625 = 480. Row 500 is therefore below it. The red is checked with a
    // margin because JPEG does not keep colours exactly.
    EXPECT_GT(canvas().backgroundPic.pixelColor(0, 0).red(), 240);
    EXPECT_EQ(canvas().backgroundPic.pixelColor(0, 500), QColor(255, 255, 255)) << "fitted: 640 x 480";

    // A clipboard without a picture, or with an empty one, changes nothing.
    const QImage kept = canvas().backgroundPic;
    QGuiApplication::clipboard()->setImage(QImage());
    click(window->ClipboardBackgroundBevelButton);
    settle();
    EXPECT_EQ(canvas().backgroundPic, kept);
    QGuiApplication::clipboard()->setImage(opaque(64, 64));
    click(window->ClipboardBackgroundBevelButton);
    settle();
    // The 64 x 64 picture is enlarged eight times to 512 x 512, so (500, 500) falls inside it.
    EXPECT_EQ(canvas().backgroundPic.pixelColor(500, 500), QColor(90, 90, 90));

    // The colour button: cancelled keeps the picture, confirmed replaces it.
    const QImage picture = canvas().backgroundPic;
    script.colourAnswer.reset();
    click(window->backgroundColorBevelButton);
    EXPECT_EQ(canvas().backgroundPic, picture);
    EXPECT_EQ(script.colourStarts.last(), QColor(255, 255, 255).name());
    script.colourAnswer = QColor(0, 0, 128);
    click(window->backgroundColorBevelButton);
    EXPECT_EQ(canvas().backgroundColor, QColor(0, 0, 128));
    EXPECT_EQ(canvas().backgroundPic.pixelColor(500, 500), QColor(0, 0, 128));
}

// Files are read off the window's thread: a file that declares a picture beyond the limits (a valid,
// blank 20000 x 20000 PNG of some 50 KB) is named too large on both of the editor's file paths, and a
// background lands only when the event loop brings it, unless a newer one was asked for or a colour
// replaced it meanwhile.
TEST_F(EditorFilesTest, LoadsAreReadAsideAndAPictureBeyondTheLimitsIsNamedTooLarge) {
    const QString huge = path(QStringLiteral("huge.png"));
    ASSERT_TRUE(writeAll(huge, test_support::blankPng(20000, 20000)));
    // The details name the file on a first line, in the system's own way of writing paths, and
    // give the reason on the second. The same text is expected from the object's path and the
    // background's.
    const QString detail =
        QDir::toNativeSeparators(huge) + QStringLiteral("\nThe picture is too large: 20000 x 20000 pixels");
    const QImage kept = canvas().backgroundPic;
    script.openAnswer = huge;
    click(window->LoadImageBevelButton);
    settle();
    click(window->LoadBackgroundBevelButton);
    settle();
    EXPECT_EQ(script.warnings, (QStringList{QStringLiteral("The picture could not be added"),
                                            QStringLiteral("The background could not be loaded")}));
    EXPECT_EQ(script.warningDetails, (QStringList{detail, detail}));
    EXPECT_TRUE(canvas().mPics.empty());
    EXPECT_EQ(canvas().backgroundPic, kept);

    QImage red(64, 64, QImage::Format_RGB32);
    red.fill(Qt::red);
    script.openAnswer = path(QStringLiteral("red.png"));
    ASSERT_TRUE(writeAll(*script.openAnswer, pictures::encodePng(red)));
    click(window->LoadBackgroundBevelButton);
    // The background is compared before any events run, so even a file that has been read by now
    // cannot have landed.
    EXPECT_EQ(canvas().backgroundPic, kept) << "not read inside the click";
    settle();
    EXPECT_EQ(canvas().backgroundPic.pixelColor(10, 10), QColor(Qt::red));

    // A file, then a picture: the picture stays, whichever is ready first.
    click(window->LoadBackgroundBevelButton);
    editor().SetEditorBackgroundImage(opaque(64, 64));
    settle();
    EXPECT_EQ(canvas().backgroundPic.pixelColor(10, 10), QColor(90, 90, 90));
    // A file, then a colour: the colour stays.
    click(window->LoadBackgroundBevelButton);
    script.colourAnswer = QColor(0, 0, 128);
    // Choosing a colour takes effect inside the click and also has to cancel the file still being
    // read, or settle() would bring the red picture in over the colour.
    click(window->backgroundColorBevelButton);
    settle();
    EXPECT_EQ(canvas().backgroundPic.pixelColor(10, 10), QColor(0, 0, 128));
    // The two warnings are those of the oversized picture. The two loads that were replaced ended
    // without one.
    EXPECT_EQ(script.warnings.size(), 2);
}

TEST_F(EditorFilesTest, MakeTxImageAndThePictureFilesTakeTheCanvasAsDrawn) {
    QImage backdrop(640, 512, QImage::Format_RGB32);
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 640; ++x) {
            // Each column and row has its own shade, from 0 at one edge to 255 at the other (639 *
            // 255 / 639), so a shifted or scaled picture would not match. The gentle slope also
            // suits JPEG, which helps the comparison within 8 levels.
            backdrop.setPixel(x, y, qRgb(x * 255 / 639, y * 255 / 511, 128));
        }
    }
    canvas().SetBackgroundPicture(backdrop, false);
    canvas().buffer = QImage(); // as before the first paint
    canvas().AddPictureFrom(opaque(40, 40), 100, 100);
    press(110, 110); // selects it: its frame is drawn

    click(window->MakeTxImageBevelButton);
    const QImage transmit = window->station().transmitImage().imageToTransmit();
    ASSERT_EQ(transmit.size(), QSize(640, 512)) << "composed now, not an empty picture";
    // The object begins at column 100, so column 98 is outside it and shows the frame, not the
    // picture.
    EXPECT_EQ(transmit.pixelColor(98, 120), QColor(200, 200, 255)) << "the selection's frame";
    // copy() duplicates the pixels, where an assignment would share them. The comparison after the
    // canvas is emptied thus has pixels of its own to go by.
    const QImage copy = transmit.copy();
    click(window->BevelButtonDeleteAllObjects);
    window->EditCanvas->repaint();
    EXPECT_EQ(window->station().transmitImage().imageToTransmit(), copy)
        << "later editing leaves it as it was";

    script.saveAnswer = path(QStringLiteral("picture"));
    click(window->SaveEditImageAsJpegBevelButton);
    settle();
    const std::optional<QImage> jpeg = pictures::decodeJpeg(readAll(path(QStringLiteral("picture.jpg"))));
    ASSERT_TRUE(jpeg.has_value()) << "a name typed without .jpg gets it";
    // The canvas is not changed between the click and this check, so its buffer is still the
    // picture that was saved.
    EXPECT_TRUE(closeTo(*jpeg, canvas().buffer, 8)) << "quality 100";
    EXPECT_TRUE(script.filters.last().contains(QStringLiteral("*.jpg")));

    script.saveAnswer = path(QStringLiteral("picture.PNG"));
    click(window->SaveEditImageAsPngBevelButton);
    settle();
    // The file is looked up under the name as typed: an extension in capitals counts as one, and
    // no second is added.
    const std::optional<QImage> png = pictures::decodePng(readAll(path(QStringLiteral("picture.PNG"))));
    ASSERT_TRUE(png.has_value());
    EXPECT_TRUE(closeTo(*png, canvas().buffer, 0)) << "lossless";
    EXPECT_EQ(script.proposedNames.last(), QStringLiteral("Untitled"));
    EXPECT_TRUE(script.warnings.isEmpty());

    script.saveAnswer = path(QStringLiteral("no/such/folder/picture.png"));
    click(window->SaveEditImageAsPngBevelButton);
    settle();
    EXPECT_EQ(script.warnings, QStringList{QStringLiteral("The picture could not be saved")});
}

TEST_F(EditorFilesTest, TheHeaderRowStoresEachChangeAndItsSwatchesPickColours) {
    ControlValue::setChecked(window->SendHeaderCheckBox, true);
    EXPECT_TRUE(app().settings().editor.prefsTransmitHeader);
    window->headerTextTextField->setFocus();
    for (const QChar key : QStringLiteral("CQ")) {
        // The key code is 0 and the character travels in the event's text, which is what a line
        // edit inserts.
        QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString(key));
        QApplication::sendEvent(window->headerTextTextField, &typed);
        EXPECT_EQ(app().settings().editor.prefsHeaderText, window->headerTextTextField->text())
            << "stored at every keystroke";
    }
    EXPECT_EQ(app().settings().editor.prefsHeaderText, QStringLiteral("CQ"));

    script.colourAnswer = QColor(0, 128, 255);
    pressOn(window->headerColorCanvas);
    // Yellow is the header colour of fresh settings, which SetUp() puts in place before each test.
    // The dialog has to start from the stored colour.
    EXPECT_EQ(script.colourStarts.last(), QColor(255, 255, 0).name());
    EXPECT_EQ(app().settings().editor.prefsHeaderColor, QColor(0, 128, 255));
    // The swatch and the bar on the canvas are drawn separately, so both are checked for the new
    // colour.
    EXPECT_EQ(window->headerColorCanvas->grab().toImage().pixelColor(10, 10), QColor(0, 128, 255));
    EXPECT_EQ(window->EditCanvas->grab().toImage().pixelColor(630, 3), QColor(0, 128, 255));

    script.colourAnswer.reset();
    pressOn(window->headerTextColorCanvas);
    EXPECT_EQ(app().settings().editor.prefsHeaderTextColor, QColor(0, 0, 0)) << "cancelled";
    script.colourAnswer = QColor(255, 0, 0);
    pressOn(window->headerTextColorCanvas);
    EXPECT_EQ(app().settings().editor.prefsHeaderTextColor, QColor(255, 0, 0));
    EXPECT_EQ(editor().textColor, QColor(0, 0, 0)) << "the text objects' colour is another";

    const QImage before = window->EditCanvas->grab().toImage();
    ControlValue::setChecked(window->headerGradientCheckBox, true);
    EXPECT_TRUE(app().settings().editor.prefsTransmitHeaderGradient);
    EXPECT_EQ(window->EditCanvas->grab().toImage(), before) << "the gradient is never drawn";
}

TEST_F(EditorFilesTest, TheFontWindowChoosesTheFontsTheMenuOffers) {
    const QStringList families = QFontDatabase::families();
    // Two families are needed at least: one is kept checked and another has to stay unchecked
    // beside it.
    ASSERT_GE(families.size(), 2);
    click(window->BevelButtonSetFonts);
    WindowFonts* fonts = app().windowFonts();
    ASSERT_NE(fonts, nullptr);
    QTreeWidget& list = *fonts->Listbox1;
    ASSERT_EQ(list.topLevelItemCount(), families.size());
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        ASSERT_EQ(list.topLevelItem(i)->checkState(0), Qt::Checked) << "an empty list opens all checked";
    }

    // Only the second family stays checked; Set Fonts meanwhile brings the same window forward
    // without rebuilding its list.
    fonts->PushButtonUnCheckAll->click();
    // Rows follow the order of the families, so row 1 stands for families[1]. The stored list and
    // the reopened window are both checked on that basis.
    list.topLevelItem(1)->setCheckState(0, Qt::Checked);
    click(window->BevelButtonSetFonts);
    ASSERT_EQ(app().windowFonts(), fonts);
    EXPECT_EQ(list.topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(app().settings().editor.prefsUseFont.isEmpty())
        << "nothing is stored before the window closes";
    fonts->close();
    EXPECT_EQ(app().settings().editor.prefsUseFont, QStringList{families[1]});
    EXPECT_EQ(window->FontsPopupMenu->count(), 1) << "the menu follows at once";

    click(window->BevelButtonSetFonts);
    // The window is asked for again after each close, and the earlier pointer and its list are not
    // used any more.
    fonts = app().windowFonts();
    ASSERT_NE(fonts, nullptr);
    EXPECT_EQ(fonts->Listbox1->topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(fonts->Listbox1->topLevelItem(1)->checkState(0), Qt::Checked);
    fonts->PushButtonUnCheckAll->click();
    fonts->close();
    EXPECT_TRUE(app().settings().editor.prefsUseFont.isEmpty()) << "nothing checked allows every font";
    EXPECT_EQ(window->FontsPopupMenu->count(), families.size());

    click(window->BevelButtonSetFonts);
    fonts = app().windowFonts();
    fonts->PushButtonCheckAll->click();
    fonts->close();
    // An empty list stands for every font, so checking all and checking none are stored alike.
    // Storing all the names instead would leave out a font installed later.
    EXPECT_TRUE(app().settings().editor.prefsUseFont.isEmpty()) << "everything checked allows every font";
}

// Pictures into and out of the canvas: the background's placement rule, picture objects with their
// masks, the received picture's corner, the composed picture, the font window's
// allowed list and the header bar's gradient setting.
#include "EditorTestSupport.h"
#include "editor/BackgroundPlacement.h"
#include "editor/FontLists.h"
#include "editor/PicturePreparation.h"

#include <gtest/gtest.h>

namespace {

const QSize kCanvas(640, 512);

// The format has no alpha channel, so code that asks hasAlphaChannel takes its opaque branch
// whatever the colour.
QImage opaquePicture(int w, int h, QColor colour = QColor(20, 40, 60)) {
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

} // namespace

TEST(EditorBackground, ThePlacementRuleFitsOrStretchesBelowTheBar) {
    struct Case {
        const char* name;
        QSize source;
        // Height of the header bar as the last paint left it, 0 without a bar. Only the stretched
        // cases depend on it.
        qint64 startingYpos;
        bool stretch;
        QSize target;
    };
    // Without stretch, the smaller of 640 / width and 512 / height scales both sides: 1280 x 480
    // gives 0.5 and 1.07, so the result is 640 x 240. With stretch the proportions are dropped and
    // the target is 640 x (512 - startingYpos), which is 480 under a bar of 32.
    const std::vector<Case> cases{
        {"4:3 shrinks to the width", {1024, 768}, 0, false, {640, 480}},
        {"wide shrinks to the width", {1280, 480}, 0, false, {640, 240}},
        {"half width already fits the height", {320, 512}, 0, false, {320, 512}},
        {"small is enlarged", {200, 100}, 0, false, {640, 320}},
        {"the bar does not change a fit", {1024, 768}, 32, false, {640, 480}},
        {"the canvas's size keeps its size under the bar", {640, 512}, 32, false, {640, 512}},
        {"Shift with the bar: below it", {100, 900}, 32, true, {640, 480}},
        {"Shift without the bar: the whole canvas", {1024, 768}, 0, true, {640, 512}},
        {"tall is fitted to the height", {100, 1024}, 0, false, {50, 512}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The function returns an optional, and an empty one never equals a size, so a refused
        // source fails here too.
        EXPECT_EQ(editor::backgroundTargetSize(c.source, kCanvas, c.startingYpos, c.stretch), c.target);
    }
    EXPECT_FALSE(editor::backgroundTargetSize(QSize(0, 0), kCanvas, 0, false).has_value());
    // One zero side is enough for a refusal, even when stretching, where the proportions are not
    // needed.
    EXPECT_FALSE(editor::backgroundTargetSize(QSize(10, 0), kCanvas, 0, true).has_value());
}

TEST(EditorBackground, TheNewBackgroundIsOpaqueWhiteWhereTheSourceDoesNotReach) {
    OpenCanvas open;
    QImage half(200, 100, QImage::Format_ARGB32);
    half.fill(QColor(200, 0, 0, 255));
    // Enlarged 3.2 times, this single pixel grows to about three, enough for the probe at (0, 0)
    // to meet it.
    half.setPixelColor(0, 0, QColor(0, 0, 0, 0)); // clear: the white shows through
    ASSERT_TRUE(open.canvas.SetBackgroundPicture(half, false));
    const QImage& bg = open.canvas.backgroundPic;
    ASSERT_EQ(bg.size(), kCanvas);
    EXPECT_FALSE(bg.hasAlphaChannel());
    EXPECT_EQ(bg.pixelColor(320, 160), QColor(200, 0, 0)) << "the source, enlarged to 640 x 320";
    EXPECT_EQ(bg.pixelColor(320, 330), QColor(255, 255, 255)) << "below the source";
    EXPECT_EQ(bg.pixelColor(0, 0), QColor(255, 255, 255));
    EXPECT_EQ(open.neighbours.repaints, 1);

    // With the bar on, the last paint's offset shortens a stretched picture.
    open.neighbours.prefs.prefsTransmitHeader = true;
    // Turning the preference on does not move the offset by itself. Without this paint
    // startingYpos would still be 0 and the next picture would fill all 512 rows.
    open.canvas.Paint();
    ASSERT_TRUE(open.canvas.SetBackgroundPicture(opaquePicture(10, 10, Qt::blue), true));
    // The stretched picture is 512 - 32 = 480 rows high, so row 479 is its last and row 480 is
    // white again.
    EXPECT_EQ(open.canvas.backgroundPic.pixelColor(639, 479), QColor(Qt::blue));
    EXPECT_EQ(open.canvas.backgroundPic.pixelColor(639, 480), QColor(255, 255, 255));

    // A picture without pixels changes nothing and divides by nothing.
    const QImage before = open.canvas.backgroundPic;
    EXPECT_FALSE(open.canvas.SetBackgroundPicture(QImage(), false));
    EXPECT_FALSE(open.canvas.SetBackgroundPicture(QImage(0, 0, QImage::Format_RGB32), true));
    EXPECT_EQ(open.canvas.backgroundPic, before);
    // Two successful calls asked for a repaint; the refused ones did not, and neither did calling
    // Paint directly.
    EXPECT_EQ(open.neighbours.repaints, 2);

    // The colour has to go into backgroundPic as well, because painting draws that picture and
    // does not read backgroundColor.
    open.canvas.FillBackground(QColor(1, 2, 3));
    EXPECT_EQ(open.canvas.backgroundColor, QColor(1, 2, 3));
    EXPECT_EQ(open.canvas.backgroundPic.pixelColor(0, 0), QColor(1, 2, 3)) << "the loaded picture is gone";
}

TEST(EditorPictures, AnAddedPictureKeepsItsTransparencyInItsMaskOrIsOpaqueThroughout) {
    OpenCanvas open;
    auto selected = textObject(QStringLiteral("kept"));
    open.canvas.AddPic(selected);
    open.canvas.editingPic = selected;
    // Set so that the test can tell the two references apart: adding a picture must clear this one
    // and leave editingPic alone.
    open.canvas.mDragging = selected;

    // Three alpha values are used, 255, 0 and 100, so that the mask is tested at both ends and in
    // between.
    QImage withAlpha(4, 2, QImage::Format_ARGB32);
    withAlpha.fill(QColor(0, 255, 0, 255));
    withAlpha.setPixelColor(1, 0, QColor(0, 255, 0, 0));
    withAlpha.setPixelColor(2, 0, QColor(0, 255, 0, 100));
    ASSERT_TRUE(open.canvas.AddPictureFrom(withAlpha, 320, 256));
    const DragPic& transparent = *open.canvas.mPics.back();
    EXPECT_EQ(transparent.x, 320);
    EXPECT_EQ(transparent.y, 256);
    EXPECT_EQ(transparent.scale, 1.0);
    EXPECT_EQ(qAlpha(transparent.Image.pixel(1, 0)), 0);
    EXPECT_EQ(qAlpha(transparent.Image.pixel(2, 0)), 100);
    // The mask is a grey of 255 minus alpha: opaque becomes black, clear becomes white, and alpha
    // 100 becomes 155.
    EXPECT_EQ(transparent.mask.pixelColor(0, 0), QColor(0, 0, 0));
    EXPECT_EQ(transparent.mask.pixelColor(1, 0), QColor(255, 255, 255));
    EXPECT_EQ(transparent.mask.pixelColor(2, 0), QColor(155, 155, 155));
    // With the object at (320, 256), this point is its pixel (1, 0), the one with alpha 0.
    EXPECT_EQ(open.canvas.PicHit(321, 256), nullptr) << "a clear point shows what lies beneath";
    EXPECT_EQ(open.canvas.mDragging, nullptr);
    EXPECT_EQ(open.canvas.editingPic, selected) << "the selection stays";
    EXPECT_EQ(open.neighbours.repaints, 1);

    ASSERT_TRUE(open.canvas.AddPictureFrom(opaquePicture(3, 3), 0, 0));
    const DragPic& opaque = *open.canvas.mPics.back();
    // An opaque source keeps a picture without alpha, yet it still gets a mask of its own size,
    // black throughout.
    EXPECT_FALSE(opaque.Image.hasAlphaChannel());
    EXPECT_EQ(opaque.mask.size(), QSize(3, 3));
    EXPECT_EQ(opaque.mask.pixelColor(2, 2), QColor(0, 0, 0));

    EXPECT_FALSE(open.canvas.AddPictureFrom(QImage(), 0, 0));
    // The text and the two accepted pictures; the null picture added no entry.
    EXPECT_EQ(open.canvas.mPics.size(), 3u);
}

TEST(EditorPictures, TheReceivedCornerIsStretchedTo320By256) {
    QImage bitmap(1024, 768, QImage::Format_ARGB32);
    bitmap.fill(QColor(0, 0, 0, 0)); // the engine's words carry no alpha worth keeping
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 320; ++x) {
            // Each colour encodes its own position, so a shift or a resampling would show. The
            // alpha of 0 must be ignored, or the object would come out clear instead of coloured.
            bitmap.setPixel(x, y, qRgba(x % 256, y % 256, 7, 0));
        }
    }
    const std::optional<QImage> exact = editor::receivedObjectPicture(bitmap, QSize(320, 256));
    // Reading an empty optional is undefined, so the test must stop here if no picture came back.
    ASSERT_TRUE(exact.has_value());
    EXPECT_EQ(exact->size(), QSize(320, 256));
    EXPECT_FALSE(exact->hasAlphaChannel());
    EXPECT_EQ(exact->pixelColor(300, 200), QColor(300 % 256, 200, 7)) << "copied pixel for pixel";

    // A 160 x 120 corner of one colour fills the whole object; outside that corner is another.
    bitmap.fill(QColor(255, 255, 255));
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 160; ++x) {
            bitmap.setPixelColor(x, y, QColor(10, 20, 30));
        }
    }
    // The sides grow by different factors, 320 / 160 = 2 and 256 / 120, about 2.13, so the
    // object's size wins over the corner's proportions.
    const std::optional<QImage> stretched = editor::receivedObjectPicture(bitmap, QSize(160, 120));
    ASSERT_TRUE(stretched.has_value());
    EXPECT_EQ(stretched->pixelColor(319, 255), QColor(10, 20, 30));
    EXPECT_EQ(stretched->pixelColor(0, 0), QColor(10, 20, 30));
    EXPECT_FALSE(editor::receivedObjectPicture(bitmap, QSize(0, 120)).has_value());
}

TEST(EditorPictures, TheComposedPictureIsMadeWhenNoneIsAndKeptFromLaterPaints) {
    OpenCanvas open;
    ASSERT_TRUE(open.canvas.buffer.isNull());
    // No paint has run yet, so composedPicture has to make one itself instead of handing out the
    // null buffer.
    const QImage first = open.canvas.composedPicture();
    ASSERT_EQ(first.size(), kCanvas);
    EXPECT_EQ(first.pixelColor(10, 10), QColor(255, 255, 255));

    open.canvas.AddPic(pictureObject(filledPicture(20, 20, Qt::red), 0, 0));
    open.canvas.Paint();
    EXPECT_EQ(first.pixelColor(10, 10), QColor(255, 255, 255)) << "the earlier picture does not change";
    // A new call returns the latest paint, while the picture taken earlier keeps its own pixels.
    EXPECT_EQ(open.canvas.composedPicture().pixelColor(10, 10), QColor(Qt::red));
}

TEST(EditorPictures, TheGradientSettingChangesNoComposedPixel) {
    OpenCanvas open;
    // The bar and its text must really be drawn; with the header off, the two pictures would be
    // equal whatever the gradient setting did.
    open.neighbours.prefs.prefsTransmitHeader = true;
    open.neighbours.prefs.prefsHeaderText = QStringLiteral("CQ");
    open.neighbours.prefs.prefsTransmitHeaderGradient = false;
    open.canvas.Paint();
    const QImage without = open.canvas.buffer;
    open.neighbours.prefs.prefsTransmitHeaderGradient = true;
    open.canvas.Paint();
    // QImage equality compares size and pixel contents, so two separately painted buffers can be
    // equal.
    EXPECT_EQ(open.canvas.buffer, without);
}

TEST(EditorFontWindow, TheRowsStandForTheAllowedList) {
    const QStringList installed{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};
    // Reduces the rows to their ticks, in order, so that the lists can be compared directly.
    const auto checks = [](const QList<editor::FontRow>& rows) {
        QList<bool> out;
        for (const editor::FontRow& row : rows) {
            out.append(row.checked);
        }
        return out;
    };
    EXPECT_EQ(checks(editor::fontWindowRows(installed, {})), (QList<bool>{true, true, true}))
        << "an empty list allows every font";
    // A stored name that is not installed gets no row and does not disturb the others.
    EXPECT_EQ(checks(editor::fontWindowRows(installed, {QStringLiteral("Gamma"), QStringLiteral("Gone")})),
              (QList<bool>{false, false, true}));

    // Builds the rows as the window would hand them back; the argument needs one flag for each
    // installed font, since it is indexed alongside them.
    const auto rows = [&installed](QList<bool> checked) {
        QList<editor::FontRow> out;
        for (int i = 0; i < installed.size(); ++i) {
            out.append(editor::FontRow{installed[i], checked[i]});
        }
        return out;
    };
    EXPECT_TRUE(editor::allowedFontsOfRows(rows({true, true, true})).isEmpty());
    // No ticks and all ticks are both stored as the empty list, which fontWindowRows reads as
    // every font allowed. Unticking everything therefore shows all rows ticked next time.
    EXPECT_TRUE(editor::allowedFontsOfRows(rows({false, false, false})).isEmpty());
    EXPECT_TRUE(editor::allowedFontsOfRows({}).isEmpty());
    EXPECT_EQ(editor::allowedFontsOfRows(rows({true, false, true})),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("Gamma")}));

    // One character more than the 250 that are kept, so the cut has to remove exactly one.
    const QString longName(251, QLatin1Char('w'));
    // The unticked second row is needed: with the long name alone, every row would be ticked and
    // the stored list would be empty.
    const QStringList stored = editor::allowedFontsOfRows({{longName, true}, {QStringLiteral("x"), false}});
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0], longName.left(250));
}

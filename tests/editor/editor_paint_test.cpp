// The canvas's composing, probed on the picture it makes: background, objects, the selection's
// frame and the header bar.
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

namespace {

const QColor kWhite(255, 255, 255);
// The selected text object at the end of this file's tests also shows this value, there as its own
// background and not as a frame.
const QColor kFrame(200, 200, 255);
const QColor kGreen(0, 160, 0);
// QColor equality compares alpha as well as red, green and blue, so this differs from opaque
// black.
const QColor kTransparent(0, 0, 0, 0);

// For a point outside the picture, pixelColor returns an invalid colour, so a wrong size shows up
// as a failed comparison.
QColor at(const QImage& picture, int x, int y) {
    return picture.pixelColor(x, y);
}

} // namespace

TEST(EditorPaint, EmptyCanvasAfterOpeningIsItsWhiteBackground) {
    OpenCanvas c;
    EXPECT_TRUE(c.canvas.buffer.isNull()); // none before the first paint
    EXPECT_TRUE(c.canvas.bringToFrontOnClick);
    EXPECT_EQ(c.canvas.backgroundColor, kWhite);
    c.canvas.Paint();
    const QImage& b = c.canvas.buffer;
    // The probes below reach column 639 and row 511, so a wrong size ends the test here.
    ASSERT_EQ(b.size(), QSize(640, 512));
    EXPECT_TRUE(b.hasAlphaChannel());
    for (const QPoint p :
         {QPoint(0, 0), QPoint(639, 0), QPoint(0, 511), QPoint(639, 511), QPoint(320, 256)}) {
        EXPECT_EQ(at(b, p.x(), p.y()), kWhite) << p.x() << "," << p.y();
    }
    EXPECT_EQ(c.canvas.startingYpos, 0);
}

TEST(EditorPaint, HeaderBarCoversTheTopAndShiftsTheBackgroundDown) {
    OpenCanvas c;
    // A background whose first row is red and last row blue shows where it lands.
    QImage background = filledPicture(640, 512, kWhite);
    // Both marked rows span the full width, so whichever column is probed later can tell where
    // they landed.
    for (int x = 0; x < 640; ++x) {
        background.setPixelColor(x, 0, QColor(255, 0, 0));
        background.setPixelColor(x, 511, QColor(0, 0, 255));
    }
    c.canvas.backgroundPic = background;
    c.neighbours.prefs.prefsTransmitHeader = true;
    c.neighbours.prefs.prefsHeaderColor = QColor(255, 255, 0);
    c.neighbours.prefs.prefsHeaderTextColor = QColor(0, 0, 200);
    c.neighbours.prefs.prefsHeaderText = QStringLiteral("CQ CQ SSTV");
    c.canvas.Paint();
    const QImage& b = c.canvas.buffer;
    // Paint itself sets this offset from the header preference; nothing in the test assigns it.
    EXPECT_EQ(c.canvas.startingYpos, 32);
    // The far right column is probed because the text starts at the left and must not cover the
    // sample.
    EXPECT_EQ(at(b, 639, 0), QColor(255, 255, 0));
    EXPECT_EQ(at(b, 639, 31), QColor(255, 255, 0));
    EXPECT_EQ(at(b, 300, 32), QColor(255, 0, 0)); // the background's first row, 32 down
    EXPECT_EQ(at(b, 300, 511), kWhite);           // its last 32 rows (with the blue one) are cut off
    // Only pixels of exactly the text colour count. Smoothed glyph edges blend with the bar and
    // fall out, so the test asks for a modest minimum instead of a number that depends on the
    // font.
    int textPixels = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 200; ++x) {
            textPixels += at(b, x, y) == QColor(0, 0, 200) ? 1 : 0;
        }
    }
    EXPECT_GT(textPixels, 20) << "the header text is drawn in its colour in the bar";
    EXPECT_EQ(at(b, 0, 10), QColor(255, 255, 0)) << "the text starts right of x 5";
}

TEST(EditorPaint, OutsideASmallBackgroundTheCanvasStaysTransparent) {
    OpenCanvas c;
    c.canvas.backgroundColor = QColor(255, 0, 0); // painting never reads it
    c.canvas.backgroundPic = filledPicture(100, 100, kGreen);
    c.canvas.Paint();
    // A background of 100 x 100 at the origin covers 0 to 99, so 99 is its last pixel and 100 the
    // first one outside.
    EXPECT_EQ(at(c.canvas.buffer, 99, 99), kGreen);
    EXPECT_EQ(at(c.canvas.buffer, 100, 50), kTransparent);
    EXPECT_EQ(at(c.canvas.buffer, 400, 400), kTransparent);
    c.canvas.backgroundPic = QImage();
    c.canvas.Paint();
    // This pixel was green after the previous paint, so the check also proves that each paint
    // starts from a cleared picture.
    EXPECT_EQ(at(c.canvas.buffer, 0, 0), kTransparent);
}

TEST(EditorPaint, SelectedHalfScalePictureIsFramedByAFourPixelBandAroundIt) {
    OpenCanvas c;
    // At scale 0.5 the 100 x 60 picture becomes 50 x 30, hence the last column 100 + 50 - 1 = 149
    // and the last row 100 + 30 - 1 = 129.
    const DragPicRef pic = pictureObject(filledPicture(100, 60, kGreen), 100, 100, 0.5);
    c.canvas.mPics.push_back(pic);
    // The selection refers to the same object as the list entry, so the frame follows that
    // object's position and scale.
    c.canvas.editingPic = pic;
    c.canvas.Paint();
    const QImage& b = c.canvas.buffer;
    // The object covers (100, 100) to (149, 129); the frame is the outline of (98, 98, 54, 34) with
    // a 4-pixel pen centred on it, so it lies just outside the object.
    EXPECT_EQ(at(b, 100, 100), kGreen);
    EXPECT_EQ(at(b, 149, 129), kGreen);
    // The outline's vertical lines lie at 98 and 98 + 54 = 152. Two pixels to either side of each
    // give 96 to 99 and 150 to 153.
    for (const int x : {96, 97, 98, 99, 150, 151, 152, 153}) {
        EXPECT_EQ(at(b, x, 115), kFrame) << "x " << x;
    }
    // Likewise for the horizontal lines at 98 and 98 + 34 = 132: these are the first and last rows
    // of the bands 96 to 99 and 130 to 133.
    for (const int y : {96, 99, 130, 133}) {
        EXPECT_EQ(at(b, 125, y), kFrame) << "y " << y;
    }
    EXPECT_EQ(at(b, 96, 96), kFrame) << "corners are square";
    // These three points lie one pixel beyond the band, on the left, right and bottom.
    EXPECT_EQ(at(b, 95, 115), kWhite);
    EXPECT_EQ(at(b, 154, 115), kWhite);
    EXPECT_EQ(at(b, 125, 134), kWhite);

    c.canvas.editingPic.reset();
    c.canvas.Paint();
    EXPECT_EQ(at(c.canvas.buffer, 98, 115), kWhite) << "no frame without the selection";
}

TEST(EditorPaint, FractionalScaledSizeIsTruncated) {
    OpenCanvas c;
    // 100 x 0.333 is 33.3, cut to 33 pixels, so the object covers 300 to 332. Rounding up would
    // also colour 333.
    c.canvas.mPics.push_back(pictureObject(filledPicture(100, 100, kGreen), 300, 300, 0.333));
    c.canvas.Paint();
    EXPECT_EQ(at(c.canvas.buffer, 332, 332), kGreen);
    EXPECT_EQ(at(c.canvas.buffer, 333, 310), kWhite);
    EXPECT_EQ(at(c.canvas.buffer, 310, 333), kWhite);
}

TEST(EditorPaint, ObjectsStackBottomToTopWithTheirOwnTransparencyUnderTheHeaderBar) {
    OpenCanvas c;
    c.neighbours.prefs.prefsTransmitHeader = true;
    c.neighbours.prefs.prefsHeaderColor = QColor(255, 255, 0);
    c.canvas.mPics.push_back(pictureObject(filledPicture(100, 100, kGreen), 10, 10));
    // Half-transparent blue over the green, with a mask that painting must not use.
    c.canvas.mPics.push_back(pictureObject(filledPicture(50, 50, QColor(0, 0, 255, 128)), 80, 80, 1.0,
                                           filledPicture(50, 50, kWhite)));
    c.canvas.Paint();
    const QImage& b = c.canvas.buffer;
    EXPECT_EQ(at(b, 20, 20), QColor(255, 255, 0)) << "the bar hides the object's top";
    // This also shows that objects, unlike the background, are not moved down by the bar: shifted
    // by 32, the object would start at row 42 and this point would be white.
    EXPECT_EQ(at(b, 20, 40), kGreen);
    // Here both objects overlap: the green one covers 10 to 109, the blue one 80 to 129.
    const QColor blended = at(b, 90, 90);
    EXPECT_EQ(blended.alpha(), 255);
    // Blue contributes 255 x 128 / 255 = 128, and the green beneath keeps 160 x 127 / 255, about
    // 80. The tolerance of 2 absorbs rounding in the blend.
    EXPECT_NEAR(blended.blue(), 128, 2);
    EXPECT_NEAR(blended.green(), 80, 2);
    // Only the blue object reaches this point, so it blends with the white background and red
    // drops to 127.
    const QColor overWhite = at(b, 120, 120);
    EXPECT_NEAR(overWhite.red(), 127, 2);
    EXPECT_NEAR(overWhite.blue(), 255, 2);
}

TEST(EditorPaint, AbsurdOrPicturelessObjectsAreNotDrawnAndOthersStillAre) {
    OpenCanvas c;
    // Ten pixels at this scale would be 10,000,000,000 wide, more than a 32-bit int holds. If
    // drawn, it would also cover the probe at (300, 300).
    c.canvas.mPics.push_back(pictureObject(filledPicture(10, 10, kGreen), 0, 0, 1e9));
    c.canvas.mPics.push_back(pictureObject(filledPicture(10, 10, kGreen), 0, 0, -1.0));
    // NaN makes every ordered comparison false, so a plain test for too large or too small would
    // let it pass.
    c.canvas.mPics.push_back(pictureObject(filledPicture(10, 10, kGreen), 0, 0, std::nan("")));
    c.canvas.mPics.push_back(pictureObject(QImage(), 0, 0));
    c.canvas.mPics.push_back(
        pictureObject(filledPicture(10, 10, kGreen), std::numeric_limits<qint64>::min(), 0));
    // Cut down to 32 bits, this x would wrap to -294967296 instead of staying far to the right.
    c.canvas.mPics.push_back(pictureObject(filledPicture(10, 10, kGreen), 4'000'000'000LL, 5));
    // The one drawable object comes last, so it appears only if the loop skips the bad ones and
    // carries on.
    c.canvas.mPics.push_back(pictureObject(filledPicture(10, 10, QColor(255, 0, 0)), 200, 200));
    // Selecting the object with the huge scale makes Paint deal with an undrawable selection as
    // well.
    c.canvas.editingPic = c.canvas.mPics.front();
    c.canvas.Paint();
    EXPECT_EQ(at(c.canvas.buffer, 0, 0), kWhite);
    EXPECT_EQ(at(c.canvas.buffer, 300, 300), kWhite);
    EXPECT_EQ(at(c.canvas.buffer, 205, 205), QColor(255, 0, 0));
}

TEST(EditorPaint, ATakenBufferNeverChangesWithLaterPaints) {
    OpenCanvas c;
    c.canvas.Paint();
    // Copying a QImage shares its pixels until one side is written to, so this holds only while
    // Paint never writes into memory that a taken copy still shows.
    const QImage taken = c.canvas.buffer;
    c.canvas.mPics.push_back(pictureObject(filledPicture(100, 100, kGreen), 0, 0));
    c.canvas.Paint();
    // The second paint matters: a canvas alternating between two buffers would only now return to
    // the taken one.
    c.canvas.Paint();
    EXPECT_EQ(at(taken, 50, 50), kWhite);
    EXPECT_EQ(at(c.canvas.buffer, 50, 50), kGreen);
}

TEST(EditorPaint, SelectedTextObjectIsRenderedAnewAtEveryPaint) {
    OpenCanvas c;
    const DragPicRef text = editortest::textObject(QStringLiteral("Hi"));
    c.canvas.mPics.push_back(text);
    c.canvas.editingPic = text;
    // The editing background depends on the object being dragged, not on its being selected, so
    // both are set here and only this one is cleared later.
    c.canvas.mDragging = text;
    c.canvas.Paint();
    ASSERT_FALSE(text->Image.isNull());
    EXPECT_TRUE(editortest::onEditingBackground(*text));
    EXPECT_EQ(at(c.canvas.buffer, 0, 0), QColor(200, 200, 255));
    c.canvas.mDragging.reset(); // as after adding a picture: still selected, no longer dragged
    c.canvas.Paint();
    // Only mDragging changed between the paints, so the new look proves that Paint rendered the
    // text again instead of reusing its image.
    EXPECT_FALSE(editortest::onEditingBackground(*text));
}

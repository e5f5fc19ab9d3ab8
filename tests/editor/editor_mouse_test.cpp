// Hit testing by the objects' pixels and masks, and the press, drag and wheel on the canvas.
#include "EditorTestSupport.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// Fully opaque and fully clear, the two ends of the alpha range. Alpha 128 has a row of its own in
// the table below, and it does not count as a hit.
const QColor kOpaque(0, 128, 0);
const QColor kClear(0, 0, 0, 0);

// A 100 x 100 picture, clear except one opaque pixel.
QImage clearWithOnePixel(int x, int y) {
    // With a single opaque pixel a hit proves which sample was read: one column or row off lands
    // on a clear pixel and misses.
    QImage picture = filledPicture(100, 100, kClear);
    picture.setPixelColor(x, y, kOpaque);
    return picture;
}

// An opaque 100 x 100 picture with a clear square hole from 40 to 59.
QImage opaqueWithHole() {
    QImage picture = filledPicture(100, 100, kOpaque);
    for (int y = 40; y < 60; ++y) {
        for (int x = 40; x < 60; ++x) {
            picture.setPixelColor(x, y, kClear);
        }
    }
    return picture;
}

} // namespace

// Without a mask an object is hit where its own pixel is opaque. With one, a black mask pixel or
// an opaque picture pixel is enough, so only white over clear misses. An object that misses lets
// the search go on to the one beneath it.
TEST(EditorHit, PicHitFindsTheTopmostObjectWhosePixelOrMaskMarksThePoint) {
    struct Case {
        const char* name;
        std::vector<DragPicRef> stack; // bottom to top
        qint64 x, y;
        int expected; // index in the stack, -1 for none
    };
    const QImage opaque = filledPicture(100, 100, kOpaque);
    const QImage half = filledPicture(100, 100, QColor(0, 128, 0, 128));
    const QImage clear = filledPicture(100, 100, kClear);
    const QImage black = filledPicture(100, 100, Qt::black);
    const QImage white = filledPicture(100, 100, Qt::white);
    // An object at 10 and 100 wide covers 10 to 109; 110 is already outside. Scale is divided out
    // to find the sample: at scale 0.5, point 59 gives (59 - 10) / 0.5 = 98, while 60 gives 100,
    // one past the last column. Scales of 0, below 0, NaN or 1e6 must miss instead of reaching the
    // pixel lookup. In the last row a plain signed 50 - x would overflow, since x is the lowest
    // qint64.
    const std::vector<Case> cases{
        {"top-left corner", {pictureObject(opaque, 10, 10)}, 10, 10, 0},
        {"last column inside", {pictureObject(opaque, 10, 10)}, 109, 50, 0},
        {"right edge outside", {pictureObject(opaque, 10, 10)}, 110, 50, -1},
        {"bottom edge outside", {pictureObject(opaque, 10, 10)}, 50, 110, -1},
        {"left of it", {pictureObject(opaque, 10, 10)}, 9, 50, -1},
        {"half scale samples (98, 98)", {pictureObject(clearWithOnePixel(98, 98), 10, 10, 0.5)}, 59, 59, 0},
        {"half scale, its right edge", {pictureObject(opaque, 10, 10, 0.5)}, 60, 60, -1},
        {"a hole falls through",
         {pictureObject(opaque, 0, 0), pictureObject(opaqueWithHole(), 0, 0)},
         50,
         50,
         0},
        {"beside the hole the top",
         {pictureObject(opaque, 0, 0), pictureObject(opaqueWithHole(), 0, 0)},
         10,
         10,
         1},
        {"no mask, half transparent", {pictureObject(half, 0, 0)}, 50, 50, -1},
        {"black mask over a clear pixel", {pictureObject(clear, 0, 0, 1.0, black)}, 50, 50, 0},
        {"white mask over an opaque pixel", {pictureObject(opaque, 0, 0, 1.0, white)}, 50, 50, 0},
        {"white mask over a clear pixel", {pictureObject(clear, 0, 0, 1.0, white)}, 50, 50, -1},
        {"scale 0", {pictureObject(opaque, 0, 0, 0.0)}, 0, 0, -1},
        {"negative scale", {pictureObject(opaque, 0, 0, -1.0)}, 0, 0, -1},
        {"no picture", {pictureObject(QImage(), 0, 0)}, 0, 0, -1},
        {"scaled beyond any sense", {pictureObject(opaque, 0, 0, 1e6)}, 5, 5, -1},
        {"not a number", {pictureObject(opaque, 0, 0, std::nan(""))}, 5, 5, -1},
        // 0.28 x 25 is a hair above 7, while 7 x (1 / 0.28) is exactly 25: no pixel there.
        {"sample rounded past the edge",
         {pictureObject(filledPicture(25, 25, kOpaque), 0, 0, 0.28)},
         7,
         0,
         -1},
        {"the sample before it", {pictureObject(filledPicture(25, 25, kOpaque), 0, 0, 0.28)}, 6, 0, 0},
        {"a smaller mask marks nothing beyond it",
         {pictureObject(opaque, 0, 0, 1.0, filledPicture(10, 10, Qt::black))},
         50,
         50,
         -1},
        {"a smaller mask still marks within it",
         {pictureObject(clear, 0, 0, 1.0, filledPicture(10, 10, Qt::black))},
         5,
         5,
         0},
        {"positions at the ends of the range",
         {pictureObject(opaque, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max())},
         50,
         50,
         -1},
    };
    for (const Case& k : cases) {
        // A fresh canvas for each row, so no selection or object carries over from the row before.
        OpenCanvas c;
        c.canvas.mPics = k.stack;
        const DragPicRef hit = c.canvas.PicHit(k.x, k.y);
        // The comparison is of the object itself, not of its looks: the two layers in the hole
        // rows are both hittable at (10, 10), and the upper one must win.
        const DragPicRef expected = k.expected >= 0 ? k.stack[static_cast<std::size_t>(k.expected)] : nullptr;
        EXPECT_EQ(hit, expected) << k.name;
    }
}

TEST(EditorMouse, PressOnATextObjectBringsItUpSelectsItAndSetsTheControlsWithNothingSelected) {
    OpenCanvas c;
    const DragPicRef text = textObject(QStringLiteral("CQ"));
    // The argument chooses the editing background: false renders the text without it, true with
    // it.
    text->UpdateTextPicture(false);
    text->x = 100;
    text->y = 100;
    const DragPicRef earlier = textObject(QStringLiteral("old"));
    // The text starts at the bottom of the stack, so finding it at the back after the press shows
    // that it was raised.
    c.canvas.mPics = {text, pictureObject(filledPicture(50, 50, kOpaque), 400, 400), earlier};
    c.canvas.editingPic = earlier;
    c.canvas.mDragging = earlier;
    earlier->UpdateTextPicture(true);

    // Between the glyphs, where the picture is clear, the mask still marks the object.
    EXPECT_TRUE(c.canvas.MouseDown(101, 101));
    // One press asks for the focus once.
    EXPECT_EQ(c.neighbours.focusCalls, 1);
    EXPECT_EQ(c.canvas.mPics.back(), text);
    EXPECT_EQ(c.canvas.editingPic, text);
    EXPECT_EQ(c.canvas.mDragging, text);
    EXPECT_EQ(c.canvas.mLastX, 101);
    EXPECT_EQ(c.canvas.mLastY, 101);
    ASSERT_EQ(c.neighbours.controlsCalls.size(), 1u);
    EXPECT_EQ(c.neighbours.controlsCalls[0].pic, text);
    // The old selection is dropped before the controls are filled, and the new one is set only
    // afterwards. Code that reacts to the controls changing therefore finds no object to write the
    // values into.
    EXPECT_EQ(c.neighbours.controlsCalls[0].selectedMeanwhile, nullptr);
    EXPECT_TRUE(onEditingBackground(*text));
    EXPECT_FALSE(onEditingBackground(*earlier));
    EXPECT_GE(c.neighbours.repaints, 1);

    // Pressing it again keeps its editing background.
    EXPECT_TRUE(c.canvas.MouseDown(102, 102));
    EXPECT_TRUE(onEditingBackground(*text));
}

TEST(EditorMouse, PressOnEmptyCanvasSelectsNothingAndStartsNoDrag) {
    OpenCanvas c;
    const DragPicRef text = textObject(QStringLiteral("CQ"));
    c.canvas.mPics = {text};
    c.canvas.editingPic = text;
    c.canvas.mDragging = text;
    text->UpdateTextPicture(true);
    EXPECT_FALSE(c.canvas.MouseDown(600, 500));
    EXPECT_EQ(c.canvas.editingPic, nullptr);
    EXPECT_EQ(c.canvas.mDragging, nullptr);
    EXPECT_FALSE(onEditingBackground(*text));
    // The controls are still told of the change, with a null object.
    ASSERT_EQ(c.neighbours.controlsCalls.size(), 1u);
    EXPECT_EQ(c.neighbours.controlsCalls[0].pic, nullptr);
    // Deselecting leaves the object on the canvas.
    EXPECT_EQ(c.canvas.mPics.size(), 1u);
    const qint64 x = text->x;
    // With mDragging cleared by the press, a movement of 10 each way has nothing to move.
    c.canvas.MouseDrag(610, 510);
    EXPECT_EQ(text->x, x);
}

TEST(EditorMouse, DragMovesByExactlyThePointersMovementUnclamped) {
    OpenCanvas c;
    const DragPicRef pic = pictureObject(filledPicture(50, 50, kOpaque), 20, 20);
    c.canvas.mPics = {pic};
    ASSERT_TRUE(c.canvas.MouseDown(30, 30));
    // The press may repaint too, so the drags are counted from here.
    const int repaints = c.neighbours.repaints;
    // The object moves by the difference from the last point: (35 - 30, 27 - 30) = (5, -3), which
    // takes (20, 20) to (25, 17).
    c.canvas.MouseDrag(35, 27);
    EXPECT_EQ(pic->x, 25);
    EXPECT_EQ(pic->y, 17);
    EXPECT_EQ(c.neighbours.repaints, repaints + 1);
    c.canvas.MouseDrag(35, 27);
    EXPECT_EQ(c.neighbours.repaints, repaints + 1) << "an unchanged point does nothing";
    // The step is -100 - 35 = -135, so x goes from 25 to -110, beyond the canvas's left edge. The
    // last point follows the pointer there, or the next step would be measured from the wrong
    // place.
    c.canvas.MouseDrag(-100, 27);
    EXPECT_EQ(pic->x, -110);
    EXPECT_EQ(c.canvas.mLastX, -100);
}

TEST(EditorMouse, WheelScalesTheSelectionByAThousandthPerStep) {
    for (const bool inverted : {false, true}) {
        OpenCanvas c;
        c.neighbours.station.prefsInvertScrollWheelPolarity = inverted;
        const DragPicRef pic = pictureObject(filledPicture(50, 50, kOpaque), 0, 0);
        c.canvas.mPics = {pic};
        c.canvas.editingPic = pic;
        for (int i = 0; i < 10; ++i) {
            c.canvas.MouseWheel(1);
        }
        // Steps add up and do not compound: ten of 0.001 give 1.01, whereas 1.001 to the tenth
        // power is about 1.010045 and would fail. The tolerance is for 0.001 having no exact
        // binary form.
        EXPECT_NEAR(pic->scale, inverted ? 0.99 : 1.01, 1e-12);
        EXPECT_EQ(c.neighbours.repaints, 10);
    }
    OpenCanvas c;
    const DragPicRef pic = pictureObject(filledPicture(50, 50, kOpaque), 0, 0);
    c.canvas.mPics = {pic};
    // The object is on the canvas but editingPic is unset, and the wheel acts on the selection
    // alone.
    c.canvas.MouseWheel(5);
    EXPECT_EQ(pic->scale, 1.0);
    EXPECT_EQ(c.neighbours.repaints, 0) << "no selection: no repaint";
}

TEST(EditorMouse, ObjectScaledToNothingStaysSelectedAndComesBackWithTheWheel) {
    OpenCanvas c;
    const DragPicRef pic = pictureObject(filledPicture(50, 50, kOpaque), 0, 0, 0.001);
    c.canvas.mPics = {pic};
    c.canvas.editingPic = pic;
    // One step takes 0.001 down to 0, where a press can no longer hit the object. Keeping it
    // selected lets the wheel bring it back.
    c.canvas.MouseWheel(-1);
    EXPECT_EQ(c.canvas.PicHit(0, 0), nullptr);
    c.canvas.Paint(); // neither drawn nor framed at scale 0
    EXPECT_EQ(c.canvas.buffer.pixelColor(0, 0), QColor(255, 255, 255));
    // A hundred steps in one call give a scale of 0.1, so the 50-pixel picture covers 5 pixels and
    // (0, 0) hits it again.
    c.canvas.MouseWheel(100);
    EXPECT_EQ(c.canvas.PicHit(0, 0), pic);
}

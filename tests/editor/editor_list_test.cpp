// The stack of objects: adding, bringing to the top, Tab, Cut and Delete All, with the selection and
// the dragged object they leave.
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A canvas holding a, b and c (bottom to top); d is a stranger.
struct ThreeObjects : OpenCanvas {
    // The fixture keeps its own reference to each object besides the canvas's. A test that wants
    // to see an object released must therefore reset the member first. The bottom object is a
    // picture and the others are text, so checks of the editing background apply only to b, c and
    // d.
    DragPicRef a = pictureObject(filledPicture(10, 10, Qt::red), 0, 0);
    DragPicRef b = textObject(QStringLiteral("b"));
    DragPicRef c = textObject(QStringLiteral("c"));
    DragPicRef d = textObject(QStringLiteral("d"));
    ThreeObjects() {
        canvas.AddPic(a);
        canvas.AddPic(b);
        canvas.AddPic(c);
    }
    // Lets a braced list stand inside an EXPECT macro: the call's parentheses keep its commas from
    // splitting the macro's arguments.
    std::vector<DragPicRef> order(std::initializer_list<DragPicRef> pics) { return pics; }
};

} // namespace

TEST(EditorList, AddPicPutsOnTopOnceAndBringToFrontMovesOnlyMembers) {
    struct Case {
        const char* name;
        std::function<void(ThreeObjects&)> act;
        // A function and not a stored list, because every case builds its own objects and the
        // expected references must come from that same set.
        std::function<std::vector<DragPicRef>(ThreeObjects&)> expected;
    };
    const std::vector<Case> cases{
        {"AddPic of a member changes nothing", [](ThreeObjects& t) { t.canvas.AddPic(t.a); },
         [](ThreeObjects& t) {
             return t.order({t.a, t.b, t.c});
         }},
        {"AddPic of a stranger puts it on top", [](ThreeObjects& t) { t.canvas.AddPic(t.d); },
         [](ThreeObjects& t) {
             return t.order({t.a, t.b, t.c, t.d});
         }},
        {"BringToFront of the top", [](ThreeObjects& t) { t.canvas.BringToFront(t.c); },
         [](ThreeObjects& t) {
             return t.order({t.a, t.b, t.c});
         }},
        {"BringToFront of a stranger", [](ThreeObjects& t) { t.canvas.BringToFront(t.d); },
         [](ThreeObjects& t) {
             return t.order({t.a, t.b, t.c});
         }},
        {"BringToFront of none", [](ThreeObjects& t) { t.canvas.BringToFront(nullptr); },
         [](ThreeObjects& t) {
             return t.order({t.a, t.b, t.c});
         }},
        {"BringToFront of the bottom", [](ThreeObjects& t) { t.canvas.BringToFront(t.a); },
         [](ThreeObjects& t) {
             return t.order({t.b, t.c, t.a});
         }},
    };
    for (const Case& k : cases) {
        ThreeObjects t;
        k.act(t);
        // Compares references, so the stack must hold the very same objects in this order, not
        // equal copies.
        EXPECT_EQ(t.canvas.mPics, k.expected(t)) << k.name;
        // Neither operation asks for a repaint, even when the order changes; that is left to the
        // caller.
        EXPECT_EQ(t.neighbours.repaints, 0) << k.name;
    }
}

TEST(EditorList, AddPictureKeepsTheSelectionAndStoresAPremultipliedPictureAtScaleOne) {
    ThreeObjects t;
    // Two different objects, so that mixing up the selection and the dragged object would show.
    t.canvas.editingPic = t.b;
    t.canvas.mDragging = t.c;
    QImage straight(20, 10, QImage::Format_ARGB32);
    straight.fill(QColor(0, 0, 255, 100));
    t.canvas.AddPicture(straight, filledPicture(20, 10, Qt::black), 7, -3);
    ASSERT_EQ(t.canvas.mPics.size(), 4u);
    const DragPic& added = *t.canvas.mPics.back();
    EXPECT_EQ(added.Image.format(), QImage::Format_ARGB32_Premultiplied);
    // The colour survives the conversion exactly: at alpha 100 a blue of 255 is kept as 100 and
    // read back as 255.
    EXPECT_EQ(added.Image.pixelColor(3, 3), QColor(0, 0, 255, 100));
    EXPECT_FALSE(added.mask.isNull());
    EXPECT_EQ(added.x, 7);
    EXPECT_EQ(added.y, -3);
    EXPECT_EQ(added.scale, 1.0);
    EXPECT_FALSE(added.isText);
    EXPECT_EQ(t.canvas.editingPic, t.b);
    EXPECT_EQ(t.canvas.mDragging, t.c);
}

TEST(EditorList, AddTextSelectsDragsStylesAndRendersTheNewObjectOnItsEditingBackground) {
    ThreeObjects t;
    // The values are matched by position. The checks below find 30 as the size, the first true as
    // bold and the last as outline.
    t.neighbours.style = {QString(), 30, true, false, false, QColor(255, 0, 0), true};
    // The selected text object was being edited; a text button clears the dragged object first.
    t.canvas.editingPic = t.b;
    t.canvas.mDragging = t.b;
    // Gives b the editing background that AddText has to take away. Without this step the later
    // check on b could pass for an object never rendered, since the helper also returns false for
    // an empty picture.
    t.b->UpdateTextPicture(true);
    t.canvas.mDragging.reset();
    t.canvas.AddText(320, 256, QStringLiteral("Text"));
    const DragPicRef added = t.canvas.mPics.back();
    EXPECT_EQ(t.canvas.mPics.size(), 4u);
    EXPECT_EQ(t.canvas.editingPic, added);
    EXPECT_EQ(t.canvas.mDragging, added);
    EXPECT_TRUE(added->isText);
    EXPECT_EQ(added->textString, QStringLiteral("Text"));
    EXPECT_EQ(added->x, 320);
    EXPECT_EQ(added->y, 256);
    EXPECT_EQ(added->scale, 1.0);
    EXPECT_EQ(added->textSize, 30);
    EXPECT_TRUE(added->textBold);
    EXPECT_TRUE(added->textOutline);
    EXPECT_EQ(added->textColor, QColor(255, 0, 0));
    EXPECT_TRUE(onEditingBackground(*added));
    EXPECT_FALSE(onEditingBackground(*t.b)) << "the previous selection loses its editing background";
    EXPECT_EQ(t.neighbours.repaints, 0);
}

TEST(EditorList, TabStepsUpTheStackAndBackToTheBottom) {
    struct Case {
        const char* name;
        int objects;  // the first n of a, b, c
        int selected; // index into a, b, c, d; -1 for none
        int expected; // index into a, b, c; -1: nothing happens
    };
    const std::vector<Case> cases{
        {"no objects", 0, -1, -1},         {"one object, nothing selected", 1, -1, 0},
        {"one object, selected", 1, 0, 0}, {"nothing selected", 3, -1, 0},
        {"bottom to middle", 3, 0, 1},     {"middle to top", 3, 1, 2},
        {"top to bottom", 3, 2, 0},        {"a stranger selected", 3, 3, 0},
    };
    for (const Case& k : cases) {
        ThreeObjects t;
        const std::vector<DragPicRef> all{t.a, t.b, t.c, t.d};
        // Shortens from the top: with one object only a remains, and with none the stack is empty.
        t.canvas.mPics.resize(static_cast<std::size_t>(k.objects));
        t.canvas.editingPic = k.selected >= 0 ? all[static_cast<std::size_t>(k.selected)] : nullptr;
        const DragPicRef before = t.canvas.editingPic;
        if (before != nullptr) {
            // Puts a selected text object into its edited look, so that losing it can be seen
            // after the step.
            before->UpdateTextPicture(true);
        }
        t.canvas.TabToNextObject();
        if (k.expected < 0) {
            EXPECT_EQ(t.canvas.editingPic, before) << k.name;
            EXPECT_EQ(t.neighbours.repaints, 0) << k.name;
            // With an empty stack there is no new selection to look at, so the remaining checks
            // are skipped.
            continue;
        }
        const DragPicRef now = all[static_cast<std::size_t>(k.expected)];
        EXPECT_EQ(t.canvas.editingPic, now) << k.name;
        EXPECT_EQ(t.canvas.mDragging, now) << k.name;
        // One repaint is due even when the only object is selected again.
        EXPECT_EQ(t.neighbours.repaints, 1) << k.name;
        if (now->isText) {
            EXPECT_TRUE(onEditingBackground(*now)) << k.name;
        }
        // An object that stays selected is left out. The stranger d is included: it loses its
        // editing background although it is not in the stack.
        if (before != nullptr && before != now && before->isText) {
            EXPECT_FALSE(onEditingBackground(*before)) << k.name;
        }
    }
}

TEST(EditorList, CutRemovesTheSelectedObjectOnlyWhenItIsInTheStack) {
    {
        ThreeObjects t;
        t.canvas.RemoveEditingPic();
        EXPECT_EQ(t.canvas.mPics, t.order({t.a, t.b, t.c}));
        EXPECT_EQ(t.neighbours.repaints, 0);
    }
    {
        ThreeObjects t;
        t.canvas.editingPic = t.b;
        t.canvas.mDragging = t.b;
        // Watches b without owning it. After the reset b is held by the stack, the selection and
        // the dragged reference; Cut drops the first two, so the object lives on through mDragging
        // alone.
        const std::weak_ptr<DragPic> cut = t.b;
        t.b.reset();
        t.canvas.RemoveEditingPic();
        EXPECT_EQ(t.canvas.mPics, t.order({t.a, t.c}));
        EXPECT_EQ(t.canvas.editingPic, nullptr);
        EXPECT_EQ(t.canvas.mDragging, cut.lock()) << "the dragged object is left as it was";
        EXPECT_FALSE(cut.expired()) << "and kept alive by that reference";
        EXPECT_EQ(t.neighbours.repaints, 1);
    }
    {
        ThreeObjects t;
        t.canvas.editingPic = t.d;
        t.canvas.RemoveEditingPic();
        EXPECT_EQ(t.canvas.mPics, t.order({t.a, t.b, t.c}));
        // A selected object outside the stack stays selected, and nothing is repainted.
        EXPECT_EQ(t.canvas.editingPic, t.d);
        EXPECT_EQ(t.neighbours.repaints, 0);
    }
}

TEST(EditorList, DeleteAllEmptiesTheStackAndReleasesEveryObject) {
    ThreeObjects t;
    t.canvas.editingPic = t.b;
    t.canvas.mDragging = t.c;
    const std::weak_ptr<DragPic> b = t.b;
    const std::weak_ptr<DragPic> c = t.c;
    // With the fixture's references gone, only the canvas still holds b and c, so their expiry
    // proves that stack, selection and dragged reference were all cleared. The object a is still
    // held by the fixture and is not watched.
    t.b.reset();
    t.c.reset();
    // This copy keeps the old pixels even if the canvas later paints on its own image, and QImage
    // compares by content, so a changed background would be noticed.
    const QImage background = t.canvas.backgroundPic;
    t.canvas.DeleteAllObjects();
    EXPECT_TRUE(t.canvas.mPics.empty());
    EXPECT_EQ(t.canvas.editingPic, nullptr);
    EXPECT_EQ(t.canvas.mDragging, nullptr);
    EXPECT_TRUE(b.expired());
    EXPECT_TRUE(c.expired());
    EXPECT_EQ(t.neighbours.repaints, 1);
    EXPECT_EQ(t.canvas.backgroundPic, background) << "a new composition starts on the same background";
    // Run on the emptied canvas, both calls must cope with a null selection; the repaint count
    // stays at the 1 from the deletion.
    t.canvas.RemoveEditingPic();
    t.canvas.MouseWheel(1);
    EXPECT_EQ(t.neighbours.repaints, 1) << "Cut and the wheel find nothing to act on";
}

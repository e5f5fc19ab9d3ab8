// Text objects: the rendered picture's structure (size from the font's metrics, its mask, the
// editing background, the outline) and typing.
#include "EditorTestSupport.h"
#include "editor/TextDrawing.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

// Counts the picture's pixels of exactly one opaque colour.
int countColour(const QImage& picture, QColor colour) {
    int n = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // QColor equality takes in alpha, and a colour given by three channels has alpha 255.
            // A clear pixel therefore never counts as black, and a half-covered edge of a glyph
            // counts for no opaque colour.
            n += picture.pixelColor(x, y) == colour ? 1 : 0;
        }
    }
    return n;
}

// True when the mask has the picture's size and every pixel is opaque black. Two null images also
// pass, since their sizes are equal and the loops do not run, so the tests check the picture's
// size beside it.
bool maskAllBlack(const DragPic& pic) {
    if (pic.mask.size() != pic.Image.size()) {
        return false;
    }
    for (int y = 0; y < pic.mask.height(); ++y) {
        for (int x = 0; x < pic.mask.width(); ++x) {
            if (pic.mask.pixel(x, y) != qRgb(0, 0, 0)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

TEST(EditorText, PictureIsTheTextWidthPlusTwentyByOneLineWithAnAllBlackMask) {
    const auto pic = textObject(QStringLiteral("CQ de TEST"));
    pic->textSize = 40;
    pic->textBold = true;
    // The style fields have to be set before this call, because the picture is made from them
    // here. The font measured below is built from the same object and so sees the same style.
    pic->UpdateTextPicture(false);
    const QFontMetricsF metrics(editor::textObjectFont(*pic));
    EXPECT_EQ(editor::textObjectFont(*pic).pixelSize(), 40);
    // The cast cuts the fraction off after the 20 is added: an advance of 231.7 gives 251.7 and so
    // a width of 251. Rounding the advance first would give 252.
    EXPECT_EQ(pic->Image.width(), static_cast<int>(metrics.horizontalAdvance(pic->textString) + 20));
    EXPECT_EQ(pic->Image.height(), static_cast<int>(metrics.lineSpacing()));
    EXPECT_GT(pic->Image.height(), 40);
    EXPECT_TRUE(maskAllBlack(*pic));
    EXPECT_EQ(pic->Image.pixelColor(0, 0).alpha(), 0) << "not edited: clear around the glyphs";
    EXPECT_GT(countColour(pic->Image, QColor(0, 0, 0)), 50) << "the glyphs in the text colour";

    pic->UpdateTextPicture(true);
    // The two opposite corners lie outside the glyphs, so together they show that the background
    // fills the picture from its first pixel to its last.
    EXPECT_EQ(pic->Image.pixelColor(0, 0), QColor(200, 200, 255));
    EXPECT_EQ(pic->Image.pixelColor(pic->Image.width() - 1, pic->Image.height() - 1), QColor(200, 200, 255));
    EXPECT_TRUE(maskAllBlack(*pic));
}

TEST(EditorText, EmptyTextIsATwentyPixelBoxOneLineHigh) {
    const auto pic = textObject(QString());
    pic->UpdateTextPicture(true);
    // The advance of an empty string is 0, so what is left of the width is the constant 20.
    EXPECT_EQ(pic->Image.width(), 20);
    EXPECT_GT(pic->Image.height(), 0);
    EXPECT_TRUE(maskAllBlack(*pic));
}

TEST(EditorText, OutlineRingsTheTextInBlackAndWhite) {
    const auto plain = textObject(QStringLiteral("HOLA"));
    plain->textSize = 48;
    plain->textColor = QColor(255, 0, 0);
    plain->UpdateTextPicture(false);
    // The text is red, so black and white can come only from an outline. These two zeros are the
    // baseline that gives the counts on the outlined picture their meaning.
    EXPECT_EQ(countColour(plain->Image, QColor(255, 255, 255)), 0);
    EXPECT_EQ(countColour(plain->Image, QColor(0, 0, 0)), 0);

    const auto outlined = textObject(QStringLiteral("HOLA"));
    outlined->textSize = 48;
    outlined->textColor = QColor(255, 0, 0);
    outlined->textOutline = true;
    outlined->UpdateTextPicture(false);
    EXPECT_EQ(outlined->Image.size(), plain->Image.size()) << "the outline does not change the size";
    EXPECT_GT(countColour(outlined->Image, QColor(255, 255, 255)), 20);
    EXPECT_GT(countColour(outlined->Image, QColor(0, 0, 0)), 20);
    EXPECT_GT(countColour(outlined->Image, QColor(255, 0, 0)), 20);
}

TEST(EditorText, MissingFontOrSizeDrawsInTheApplicationFont) {
    const QFont app = QGuiApplication::font();
    const auto reference = textObject(QStringLiteral("Abc"));
    // QFontInfo gives the family and pixel size actually in use. The QFont itself may be set in
    // points, and its pixelSize() is then -1.
    reference->textFont = QFontInfo(app).family();
    reference->textSize = QFontInfo(app).pixelSize();
    reference->UpdateTextPicture(false);
    for (const QString& family : {QString(), QStringLiteral("No Such Family 7f3a")}) {
        const auto pic = textObject(QStringLiteral("Abc"));
        pic->textFont = family;
        pic->textSize = 0;
        pic->UpdateTextPicture(false);
        EXPECT_EQ(pic->Image.size(), reference->Image.size()) << family.toStdString();
    }
}

TEST(EditorText, RenderingIsBoundedAndTheTextCutBeyond) {
    const auto wide = textObject(QString(3000, QLatin1Char('W')));
    wide->textSize = 64;
    wide->UpdateTextPicture(false);
    // The 3000 letters at 64 pixels need far more than the limit, so the width has to be exactly
    // the limit. The mask is compared as well because it must be cut with the picture.
    EXPECT_EQ(wide->Image.width(), editor::kMaxTextPictureWidth);
    EXPECT_EQ(wide->mask.size(), wide->Image.size());

    const auto tall = textObject(QStringLiteral("x"));
    tall->textSize = 1'000'000'000;
    tall->UpdateTextPicture(false);
    EXPECT_LE(tall->Image.height(), editor::kMaxTextPictureHeight);
    EXPECT_GT(tall->Image.height(), 0);

    // A picture object is never rendered, and keeps its picture.
    DragPic picture;
    picture.Image = QImage(5, 5, QImage::Format_RGB32);
    picture.UpdateTextPicture(true);
    picture.keystroke(QStringLiteral("a"));
    EXPECT_EQ(picture.Image.size(), QSize(5, 5));
    EXPECT_TRUE(picture.textString.isEmpty());
}

TEST(EditorText, KeystrokeIsJudgedByTheFirstCharacter) {
    struct Case {
        const char* name;
        QString start;
        QString key;
        QString expected;
        bool renders;
    };
    // The neighbours z (122) and { (123) mark the upper end of what is accepted. An accented
    // letter alone is ignored, yet it is appended when it follows an accepted first character in
    // the same key.
    const std::vector<Case> cases{
        {"z appended", "ab", "z", "abz", true},
        {"blank appended", "ab", " ", "ab ", true},
        {"several characters judged by the first", "ab", "ab", "abab", true},
        {"an accepted first character appends the whole key", "", "a\u00e9", "a\u00e9", true},
        {"brace ignored", "ab", "{", "ab", false},
        {"tilde ignored", "ab", "~", "ab", false},
        {"accented letter ignored", "ab", "\u00e9", "ab", false},
        {"Return ignored", "ab", "\r", "ab", false},
        {"Escape ignored", "ab", "\x1b", "ab", false},
        {"empty key ignored", "ab", "", "ab", false},
        {"backspace removes the last", "ab", "\b", "a", true},
        {"delete removes the last", "ab", "\x7f", "a", true},
        {"backspace on empty text does nothing", "", "\b", "", false},
        {"a character beyond 16 bits goes whole", "a\U0001F600", "\b", "a", true},
    };
    for (const Case& k : cases) {
        const auto pic = textObject(k.start);
        pic->keystroke(k.key);
        EXPECT_EQ(pic->textString, k.expected) << k.name;
        // A new object has no picture yet, so a null image after the key proves that an ignored
        // key did not render either.
        EXPECT_EQ(!pic->Image.isNull(), k.renders) << k.name;
        if (k.renders) {
            EXPECT_TRUE(editortest::onEditingBackground(*pic)) << k.name;
        }
    }
}

TEST(EditorText, CanvasRendersAsEditedExactlyTheDraggedObject) {
    editortest::OpenCanvas c;
    const auto pic = textObject(QStringLiteral("x"));
    c.canvas.UpdateTextPicture(pic);
    EXPECT_FALSE(editortest::onEditingBackground(*pic));
    // Being the dragged object is all that changes between the two renderings, so the background
    // seen next comes from this assignment.
    c.canvas.mDragging = pic;
    c.canvas.UpdateTextPicture(pic);
    EXPECT_TRUE(editortest::onEditingBackground(*pic));
    c.canvas.UpdateTextPicture(nullptr); // nothing, and no fault

    c.neighbours.style = {QStringLiteral("Serif"), 12, false, true, true, QColor(1, 2, 3), false};
    c.canvas.SetTextPictureFromControls(pic);
    EXPECT_EQ(pic->textFont, QStringLiteral("Serif"));
    EXPECT_EQ(pic->textSize, 12);
    EXPECT_TRUE(pic->textItalic);
    EXPECT_TRUE(pic->textUnderlined);
    EXPECT_EQ(pic->textColor, QColor(1, 2, 3));
    // The same controls applied to a picture object must leave its text fields alone, which the
    // font name, still empty, shows.
    const auto picture = editortest::pictureObject(QImage(), 0, 0);
    c.canvas.SetTextPictureFromControls(picture);
    EXPECT_TRUE(picture->textFont.isEmpty());
}

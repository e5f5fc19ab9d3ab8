// One movable object of the transmit-image editor: a picture, or a line of text with its styling that
// renders itself into a picture.
//
// Objects are shared: the canvas's stack, its selection and its dragged object each hold a reference,
// so an object cut from the stack lives on while a reference still names it.
#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QtGlobal>
#include <memory>

namespace editor {

// The largest text picture a rendering makes; text beyond it is cut off. A line of a few thousand
// characters at the largest size fits; anything beyond would only cost memory.
inline constexpr int kMaxTextPictureWidth = 16384;
inline constexpr int kMaxTextPictureHeight = 4096;

// The fill of a text object rendered as the one being edited.
inline const QColor kEditingBackground{200, 200, 255};

struct DragPic {
    // What the object draws: the picture it was added with, or the last rendering of its text.
    // Kept RGB32 without an alpha channel, else premultiplied: the formats the canvas draws fastest.
    // Null until a text object is rendered.
    QImage Image;
    qint64 x = 0;
    qint64 y = 0;
    // Hit-test mask of Image's size, grey (one byte a pixel): a pixel of 0 belongs to the object, as
    // does one whose red is 0 in a mask of colours. Null for none.
    QImage mask;
    bool isText = false;
    QString textString;
    QColor textColor{0, 0, 0};
    QString textFont;
    qint64 textSize = 0; // pixels: one point of the style controls is one canvas pixel
    bool textBold = false;
    bool textItalic = false;
    bool textUnderlined = false;
    double scale = 0.0;
    bool textOutline = false;

    // Renders a text object into a new Image and mask, on the editing background when `edited`.
    // Does nothing for a picture object. A picture that cannot be made keeps the previous rendering.
    void UpdateTextPicture(bool edited);
    // The size UpdateTextPicture gives the rendering, measured without drawing; empty for a picture
    // object and for a text that renders to nothing. Safe on any thread.
    QSize textPictureSize() const;
    // One key typed into a text object, judged by its first character: backspace (8) and delete
    // (127) remove the last character, blank to "z" (32 to 122) append the whole key; every other key
    // is ignored. An accepted key renders the object as edited; nothing is repainted.
    void keystroke(const QString& key);
    // The wheel's scale step: 0.001 per reported step, unbounded.
    void mouseWheel(double delta) { scale += 0.001 * delta; }
};

using DragPicRef = std::shared_ptr<DragPic>;

} // namespace editor

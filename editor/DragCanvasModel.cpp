/*
 * Keeps a stack of shared objects over a background and composes them into one picture. The mouse
 * and stack operations change that state and many ask the neighbours for a repaint, while the
 * composing itself happens in Paint, which puts a fresh image in buffer. editingPic is the
 * selection and mDragging the object that pointer moves act on. UpdateTextPicture renders a text
 * object as edited only while mDragging holds it, so the order in which these two handles change
 * decides how text looks. Paint also refreshes startingYpos, which SetBackgroundPicture reads
 * later.
 */
#include "DragCanvasModel.h"

#include "BackgroundPlacement.h"
#include "PicturePreparation.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace editor {

namespace {

const QColor kSelectionFrameColor{200, 200, 255};
constexpr int kSelectionFramePen = 4;

// a - b, none when it does not fit: positions read from a file can be anything.
std::optional<qint64> difference(qint64 a, qint64 b) {
    qint64 d = 0;
    // The builtin returns true when the exact result does not fit, as for the smallest qint64
    // minus 1.
    if (__builtin_sub_overflow(a, b, &d)) {
        return std::nullopt;
    }
    return d;
}

// a + b - c for the drag, held at the ends of the range instead of wrapping.
qint64 movedBy(qint64 position, qint64 to, qint64 from) {
    const auto step = difference(to, from);
    qint64 moved = 0;
    if (!step || __builtin_add_overflow(position, *step, &moved)) {
        // When the sum overflows, the step's sign picks the end of the range to stop at.
        return (step && *step < 0) ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    }
    return moved;
}

// Accepts an empty handle, so callers can pass the selection without checking that there is one.
bool isText(const DragPicRef& pic) {
    return pic != nullptr && pic->isText;
}

} // namespace

std::optional<QSize> drawnSize(const DragPic& pic) {
    if (pic.Image.isNull()) {
        return std::nullopt;
    }
    const double w = std::trunc(static_cast<double>(pic.Image.width()) * pic.scale);
    const double h = std::trunc(static_cast<double>(pic.Image.height()) * pic.scale);
    // The range is tested on the doubles, before the casts to int, which are undefined for values
    // that do not fit. A 100-pixel side at scale 0.005 truncates to 0 and is refused.
    const auto sensible = [](double side) {
        return side >= 1.0 && side <= static_cast<double>(kMaxDrawnSide);
    };
    if (!sensible(w) || !sensible(h)) {
        return std::nullopt; // also catches NaN
    }
    return QSize(static_cast<int>(w), static_cast<int>(h));
}

// Must run before painting or placing a background, since both build pictures of size_. The stack
// is left as it is.
void DragCanvasModel::Open(QSize canvasSize) {
    size_ = canvasSize;
    bringToFrontOnClick = true;
    backgroundColor = QColor(255, 255, 255);
    backgroundPic = QImage(canvasSize, QImage::Format_ARGB32_Premultiplied);
    backgroundPic.fill(backgroundColor);
}

void DragCanvasModel::AddPic(const DragPicRef& pic) {
    // Compares handles, not contents: two objects that look alike can both be in the stack, but
    // one object cannot be there twice.
    if (std::find(mPics.rbegin(), mPics.rend(), pic) != mPics.rend()) {
        return;
    }
    mPics.push_back(pic);
}

void DragCanvasModel::AddPicture(QImage picture, QImage mask, qint64 x, qint64 y) {
    // Drawn at every paint: converted once here, never while drawing.
    const QImage::Format drawable =
        picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (!picture.isNull() && picture.format() != drawable) {
        picture.convertTo(drawable);
    }
    auto pic = std::make_shared<DragPic>();
    pic->Image = std::move(picture);
    pic->mask = std::move(mask);
    pic->x = x;
    pic->y = y;
    pic->scale = 1.0;
    AddPic(pic);
}

bool DragCanvasModel::AddPictureFrom(const QImage& source, qint64 x, qint64 y) {
    std::optional<PreparedPicture> prepared = preparePicture(source);
    if (!prepared) {
        return false;
    }
    AddPreparedPicture(std::move(*prepared), x, y);
    return true;
}

void DragCanvasModel::AddPreparedPicture(PreparedPicture prepared, qint64 x, qint64 y) {
    // Ends a drag in progress: MouseDrag does nothing until a press, a Tab or a new text object
    // sets mDragging again.
    mDragging.reset();
    AddPicture(std::move(prepared.picture), std::move(prepared.mask), x, y);
    neighbours_->requestRepaint();
}

bool DragCanvasModel::SetBackgroundPicture(const QImage& source, bool stretch) {
    std::optional<QImage> placed = placedBackground(source, size_, startingYpos, stretch);
    if (!placed) {
        return false;
    }
    SetPlacedBackground(std::move(*placed));
    return true;
}

void DragCanvasModel::SetPlacedBackground(QImage placed) {
    backgroundPic = std::move(placed);
    neighbours_->requestRepaint();
}

// The composed buffer keeps showing the old background until the next Paint.
void DragCanvasModel::FillBackground(const QColor& colour) {
    backgroundColor = colour;
    QImage filled(size_, QImage::Format_RGB32);
    filled.fill(colour);
    backgroundPic = std::move(filled);
}

void DragCanvasModel::ReplaceContents(CanvasContents contents) {
    // These handles share ownership, so leaving them set would keep old objects alive and let keys
    // or the wheel act on them.
    editingPic.reset();
    mDragging.reset();
    backgroundColor = contents.backgroundColor;
    backgroundPic = std::move(contents.backgroundPic);
    mPics = std::move(contents.pics);
    // Picture objects return from this call unchanged. Text is rendered as not edited, which
    // matches the cleared mDragging.
    for (const DragPicRef& pic : mPics) {
        pic->UpdateTextPicture(false);
    }
}

QImage DragCanvasModel::composedPicture() {
    // Only a missing buffer triggers a paint, so changes made since the last Paint are not in the
    // result.
    if (buffer.isNull()) {
        Paint();
    }
    return buffer;
}

void DragCanvasModel::AddText(qint64 x, qint64 y, const QString& text) {
    if (isText(editingPic)) {
        UpdateTextPicture(editingPic);
    }
    auto pic = std::make_shared<DragPic>();
    pic->x = x;
    pic->y = y;
    pic->scale = 1.0;
    pic->isText = true;
    pic->textString = text;
    AddPic(pic);
    editingPic = pic;
    // Set before the rendering below, which compares against mDragging to choose the edited look.
    // The style is likewise written first, so the first rendering already uses the controls' font.
    mDragging = pic;
    SetTextPictureFromControls(pic);
    UpdateTextPicture(pic);
}

// The handle passed in must live outside mPics, as mDragging does: the erase shifts the elements,
// and a reference to one of them would then name another object.
void DragCanvasModel::BringToFront(const DragPicRef& pic) {
    if (pic == nullptr) {
        return;
    }
    const auto topmost = std::find(mPics.rbegin(), mPics.rend(), pic);
    if (topmost == mPics.rend()) {
        return;
    }
    // A reverse iterator's base() is one element further on, so stepping once before converting
    // gives the forward iterator to the same element.
    mPics.erase(std::next(topmost).base());
    mPics.push_back(pic);
}

void DragCanvasModel::RemoveEditingPic() {
    if (editingPic == nullptr) {
        return;
    }
    const auto found = std::find(mPics.begin(), mPics.end(), editingPic);
    if (found == mPics.end()) {
        return;
    }
    // Cleared only after the search, which needs the handle; the iterator found is not affected.
    editingPic.reset();
    mPics.erase(found);
    neighbours_->requestRepaint();
}

void DragCanvasModel::TabToNextObject() {
    if (mPics.empty()) {
        return;
    }
    std::size_t next = 0;
    if (editingPic != nullptr) {
        const auto found = std::find(mPics.begin(), mPics.end(), editingPic);
        if (found != mPics.end()) {
            next = static_cast<std::size_t>(found - mPics.begin()) + 1;
        }
    }
    // With three objects, a selection at index 2 gives 3 and wraps to 0. A selection that is not
    // in the stack also leads to 0.
    if (next >= mPics.size()) {
        next = 0;
    }
    // The old text loses its edited look before the new one gains it; with a single object both
    // are the same, and the later call wins.
    const DragPicRef old = std::exchange(editingPic, nullptr);
    if (old != nullptr) {
        old->UpdateTextPicture(false);
    }
    editingPic = mPics[next];
    // Paint renders the selected text again through UpdateTextPicture, which would drop the edited
    // look if mDragging were not this object.
    mDragging = editingPic;
    editingPic->UpdateTextPicture(true);
    neighbours_->requestRepaint();
}

void DragCanvasModel::DeleteAllObjects() {
    mPics.clear();
    // Cut, keys and the wheel must not act on an object that is no longer shown.
    editingPic.reset();
    mDragging.reset();
    neighbours_->requestRepaint();
}

void DragCanvasModel::UpdateTextPicture(const DragPicRef& pic) {
    if (!isText(pic)) {
        return;
    }
    pic->UpdateTextPicture(pic == mDragging);
}

// Changes only the fields; the object's picture keeps the old style until UpdateTextPicture runs.
void DragCanvasModel::SetTextPictureFromControls(const DragPicRef& pic) {
    if (!isText(pic)) {
        return;
    }
    applyTextStyle(*pic, neighbours_->styleFromControls());
}

void DragCanvasModel::Paint() {
    QImage next(size_, QImage::Format_ARGB32_Premultiplied);
    next.fill(Qt::transparent);
    // Rendered again at each paint, so changed text or style fields of the selected object show up
    // without a separate call.
    if (isText(editingPic)) {
        UpdateTextPicture(editingPic);
    }
    const EditorSettings& settings = neighbours_->settings();
    startingYpos = settings.prefsTransmitHeader ? kHeaderBarHeight : 0;
    // An empty canvas size gives a null image, which cannot be painted on; buffer then becomes
    // null too.
    if (!next.isNull()) {
        QPainter g(&next);
        if (!backgroundPic.isNull()) {
            // Over a fully transparent picture, copying is the same as blending, and much cheaper.
            g.setCompositionMode(QPainter::CompositionMode_Source);
            // With the header on, a canvas-high background moves down 32 pixels and loses its
            // bottom 32 rows, while one stretched for that offset fits exactly.
            g.drawImage(QPoint(0, static_cast<int>(startingYpos)), backgroundPic);
            g.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        g.setRenderHint(QPainter::SmoothPixmapTransform);
        for (const DragPicRef& pic : mPics) {
            const auto drawn = drawnSize(*pic);
            if (!drawn) {
                continue;
            }
            // Wholly outside the canvas, frame included: nothing to draw, and a position far
            // outside would not fit the drawing's coordinates.
            const qint64 margin = kSelectionFramePen;
            // The margin is the frame's reach beyond the object. At x = -100 and 96 pixels wide,
            // -100 + 96 + 4 is 0, so not even the frame would show.
            if (pic->x + drawn->width() + margin <= 0 || pic->x - margin >= size_.width() ||
                pic->y + drawn->height() + margin <= 0 || pic->y - margin >= size_.height()) {
                continue;
            }
            // The casts fit here: the test above leaves positions less than 4 pixels past the
            // canvas's far edges and at most kMaxDrawnSide plus the margin before its near ones.
            const QRect target(static_cast<int>(pic->x), static_cast<int>(pic->y), drawn->width(),
                               drawn->height());
            g.drawImage(target, pic->Image);
            if (pic == editingPic) {
                QPen pen(kSelectionFrameColor);
                pen.setWidth(kSelectionFramePen);
                pen.setJoinStyle(Qt::MiterJoin);
                g.setPen(pen);
                g.setBrush(Qt::NoBrush);
                // The pen is centred on the outline, so growing the rectangle by 2 puts the
                // 4-pixel line around the object instead of over its edge. Objects higher in the
                // stack can still cover it.
                g.drawRect(target.adjusted(-2, -2, 2, 2));
            }
        }
        // Drawn last, so the bar covers any object that reaches into the top 32 rows.
        if (settings.prefsTransmitHeader) {
            g.fillRect(QRect(0, 0, next.width(), kHeaderBarHeight), settings.prefsHeaderColor);
            QFont font(QStringLiteral("Helvetica"));
            font.setBold(true);
            font.setPixelSize(32);
            g.setFont(font);
            g.setPen(settings.prefsHeaderTextColor);
            g.drawText(QPointF(5, 25), settings.prefsHeaderText);
        }
    }
    buffer = std::move(next);
}

DragPicRef DragCanvasModel::PicHit(qint64 x, qint64 y) const {
    // Walks from the top of the stack down, the reverse of the drawing order, so the object seen
    // in front wins.
    for (auto it = mPics.rbegin(); it != mPics.rend(); ++it) {
        const DragPic& pic = **it;
        if (!drawnSize(pic)) {
            continue;
        }
        const auto dx = difference(x, pic.x);
        const auto dy = difference(y, pic.y);
        if (!dx || !dy || *dx < 0 || *dy < 0) {
            continue;
        }
        // The picture's size on its drawing surface, and the sample on its pixels.
        const double density = pic.Image.devicePixelRatio();
        const double width = pic.Image.width() / density;
        const double height = pic.Image.height() / density;
        if (!(static_cast<double>(*dx) < pic.scale * width) ||
            !(static_cast<double>(*dy) < pic.scale * height)) {
            continue;
        }
        // Maps the canvas distance back to a source pixel: at scale 2 and density 1, a point 151
        // pixels in samples column 75.
        const double px = std::trunc(static_cast<double>(*dx) * (density / pic.scale));
        const double py = std::trunc(static_cast<double>(*dy) * (density / pic.scale));
        // Rounding can put the sample just past the edge: no pixel there, so no hit there.
        if (!(px < pic.Image.width()) || !(py < pic.Image.height())) {
            continue;
        }
        const int sx = static_cast<int>(px);
        const int sy = static_cast<int>(py);
        if (!pic.mask.isNull()) {
            if (sx >= pic.mask.width() || sy >= pic.mask.height()) {
                continue; // a mask of another size marks nothing there
            }
            // Black in the mask marks the object. A text object's mask is all black, so its whole
            // rectangle can be hit, not just the letters.
            if (qRed(pic.mask.pixel(sx, sy)) == 0) {
                return *it;
            }
        }
        // Without a black mask pixel, only a fully opaque one counts; a half-transparent pixel
        // lets the press through to the object below.
        if (qAlpha(pic.Image.pixel(sx, sy)) == 255) {
            return *it;
        }
    }
    return nullptr;
}

bool DragCanvasModel::MouseDown(qint64 x, qint64 y) {
    neighbours_->focusMainWindow();
    mDragging = PicHit(x, y);
    mLastX = x;
    mLastY = y;
    if (bringToFrontOnClick) {
        BringToFront(mDragging);
        neighbours_->requestRepaint();
    }
    // mDragging already holds the new hit, so the old selection loses its edited look here unless
    // it was hit again.
    if (isText(editingPic)) {
        UpdateTextPicture(editingPic);
    }
    // With no object selected while the controls take the hit object's style, their change
    // handlers restyle nothing.
    const DragPicRef previous = std::exchange(editingPic, nullptr);
    neighbours_->UpdateControlsFromPic(mDragging);
    // Put back for the branches below; a hit replaces it and a miss clears it.
    editingPic = previous;
    if (mDragging != nullptr) {
        editingPic = mDragging;
        if (isText(editingPic)) {
            UpdateTextPicture(editingPic);
            neighbours_->requestRepaint();
        }
        return true;
    }
    if (isText(previous)) {
        UpdateTextPicture(previous);
    }
    editingPic.reset();
    return false;
}

void DragCanvasModel::MouseDrag(qint64 x, qint64 y) {
    if (mDragging == nullptr || (x == mLastX && y == mLastY)) {
        return;
    }
    // Moves by the pointer's step, so the object keeps its place under the pointer: from 100 to
    // 107 takes x from 40 to 47. The last position is updated only after both axes have used it.
    mDragging->x = movedBy(mDragging->x, x, mLastX);
    mDragging->y = movedBy(mDragging->y, y, mLastY);
    neighbours_->requestRepaint();
    mLastX = x;
    mLastY = y;
}

void DragCanvasModel::MouseWheel(int deltaY) {
    if (editingPic == nullptr) {
        return;
    }
    const double delta = neighbours_->stationSettings().prefsInvertScrollWheelPolarity
                             ? -static_cast<double>(deltaY)
                             : static_cast<double>(deltaY);
    editingPic->mouseWheel(delta);
    neighbours_->requestRepaint();
}

} // namespace editor

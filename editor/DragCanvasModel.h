// The editor canvas without its widget: the stack of objects over a background picture, the selected
// and the dragged object, the composing of the whole canvas into one picture, the hit test and the
// mouse's editing. The widget (panel/DragCanvas) shows `buffer` and hands it the mouse.
//
// Positions are canvas pixels from the canvas's top-left corner. Everything runs on the main thread.
#pragma once

#include "CanvasNeighbours.h"
#include "DragPic.h"
#include "ObjectsFile.h"
#include "PicturePreparation.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace editor {

// The height of the header bar across the canvas's top.
inline constexpr int kHeaderBarHeight = 32;
// The largest side an object is drawn or hit with; a scale that would make it larger is taken as
// damage, not as a wish to fill gigabytes.
inline constexpr qint64 kMaxDrawnSide = 32768;

// The size an object is drawn at, trunc(size x scale) per side; none when the object has no picture
// or that size is 0 or less, not finite, or beyond kMaxDrawnSide. Such an object is neither drawn nor
// hit.
std::optional<QSize> drawnSize(const DragPic& pic);

class DragCanvasModel {
public:
    // Until it is connected, the canvas works alone: default settings, default style, no controls,
    // no window, no widget to repaint.
    DragCanvasModel() = default;
    explicit DragCanvasModel(CanvasNeighbours& neighbours) : neighbours_(&neighbours) {}
    DragCanvasModel(const DragCanvasModel&) = delete;
    DragCanvasModel& operator=(const DragCanvasModel&) = delete;

    void setNeighbours(CanvasNeighbours& neighbours) { neighbours_ = &neighbours; }
    // Back to working alone, before the neighbours go.
    void disconnectNeighbours() { neighbours_ = &noNeighbours_; }

    // ---- State (read freely; written through the operations below, and by the editor's files)
    std::vector<DragPicRef> mPics; // index 0 is drawn first (bottom)
    DragPicRef mDragging;
    qint64 mLastX = 0;
    qint64 mLastY = 0;
    bool bringToFrontOnClick = false;
    QImage backgroundPic;
    // The picture the last paint composed. Never changed once made, so a holder keeps what it took.
    QImage buffer;
    DragPicRef editingPic;
    QColor backgroundColor{0, 0, 0};
    qint64 startingYpos = 0;

    // The canvas is opened at its size: a white background picture of that size.
    void Open(QSize canvasSize);
    QSize size() const { return size_; }

    // ---- The stack
    // Puts pic on top unless it is already in the stack.
    void AddPic(const DragPicRef& pic);
    // A picture object at scale 1.0 on top; the picture is kept premultiplied.
    void AddPicture(QImage picture, QImage mask, qint64 x, qint64 y);
    // A text object on top, selected and dragged, styled from the controls and rendered as edited.
    void AddText(qint64 x, qint64 y, const QString& text);
    // Moves pic from its topmost place to the top; nothing when it is not in the stack.
    void BringToFront(const DragPicRef& pic);
    // Cut: removes the selected object and clears the selection; the dragged object stays.
    void RemoveEditingPic();
    // Tab: selects the next object up the stack, the bottom one after the top one or when none is
    // selected.
    void TabToNextObject();
    // Empties the stack and clears the selection and the dragged object with it.
    void DeleteAllObjects();

    // A picture object made from source (its transparency as its mask) on top at (x, y); the
    // dragged object is cleared first, the selection stays, and a paint is asked for. False, and
    // nothing changed, for a picture without pixels.
    bool AddPictureFrom(const QImage& source, qint64 x, qint64 y);
    // The same for a picture already prepared (off the window's thread, for a large one).
    void AddPreparedPicture(PreparedPicture prepared, qint64 x, qint64 y);
    // Why a picture of that size cannot be added: with its mask it would take the composition beyond
    // what one objects file holds (kObjectsFileByteBudget), so it could be neither saved nor loaded.
    // In words for the user, naming it as the picture it would have been ("Picture 9, 4000 x 3000
    // pixels, ..."); none when it fits. The editor asks before it adds a picture.
    std::optional<QString> refusalToAdd(QSize picture) const {
        return pictureRefusal(backgroundPic, mPics, picture);
    }

    // ---- The background
    // The placement rule with the header bar's offset of the last paint; the new background replaces
    // the old and a paint is asked for. False, and nothing changed, for a picture without pixels.
    bool SetBackgroundPicture(const QImage& source, bool stretch);
    // A background already placed by the rule (placedBackground) replaces the old; a paint is asked for.
    void SetPlacedBackground(QImage placed);
    // A plain background of the colour, which becomes backgroundColor; no paint is asked for.
    void FillBackground(const QColor& colour);

    // ---- The objects file
    // Takes a file's background colour, background picture (none included) and objects in their
    // order, each text object rendered anew from its fields; the selection and the dragged object
    // are cleared with the old list. No paint is asked for.
    void ReplaceContents(CanvasContents contents);

    // The picture as last composed, composed now when nothing has been yet. Never changed
    // afterwards: a later paint makes a new one.
    QImage composedPicture();

    // ---- Text objects
    // Renders a text object, as edited exactly when it is the dragged object.
    void UpdateTextPicture(const DragPicRef& pic);
    // Writes the style controls' seven values into a text object.
    void SetTextPictureFromControls(const DragPicRef& pic);

    // ---- Painting
    // Composes the whole canvas into a new `buffer`: background, objects bottom to top, the
    // selection's frame, the header bar.
    void Paint();

    // ---- The mouse
    // The topmost object whose pixel at (x, y) belongs to it, or none.
    DragPicRef PicHit(qint64 x, qint64 y) const;
    // A press: true when it hit an object (then drags follow).
    bool MouseDown(qint64 x, qint64 y);
    // A drag step moves the dragged object by the pointer's movement.
    void MouseDrag(qint64 x, qint64 y);
    // The wheel's vertical angle delta as Qt reports it (120 for a notch of a common wheel, positive
    // turned away from the user) scales the selected object by a thousandth per unit: 12 % a notch,
    // larger away from the user unless the settings reverse the wheel.
    void MouseWheel(int deltaY);

private:
    class NoNeighbours final : public CanvasNeighbours {
    public:
        const EditorSettings& settings() const override { return defaults_; }
        const StationSettings& stationSettings() const override { return stationDefaults_; }
        TextStyle styleFromControls() const override { return {}; }
        void UpdateControlsFromPic(const DragPicRef&) override {}
        void focusMainWindow() override {}
        void requestRepaint() override {}

    private:
        EditorSettings defaults_;
        StationSettings stationDefaults_;
    };

    NoNeighbours noNeighbours_;
    CanvasNeighbours* neighbours_ = &noNeighbours_;
    QSize size_;
};

} // namespace editor

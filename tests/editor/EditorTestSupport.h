// A recorder in place of the editor canvas's surroundings, and small pictures to put on the canvas.
#pragma once

#include "editor/CanvasNeighbours.h"
#include "editor/DragCanvasModel.h"

#include <QColor>
#include <QImage>
#include <functional>
#include <vector>

namespace editortest {

class RecordingNeighbours : public editor::CanvasNeighbours {
public:
    EditorSettings prefs;
    StationSettings station;
    editor::TextStyle style;
    int repaints = 0;
    int focusCalls = 0;
    // Each call of UpdateControlsFromPic: the object, and the canvas's selection at that moment.
    struct ControlsCall {
        editor::DragPicRef pic;
        editor::DragPicRef selectedMeanwhile;
    };
    std::vector<ControlsCall> controlsCalls;
    const editor::DragCanvasModel* canvas = nullptr;

    const EditorSettings& settings() const override { return prefs; }
    const StationSettings& stationSettings() const override { return station; }
    editor::TextStyle styleFromControls() const override { return style; }
    void UpdateControlsFromPic(const editor::DragPicRef& pic) override {
        controlsCalls.push_back({pic, canvas != nullptr ? canvas->editingPic : nullptr});
    }
    void focusMainWindow() override { ++focusCalls; }
    void requestRepaint() override { ++repaints; }
};

// A canvas opened at the editor's 640 x 512, with its recorder.
struct OpenCanvas {
    RecordingNeighbours neighbours;
    editor::DragCanvasModel canvas{neighbours};
    OpenCanvas() {
        neighbours.canvas = &canvas;
        canvas.Open(QSize(640, 512));
    }
};

// A picture of one colour (with its alpha), premultiplied as the canvas keeps them.
inline QImage filledPicture(int w, int h, QColor color) {
    QImage picture(w, h, QImage::Format_ARGB32_Premultiplied);
    picture.fill(color);
    return picture;
}

// A picture object placed by hand (not through the stack's operations).
inline editor::DragPicRef pictureObject(QImage picture, qint64 x, qint64 y, double scale = 1.0,
                                        QImage mask = {}) {
    auto pic = std::make_shared<editor::DragPic>();
    pic->Image = std::move(picture);
    pic->mask = std::move(mask);
    pic->x = x;
    pic->y = y;
    pic->scale = scale;
    return pic;
}

inline editor::DragPicRef textObject(const QString& text) {
    auto pic = std::make_shared<editor::DragPic>();
    pic->isText = true;
    pic->scale = 1.0;
    pic->textString = text;
    pic->textSize = 24;
    return pic;
}

// True when a rendered text picture shows the editing background at its top-left corner.
inline bool onEditingBackground(const editor::DragPic& pic) {
    return !pic.Image.isNull() && pic.Image.pixelColor(0, 0) == QColor(200, 200, 255);
}

} // namespace editortest

// Every editor test names the objects and these helpers by their short names.
using editor::DragPic;
using editor::DragPicRef;
using editortest::filledPicture;
using editortest::onEditingBackground;
using editortest::OpenCanvas;
using editortest::pictureObject;
using editortest::textObject;

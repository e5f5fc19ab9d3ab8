// What the editor canvas needs of its surroundings: the style controls in both directions, the main
// window's keyboard focus, the header bar's settings, the wheel's direction and the widget's repaint. The
// editor's panel provides it; tests put a recorder in its place.
#pragma once

#include "DragPic.h"
#include "TextStyle.h"
#include "common/EditorSettings.h"
#include "common/StationSettings.h"

namespace editor {

class CanvasNeighbours {
public:
    virtual ~CanvasNeighbours() = default;

    // The editor's settings as they are now (the header bar).
    virtual const EditorSettings& settings() const = 0;
    // The station-wide settings as they are now (the wheel's direction), which the frame owns.
    virtual const StationSettings& stationSettings() const = 0;
    // The seven values of the style controls.
    virtual TextStyle styleFromControls() const = 0;
    // Sets the style controls from a text object; nothing for none or a picture object.
    virtual void UpdateControlsFromPic(const DragPicRef& pic) = 0;
    // Takes the keyboard focus from every control and gives it to the main window, whose key
    // handler sends keys to the canvas.
    virtual void focusMainWindow() = 0;
    // Asks for a paint of the canvas.
    virtual void requestRepaint() = 0;
};

} // namespace editor

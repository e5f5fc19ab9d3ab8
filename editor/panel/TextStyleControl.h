// The editor's style controls for text objects: the font and size menus, Bold, Italic, Underline,
// Outline and the colour swatch. They give a new or restyled text object its style, and take the
// style of a text object that a press selects.
#pragma once

#include "editor/DragPic.h"
#include "editor/EditorDialogs.h"
#include "editor/TextStyle.h"
#include "editor/panel/EditorControls.h"

#include <QColor>
#include <QString>

class QPainter;

namespace editor {

class TextStyleControl {
public:
    // `textColor` is the editor's current text colour, which the swatch shows.
    TextStyleControl(const EditorControls& controls, QColor& textColor)
        : c_(controls), textColor_(textColor) {}

    // The seven values as the controls hold them now.
    TextStyle style() const;

    // Sets the controls from a text object: the last font row and size row equal to its own (the
    // selection stays when none is), the four check boxes, the text colour and the swatch. Nothing
    // for none or a picture object. Each control that changes raises its change handler.
    void UpdateControlsFromPic(const DragPicRef& pic);

    // Rebuilds the font menu from the installed families the settings allow, keeping the last used
    // font (`lastUsedFont`, updated from the menu when it had rows) selected when it is still there.
    void SetFontsMenu(QString& lastUsedFont, const QStringList& allowed);
    // Fills the size menu and selects 24.
    void FillSizes();

    // The swatch shows the text colour.
    void paintSwatch(QPainter& g) const;

private:
    const EditorControls& c_;
    QColor& textColor_;
};

} // namespace editor

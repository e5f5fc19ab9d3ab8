// The header bar's row under the editor canvas: "Header", the bar's colour swatch, "Gradient", the
// bar's text and its text colour swatch. Each control mirrors one setting, stores its change at once
// and has the canvas repaint; the gradient is stored and carried in objects files but never drawn.
#pragma once

#include "editor/EditorDialogs.h"
#include "editor/ObjectsFile.h"
#include "editor/panel/EditorControls.h"

#include <memory>

class QPainter;
class QRegion;
struct EditorSettings;

namespace editor {

class HeaderControl {
public:
    // The settings live in `settings`; the colour picker is the page's.
    HeaderControl(const EditorControls& controls, EditorSettings& settings,
                  const std::unique_ptr<EditorDialogs>& dialogs);

    // The five settings as the controls and the settings hold them, for the objects file.
    HeaderSettings current() const;
    // A loaded file's settings: the three controls set (their handlers store them and ask for a
    // paint), the colours stored straight; then both swatches repaint.
    void apply(const HeaderSettings& header);

    // ---- Handlers
    void SendHeaderCheckBox_Action();
    void SendHeaderCheckBox_Open();
    bool headerColorCanvas_MouseDown(int x, int y);
    void headerColorCanvas_Paint(QPainter& g, const QRegion& areas);
    bool headerTextColorCanvas_MouseDown(int x, int y);
    void headerTextColorCanvas_Paint(QPainter& g, const QRegion& areas);
    void headerGradientCheckBox_Action();
    void headerGradientCheckBox_Open();
    void headerTextTextField_TextChange();
    void headerTextTextField_Open();

private:
    // The colour dialog from the setting; a confirmed colour is stored and the canvas repaints, and
    // the swatch repaints either way.
    void chooseColour(QColor& setting, QWidget* swatch);

    const EditorControls& c_;
    EditorSettings& settings_;
    const std::unique_ptr<EditorDialogs>& dialogs_;
};

} // namespace editor

// The contents of the "Fonts Available For Use" window: a check list of the installed font
// families, checked for the fonts the editor's font menu offers. Checking and unchecking has no
// effect until the window closes; then the checked fonts become the allowed list (empty when every
// row is checked, so fonts installed later are offered too), and the font menu follows.
#pragma once

#include "editor/FontLists.h"

#include <QStringList>

class QTreeWidget;
struct EditorSettings;

namespace editor {

// One row per family in the given order, checked when the allowed list names it or is empty.
void fillFontWindowList(QTreeWidget& list, const QStringList& installedFamilies, const QStringList& allowed);
// Checks or clears every row.
void checkAllFontRows(QTreeWidget& list, bool checked);
// The rows as they stand.
QList<FontRow> fontWindowListRows(const QTreeWidget& list);

// The window's opening: the installed families against the allowed list of the settings.
void openFontWindowList(QTreeWidget& list, const EditorSettings& settings);
// The window's closing: the rows become the allowed list of the settings. The main window's font
// menu is rebuilt by the caller, which knows whether there is one.
void closeFontWindowList(const QTreeWidget& list, EditorSettings& settings);

} // namespace editor

/*
 * Turns the allowed fonts into check rows and back: opening fills the tree from the settings, and
 * closing overwrites prefsUseFont with what the rows say. In between, the tree alone holds the
 * user's choice.
 */
#include "editor/panel/FontWindowList.h"

#include "common/EditorSettings.h"

#include <QFontDatabase>
#include <QTreeWidget>

namespace editor {

void fillFontWindowList(QTreeWidget& list, const QStringList& installedFamilies, const QStringList& allowed) {
    // Without this, filling the same list again would show each family twice.
    list.clear();
    for (const FontRow& font : fontWindowRows(installedFamilies, allowed)) {
        auto* row = new QTreeWidgetItem(&list, QStringList{font.family}); // owned by the list
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(0, font.checked ? Qt::Checked : Qt::Unchecked);
    }
}

void checkAllFontRows(QTreeWidget& list, bool checked) {
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        list.topLevelItem(i)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
}

// Only a full check counts; a partly checked row would be read as unchecked.
QList<FontRow> fontWindowListRows(const QTreeWidget& list) {
    QList<FontRow> rows;
    rows.reserve(list.topLevelItemCount());
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = list.topLevelItem(i);
        rows.append(FontRow{row->text(0), row->checkState(0) == Qt::Checked});
    }
    return rows;
}

void openFontWindowList(QTreeWidget& list, const EditorSettings& settings) {
    fillFontWindowList(list, QFontDatabase::families(), settings.prefsUseFont);
}

// Call this while the tree still has its rows, as the stored list is derived from them alone.
void closeFontWindowList(const QTreeWidget& list, EditorSettings& settings) {
    settings.prefsUseFont = allowedFontsOfRows(fontWindowListRows(list));
}

} // namespace editor

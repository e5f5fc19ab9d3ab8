#include "TextStyleControl.h"

#include "editor/FontLists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QPainter>
#include <QSignalBlocker>
#include <QWidget>
#include <cmath>

namespace editor {

namespace {

// Selects the last row whose text equals `text`; the selection stays when none does.
void selectLastEqualRow(QComboBox& menu, const QString& text) {
    for (int row = menu.count() - 1; row >= 0; --row) {
        if (menu.itemText(row) == text) {
            menu.setCurrentIndex(row);
            return;
        }
    }
}

// Replaces the rows without raising the change handler and leaves no row selected.
void replaceRows(QComboBox& menu, const QStringList& rows) {
    const QSignalBlocker quiet(menu);
    menu.clear();
    menu.addItems(rows);
    menu.setCurrentIndex(-1);
}

} // namespace

TextStyle TextStyleControl::style() const {
    TextStyle s;
    s.font = c_.FontsPopupMenu->currentText();
    // The rows are whole numbers; a fraction would be dropped.
    const double size = c_.FontSizeComboBox->currentText().toDouble();
    s.size = std::isfinite(size) ? static_cast<qint64>(std::trunc(size)) : 0;
    s.bold = c_.BoldCheckBox->isChecked();
    s.italic = c_.ItalicCheckBox->isChecked();
    s.underlined = c_.UnderlineCheckBox->isChecked();
    s.color = textColor_;
    s.outline = c_.OutlineCheckBox->isChecked();
    return s;
}

void TextStyleControl::UpdateControlsFromPic(const DragPicRef& pic) {
    if (pic == nullptr || !pic->isText) {
        return;
    }
    selectLastEqualRow(*c_.FontsPopupMenu, pic->textFont);
    selectLastEqualRow(*c_.FontSizeComboBox, QString::number(pic->textSize));
    c_.OutlineCheckBox->setChecked(pic->textOutline);
    c_.BoldCheckBox->setChecked(pic->textBold);
    c_.ItalicCheckBox->setChecked(pic->textItalic);
    c_.UnderlineCheckBox->setChecked(pic->textUnderlined);
    textColor_ = pic->textColor;
    c_.ColorPickerCanvas->repaint();
}

void TextStyleControl::SetFontsMenu(QString& lastUsedFont, const QStringList& allowed) {
    QComboBox& menu = *c_.FontsPopupMenu;
    if (menu.count() > 0) {
        lastUsedFont = menu.currentText();
    }
    replaceRows(menu, fontMenuRows(QFontDatabase::families(), allowed));
    // Selecting the row raises the menu's change handler, which restyles a selected text object.
    const int row = menu.findText(lastUsedFont, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (row >= 0) {
        menu.setCurrentIndex(row);
    }
}

void TextStyleControl::FillSizes() {
    QComboBox& menu = *c_.FontSizeComboBox;
    replaceRows(menu, fontSizeRows());
    menu.setCurrentIndex(menu.findText(QString::fromLatin1(kDefaultFontSizeRow), Qt::MatchExactly));
}

void TextStyleControl::paintSwatch(QPainter& g) const {
    g.fillRect(c_.ColorPickerCanvas->rect(), textColor_);
}

} // namespace editor

/*
 * Decides whether a text item can act on the focused widget, and runs it. Both public functions
 * find the field's type by casts and pass it to a template shared by line edits and the two text
 * area classes. runTextItem() asks textItemEnabled() first, so runOn() can rely on those
 * conditions. A null focus fails every cast and counts as no text field.
 */
#include "TextEditing.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace menus {

namespace {

QLineEdit* lineEditOf(QWidget* focus) {
    if (auto* field = qobject_cast<QLineEdit*>(focus)) {
        return field;
    }
    if (auto* menu = qobject_cast<QComboBox*>(focus)) {
        return menu->lineEdit(); // none for a plain pop-up menu
    }
    return nullptr;
}

bool clipboardHasText() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data != nullptr && data->hasText();
}

// The operations of one kind of text field.
template <class Field> bool enabledOn(ItemKind kind, Field* field, bool hasSelection, bool isEmpty) {
    const bool editable = !field->isReadOnly();
    switch (kind) {
    case ItemKind::TextUndo:
        // QLineEdit reports its own undo state, while the text areas keep theirs in the document.
        // The branch must be chosen at compile time, since each call exists for one kind of field
        // only.
        if constexpr (std::is_same_v<Field, QLineEdit>) {
            return editable && field->isUndoAvailable();
        } else {
            return editable && field->document()->isUndoAvailable();
        }
    case ItemKind::TextCopy:
        // Copying leaves the field unchanged, so a read-only field allows it too.
        return hasSelection;
    case ItemKind::TextPaste:
        return editable && clipboardHasText();
    case ItemKind::TextDelete:
        return editable && hasSelection;
    case ItemKind::TextSelectAll:
        return !isEmpty;
    default:
        return false;
    }
}

template <class Field> void runOn(ItemKind kind, Field* field) {
    switch (kind) {
    case ItemKind::TextUndo:
        field->undo();
        break;
    case ItemKind::TextCopy:
        field->copy();
        break;
    case ItemKind::TextPaste:
        field->paste();
        break;
    case ItemKind::TextDelete:
        // Without a selection del() would erase the character after the cursor; the check in
        // runTextItem() ensures there is one, so only the selected text goes.
        if constexpr (std::is_same_v<Field, QLineEdit>) {
            field->del();
        } else {
            // textCursor() returns a copy, but its edits reach the document itself, so the cursor
            // needn't be set back.
            field->textCursor().removeSelectedText();
        }
        break;
    case ItemKind::TextSelectAll:
        field->selectAll();
        break;
    default:
        break;
    }
}

} // namespace

bool textItemEnabled(ItemKind kind, QWidget* focus) {
    if (QLineEdit* field = lineEditOf(focus)) {
        return enabledOn(kind, field, field->hasSelectedText(), field->text().isEmpty());
    }
    // QPlainTextEdit and QTextEdit don't derive from one another, so each needs its own cast.
    if (auto* area = qobject_cast<QPlainTextEdit*>(focus)) {
        return enabledOn(kind, area, area->textCursor().hasSelection(), area->document()->isEmpty());
    }
    if (auto* area = qobject_cast<QTextEdit*>(focus)) {
        return enabledOn(kind, area, area->textCursor().hasSelection(), area->document()->isEmpty());
    }
    return false;
}

void runTextItem(ItemKind kind, QWidget* focus) {
    // Checked again here because MainMenuBar::choose() can also run a disabled item.
    if (!textItemEnabled(kind, focus)) {
        return;
    }
    if (QLineEdit* field = lineEditOf(focus)) {
        runOn(kind, field);
    } else if (auto* area = qobject_cast<QPlainTextEdit*>(focus)) {
        runOn(kind, area);
    } else if (auto* area = qobject_cast<QTextEdit*>(focus)) {
        runOn(kind, area);
    }
}

} // namespace menus

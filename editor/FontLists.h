// The rows of the editor's font and size menus.
#pragma once

#include <QStringList>

namespace editor {

// The text sizes offered: 6 to 32 by 1, 34 to 48 by 2, 52 to 92 by 4, 96 to 256 by 8 (67 rows).
QStringList fontSizeRows();

// The size menu's row selected when the menu is filled.
inline constexpr const char* kDefaultFontSizeRow = "24";

// The installed families, in the order given, that the allowed list names (compared case-sensitively);
// all of them when the allowed list is empty.
QStringList fontMenuRows(const QStringList& installedFamilies, const QStringList& allowed);

// The longest font name the allowed list keeps; a longer one is cut to it.
inline constexpr int kMaxAllowedFontNameLength = 250;

// One row of the font window: a family and whether its box is checked.
struct FontRow {
    QString family;
    bool checked = false;
};

// The font window's rows: every installed family, in the order given, checked when the allowed list
// names it or is empty.
QList<FontRow> fontWindowRows(const QStringList& installedFamilies, const QStringList& allowed);

// The allowed list the font window's rows stand for: empty (every font, also those installed later)
// when no row is unchecked, else the checked names in row order, each cut to 250 characters.
QStringList allowedFontsOfRows(const QList<FontRow>& rows);

} // namespace editor

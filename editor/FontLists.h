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

} // namespace editor

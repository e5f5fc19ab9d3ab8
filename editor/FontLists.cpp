/*
 * Builds the rows of the size menu, the font menu and the font window, and turns the window's
 * checked rows back into an allowed list, where an empty list stands for every font.
 */
#include "FontLists.h"

#include <algorithm>
#include <array>

namespace editor {

QStringList fontSizeRows() {
    struct Run {
        int from, to, step;
    };
    // Both ends of a run are offered, the last only because whole steps reach it: 52 + 10 * 4 =
    // 92.
    constexpr std::array<Run, 4> runs{Run{6, 32, 1}, Run{34, 48, 2}, Run{52, 92, 4}, Run{96, 256, 8}};
    QStringList rows;
    for (const Run& run : runs) {
        for (int size = run.from; size <= run.to; size += run.step) {
            rows.append(QString::number(size));
        }
    }
    return rows;
}

QStringList fontMenuRows(const QStringList& installedFamilies, const QStringList& allowed) {
    if (allowed.isEmpty()) {
        return installedFamilies;
    }
    QStringList rows;
    // Walking the installed families, not the allowed names, keeps their order and drops allowed
    // names that are not installed.
    for (const QString& family : installedFamilies) {
        if (allowed.contains(family, Qt::CaseSensitive)) {
            rows.append(family);
        }
    }
    return rows;
}

QList<FontRow> fontWindowRows(const QStringList& installedFamilies, const QStringList& allowed) {
    QList<FontRow> rows;
    rows.reserve(installedFamilies.size());
    for (const QString& family : installedFamilies) {
        // Without the isEmpty test an empty list would uncheck every row, since it contains no
        // name.
        rows.append(FontRow{family, allowed.isEmpty() || allowed.contains(family, Qt::CaseSensitive)});
    }
    return rows;
}

QStringList allowedFontsOfRows(const QList<FontRow>& rows) {
    // Also true when there are no rows.
    const bool allChecked =
        std::all_of(rows.begin(), rows.end(), [](const FontRow& row) { return row.checked; });
    QStringList allowed;
    if (allChecked) {
        return allowed;
    }
    for (const FontRow& row : rows) {
        if (row.checked) {
            allowed.append(row.family.left(kMaxAllowedFontNameLength));
        }
    }
    return allowed;
}

} // namespace editor

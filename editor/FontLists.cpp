#include "FontLists.h"

#include <array>

namespace editor {

QStringList fontSizeRows() {
    struct Run {
        int from, to, step;
    };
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
    for (const QString& family : installedFamilies) {
        if (allowed.contains(family, Qt::CaseSensitive)) {
            rows.append(family);
        }
    }
    return rows;
}

} // namespace editor

/*
 * Lists a folder unsorted and puts the entries in name order by sorting pairs of name and index,
 * then picking the entries by index.
 */
#include "images/gallery/FolderListing.h"

#include <QDir>
#include <algorithm>

namespace images {

QFileInfoList folderEntriesByName(const QFileInfo& folder) {
    QFileInfoList items =
        QDir(folder.filePath())
            .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
    // The names are taken once: a sort compares each many times.
    std::vector<std::pair<QString, qsizetype>> names;
    names.reserve(std::size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i) {
        names.emplace_back(items.at(i).fileName(), i);
    }
    // Exact comparison settles names equal but for case, so the order never depends on the
    // listing: b.png, B.png, a.png becomes a.png, B.png, b.png.
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
        const int folded = QString::compare(a.first, b.first, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.first < b.first;
    });
    QFileInfoList sorted;
    sorted.reserve(items.size());
    for (const auto& [name, index] : names) {
        sorted.append(items.at(index));
    }
    return sorted;
}

} // namespace images

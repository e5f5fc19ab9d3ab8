/*
 * Turns the subfolders of the categories folder into categories, and those into menu entries that
 * carry a folder path as their tag. categoryTagFolder goes the other way, from a chosen entry's
 * tag to a folder that exists now. An invalid categories folder gives no list at all, while a
 * valid one without subfolders gives an empty list.
 */
#include "images/gallery/CategoryFolders.h"

#include "common/FileUtils.h"
#include "images/gallery/FolderListing.h"

#include <QDir>
#include <algorithm>

namespace images {

namespace {
constexpr int kShortestTag = 4;
}

std::optional<QList<CategoryFolder>> categoryFolders(const QString& prefsCategoriesDirectory) {
    const std::optional<QFileInfo> folder = existingFolder(prefsCategoriesDirectory);
    if (!folder) {
        return std::nullopt;
    }
    const QFileInfoList entries = folderEntriesByName(*folder);
    QList<CategoryFolder> categories;
    // The cut comes before the folder test, so files use up places: a subfolder that is entry 101
    // is not a category.
    const int n = int(std::min<qsizetype>(entries.size(), kCategoryEntries));
    for (int i = 0; i < n; ++i) {
        const QFileInfo& entry = entries.at(i);
        if (entry.isDir()) {
            categories.append(
                CategoryFolder{i + 1, entry.fileName(), QDir::toNativeSeparators(entry.absoluteFilePath())});
        }
    }
    return categories;
}

std::optional<QList<CategoryMenuEntry>> categoryMenuEntries(const QString& prefsCategoriesDirectory,
                                                            const QString& prefsSaveDirectory) {
    const std::optional<QList<CategoryFolder>> categories = categoryFolders(prefsCategoriesDirectory);
    if (!categories) {
        return std::nullopt;
    }
    QList<CategoryMenuEntry> entries;
    entries.append(CategoryMenuEntry{QStringLiteral("Saved Images"), prefsSaveDirectory, 0});
    // Digits count categories, not positions: with a.txt, Birds and Cats, Birds has position 2 but
    // digit 1. The tenth category gets -1.
    int digit = 1;
    for (const CategoryFolder& category : *categories) {
        entries.append(CategoryMenuEntry{category.name, category.path, digit <= kCategoryShortcuts ? digit : -1});
        ++digit;
    }
    return entries;
}

std::optional<QFileInfo> categoryTagFolder(const QString& tag) {
    // Even an existing folder is refused when its path is this short, such as a drive root of
    // three characters.
    if (tag.size() < kShortestTag) {
        return std::nullopt;
    }
    return existingFolder(tag);
}

} // namespace images

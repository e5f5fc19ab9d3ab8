// The gallery categories: the subfolders of the categories folder, by which received pictures are
// sorted by hand. Only the first 100 entries of that folder count (files and folders alike, in name
// order), so a folder holding thousands of files cannot make a menu of thousands of entries; a
// category is known by its position among those entries.
#pragma once

#include <QFileInfo>
#include <QList>
#include <QString>
#include <optional>

namespace images {

// Entries of the categories folder that are looked at.
inline constexpr int kCategoryEntries = 100;
// Categories that get the shortcuts Ctrl+1 to Ctrl+9.
inline constexpr int kCategoryShortcuts = 9;

struct CategoryFolder {
    int position = 0; // among the categories folder's entries, from 1
    QString name;
    QString path; // native
};

// The categories folder's subfolders among its first 100 entries, in name order; none when the
// setting names no folder (empty, too short, missing, or a file).
std::optional<QList<CategoryFolder>> categoryFolders(const QString& prefsCategoriesDirectory);

// One entry of the "Set Gallery Category" submenu.
struct CategoryMenuEntry {
    QString text;     // shown as it is, "&" included
    QString tag;      // the native path of the folder it shows
    int shortcut = -1; // the digit of its Ctrl shortcut; -1 for none
};

// The submenu's entries: "Saved Images" (the save folder as the setting holds it now, Ctrl+0), then
// one per category, the first nine with Ctrl+1 to Ctrl+9. None when the categories folder is not
// valid: the submenu is then left as it was.
std::optional<QList<CategoryMenuEntry>> categoryMenuEntries(const QString& prefsCategoriesDirectory,
                                                            const QString& prefsSaveDirectory);

// The folder an entry's tag names, or none: a tag under 4 characters, or no folder there now.
std::optional<QFileInfo> categoryTagFolder(const QString& tag);

} // namespace images

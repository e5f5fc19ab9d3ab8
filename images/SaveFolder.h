// Where received pictures are saved: the folder the settings name, else the user's Documents folder;
// and the first name in it that no file holds yet.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace images {

struct SaveFolderChoice {
    QDir folder;
    // The setting gave a path that could be a folder (TryToOpenNativePath made an item of it),
    // whether or not that folder exists.
    bool settingGaveItem = false;
};

// The user's Documents folder (made when it does not exist yet).
QDir documentsFolder();

// The folder in prefsSaveDirectory when it names an existing folder, else documentsFolder().
SaveFolderChoice chooseSaveFolder(const QString& prefsSaveDirectory);

// The folder's child with the name, or with the first of "-2", "-3", ... before the extension that
// no file or folder holds yet.
QFileInfo firstFreeFile(const QDir& folder, const QString& name);

} // namespace images

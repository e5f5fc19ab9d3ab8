// "Delete All Saved Images": the saved pictures the gallery lists are deleted for good, as the
// confirmation warns. Only files that lie directly in the save folder go: when the gallery shows a
// category or another folder, those files and their entries stay, since the command names saved
// images and nothing else may be lost by it.
#pragma once

#include "images/gallery/GalleryList.h"

#include <QString>
#include <QStringList>

namespace images {

struct DeleteOutcome {
    int deleted = 0;
    QStringList failures; // one line per file that could not be deleted; its entry stays
};

// How many entries list a file that lies directly in the save folder; 0 when the save folder is not
// a folder.
qsizetype savedImagesListed(const GalleryList& gallery, const QString& prefsSaveDirectory);

// Deletes the files of the entries as they stand now that lie directly in the save folder and
// removes their entries (also of files already gone); nothing when the save folder is not a folder.
DeleteOutcome DeleteAllSavedImages(GalleryList& gallery, const QString& prefsSaveDirectory);

} // namespace images
